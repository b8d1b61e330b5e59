// Material properties, copies and material files.
#include "engine/render/Material.h"

#include <google/protobuf/struct.pb.h>
#include <google/protobuf/util/json_util.h>

#include "engine/assets/AssetSystem.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"

namespace engine {

// Keeps a surface's look: a main colour and texture held as members, and further colours in a map
// by name, where "_Color" stands for the main colour and never enters the map. The setters compare
// before they write, so setting the same value again marks nothing as changed in the current
// runtime. Copying and reading a file both fill a new material and hand it back shared. A name
// that was never set reads as zero in all four channels.
glm::vec4 Material::GetColor(const std::string& property) const {
    if (property == "_Color") return color_;
    auto it = colors_.find(property);
    return it != colors_.end() ? it->second : glm::vec4(0.0f);
}

void Material::Changed() {
    // A material is shared by whatever uses it; the runtime at work is the one whose picture changes.
    if (Runtime::HasCurrent()) Runtime::Current().MarkChanged();
}

void Material::SetColor(const glm::vec4& value) {
    if (value == color_) return;
    color_ = value;
    Changed();
}

void Material::SetMainTexture(std::shared_ptr<Texture> texture) {
    if (texture == mainTexture_) return;
    mainTexture_ = std::move(texture);
    Changed();
}

// One look-up both finds and inserts. A name set for the first time counts as a change even when
// its value is zero, because HasColor then answers differently.
void Material::SetColor(const std::string& property, const glm::vec4& value) {
    if (property == "_Color") return SetColor(value);
    auto [it, added] = colors_.try_emplace(property, value);
    if (!added) {
        if (it->second == value) return;
        it->second = value;
    }
    Changed();
}

bool Material::HasColor(const std::string& property) const {
    return property == "_Color" || colors_.count(property) > 0;
}

// Goes member by member since the copy constructor is deleted; a field added to the class must be
// added here too. The texture stays shared, while the map of colours is duplicated.
std::shared_ptr<Material> Material::Copy() const {
    auto m = std::make_shared<Material>();
    m->name = name + " (copy)";
    m->color_ = color_;
    m->mainTexture_ = mainTexture_;
    m->blend = blend;
    m->lit = lit;
    m->glossiness = glossiness;
    m->colors_ = colors_;
    return m;
}

// Returns null on a parse or property error, with the reason in `error` when the caller passed
// one.
std::shared_ptr<Material> Material::FromJson(const std::string& text, const std::string& address, std::string* error,
                                             AssetSystem* assets) {
    google::protobuf::Struct doc;
    auto status = google::protobuf::util::JsonStringToMessage(text, &doc);
    if (!status.ok()) {
        if (error) *error = address + ": " + std::string(status.message());
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    m->name = address;
    try {
        PropReader p(&doc, address, nullptr);
        p.Color("color", m->color_);
        glm::vec4 emission(0.0f);
        if (p.Color("emission", emission)) m->SetColor(kEmission, emission);
        std::string tex, blend;
        if (p.String("texture", tex)) {
            // The material keeps its texture for its whole life; the asset cache may drop its entry.
            AssetHandle h = assets ? assets->Load<Texture>(tex) : AssetHandle{};
            // Taken before the handle is released below, so the texture has an owner by then.
            m->mainTexture_ = h.As<Texture>();
            if (assets) assets->Release(h);
            if (!m->mainTexture) p.Fail("texture", "no texture at \"" + tex + "\"");
        }
        if (p.String("blend", blend)) {
            if (blend == "opaque")
                m->blend = BlendMode::Opaque;
            else if (blend == "transparent")
                m->blend = BlendMode::Transparent;
            else if (blend == "additive")
                m->blend = BlendMode::Additive;
            else
                p.Fail("blend", "unknown blend \"" + blend + "\"");
        }
        p.Bool("lit", m->lit);
        p.Float("glossiness", m->glossiness);
        p.CheckAllUsed();
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    return m;
}

}  // namespace engine
