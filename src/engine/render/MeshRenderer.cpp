// Mesh renderers: settings and the registry the renderer walks.
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/render/MeshFactory.h"

namespace engine {
namespace {
std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> all;
    return all;
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::All() { return Registry(); }

void MeshRenderer::Awake() { Registry().push_back(this); }

void MeshRenderer::OnDestroy() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (Runtime::HasCurrent())
        for (auto& h : handles_) Runtime::Current().Assets().Release(h);
    handles_.clear();
}

Material& MeshRenderer::OwnMaterial() {
    if (!ownsMaterial_) {
        material_ = material_ ? material_->Copy() : std::make_shared<Material>();
        ownsMaterial_ = true;
    }
    return *material_;
}

void MeshRenderer::Load(PropReader& p) {
    AssetSystem& assets = Runtime::Current().Assets();
    std::string meshAddr, matAddr, texAddr, blend;
    if (p.String("mesh", meshAddr)) {
        if (meshAddr == "builtin:quad") {
            mesh = MeshFactory::Quad();
        } else if (meshAddr == "builtin:cube") {
            mesh = MeshFactory::Box(glm::vec3(1.0f));
        } else {
            AssetHandle h = assets.Load<Mesh>(meshAddr);
            mesh = h.As<Mesh>();
            handles_.push_back(h);
            if (!mesh) p.Fail("mesh", "no mesh at \"" + meshAddr + "\"");
        }
    }
    if (p.String("material", matAddr)) {
        AssetHandle h = assets.Load<Material>(matAddr);
        material_ = h.As<Material>();
        handles_.push_back(h);
        if (!material_) p.Fail("material", "no material at \"" + matAddr + "\"");
    }
    glm::vec4 c;
    if (p.Color("color", c)) OwnMaterial().color = c;
    if (p.Color("emission", c)) OwnMaterial().SetColor(Material::kEmission, c);
    if (p.String("texture", texAddr)) {
        AssetHandle h = assets.Load<Texture>(texAddr);
        handles_.push_back(h);
        if (!h.As<Texture>()) p.Fail("texture", "no texture at \"" + texAddr + "\"");
        OwnMaterial().mainTexture = h.As<Texture>();
    }
    if (p.String("blend", blend)) {
        BlendMode b = blend == "transparent" ? BlendMode::Transparent
                      : blend == "additive"  ? BlendMode::Additive
                      : blend == "opaque"    ? BlendMode::Opaque
                                             : (p.Fail("blend", "unknown blend \"" + blend + "\""), BlendMode::Opaque);
        OwnMaterial().blend = b;
    }
    bool lit;
    if (p.Bool("lit", lit)) OwnMaterial().lit = lit;
    p.Int("sortingOrder", sortingOrder);
    p.Int("layer", layer);
    if (layer < 0 || layer > 31) p.Fail("layer", "a layer is 0..31");
}

}  // namespace engine
