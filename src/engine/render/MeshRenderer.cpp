// Mesh renderers: settings and the registry the renderer walks.
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/RenderRegistry.h"

namespace engine {
// Keeps a renderer in the registry that RenderQueue walks, from Awake to OnDestroy, and fills in
// its mesh, levels of detail and material from settings. Load reads models at once for an active
// object; for a hidden one it only notes the addresses, and OnEnable has LoadPending read them.
// Every asset handle taken on the way goes into handles_, which OnDestroy releases.
void MeshRenderer::Awake() { runtime().Render().renderers.Add(this); }

void MeshRenderer::OnEnable() { LoadPending(); }

// Relies on lods running from largest maxPixels to smallest: each level that fits replaces the one
// before, so the last fit is the coarsest. With levels at 200 and 50, a size of 300 gives the base
// mesh, 120 the first level and 40 the second.
const Mesh* MeshRenderer::MeshFor(float pixels) const {
    const Mesh* m = mesh.get();
    for (const MeshLod& l : lods)
        if (l.mesh && pixels <= l.maxPixels) m = l.mesh.get();
    return m;
}

std::shared_ptr<Mesh> MeshRenderer::LoadMesh(const std::string& address) {
    AssetHandle h = runtime().Assets().Load<Mesh>(address);
    // Kept even when no mesh came back, so each Load is paired with one Release in OnDestroy.
    handles_.push_back(h);
    return h.As<Mesh>();
}

void MeshRenderer::LoadPending() {
    if (pendingMesh_.empty() && pendingLods_.empty()) return;
    if (!pendingMesh_.empty()) {
        mesh_ = LoadMesh(pendingMesh_);
        // `mesh` is a reference to mesh_, so this tests the result just stored. The PropReader is
        // gone by now, so a failure goes to the log with the object's path.
        if (!mesh) Log::Error(gameObject()->Path() + ": no mesh at \"" + pendingMesh_ + "\"");
    }
    // Load has already sorted this list, so appending in order gives MeshFor the order it needs.
    for (const auto& [address, maxPixels] : pendingLods_) {
        auto m = LoadMesh(address);
        if (!m) Log::Error(gameObject()->Path() + ": no mesh at \"" + address + "\"");
        else lods.push_back(MeshLod{m, maxPixels});
    }
    // Cleared whether or not the reads succeeded: later enables return early, and a missing model
    // is not tried again.
    pendingMesh_.clear();
    pendingLods_.clear();
}

void MeshRenderer::OnDestroy() {
    runtime().Render().renderers.Remove(this);
    for (auto& h : handles_) runtime().Assets().Release(h);
    handles_.clear();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    // Compared before the move below, which leaves m empty.
    if (m != material_) runtime().MarkChanged();
    material_ = std::move(m);
}

Material& MeshRenderer::OwnMaterial() {
    // Asked for in order to be changed.
    runtime().MarkChanged();
    if (!ownsMaterial_) {
        // Without a material to copy it starts from a default one, so a renderer with only a
        // "color" setting still gets something to draw with. The result replaces material_, so
        // SharedMaterial() and the render queue see it too.
        material_ = material_ ? material_->Copy() : std::make_shared<Material>();
        ownsMaterial_ = true;
    }
    return *material_;
}

void MeshRenderer::Load(PropReader& p) {
    AssetSystem& assets = runtime().Assets();
    std::string meshAddr, matAddr, texAddr, blend;
    // An object built hidden is one of several alternatives (the skins of a nut): most are never
    // shown, so their models wait until they are.
    const bool defer = !gameObject()->ActiveSelf();
    if (p.String("mesh", meshAddr)) {
        if (meshAddr == "builtin:quad") {
            mesh_ = MeshFactory::Quad();
        } else if (meshAddr == "builtin:cube") {
            // The address is checked before the deferral, so a refused one is reported while
            // loading even for a hidden object; only a missing file waits for LoadPending.
            mesh_ = MeshFactory::Box(glm::vec3(1.0f));
        } else if (std::string why; !AssetSystem::IsSafeAddress(meshAddr, &why)) {
            p.Fail("mesh", "address refused (" + why + "): \"" + meshAddr + "\"");
        } else if (defer) {
            pendingMesh_ = meshAddr;
        } else if (!(mesh_ = LoadMesh(meshAddr))) {
            p.Fail("mesh", "no mesh at \"" + meshAddr + "\"");
        }
    }
    p.ObjectList("lods", [&](PropReader& lp) {
        std::string address;
        float maxPixels = 0.0f;
        if (!lp.String("mesh", address)) lp.Fail("mesh", "a level of detail needs a mesh");
        if (!lp.Float("maxPixels", maxPixels) || maxPixels <= 0.0f) lp.Fail("maxPixels", "a level of detail needs maxPixels > 0");
        if (std::string why; !AssetSystem::IsSafeAddress(address, &why))
            lp.Fail("mesh", "address refused (" + why + "): \"" + address + "\"");
        if (defer) {
            pendingLods_.emplace_back(address, maxPixels);
        } else if (auto m = LoadMesh(address)) {
            lods.push_back(MeshLod{m, maxPixels});
        } else {
            lp.Fail("mesh", "no mesh at \"" + address + "\"");
        }
    });
    // Gives MeshFor its order whatever the file's: 50, 200 becomes 200, 50. Levels with equal
    // maxPixels keep the file's order, and MeshFor then takes the later one.
    std::stable_sort(lods.begin(), lods.end(), [](const MeshLod& a, const MeshLod& b) { return a.maxPixels > b.maxPixels; });
    std::stable_sort(pendingLods_.begin(), pendingLods_.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    // Must come before the overrides below: OwnMaterial copies whatever material_ holds at its
    // first call.
    if (p.String("material", matAddr)) {
        AssetHandle h = assets.Load<Material>(matAddr);
        material_ = h.As<Material>();
        handles_.push_back(h);
        if (!material_) p.Fail("material", "no material at \"" + matAddr + "\"");
    }
    glm::vec4 c;
    if (p.Color("color", c)) OwnMaterial().SetColor(c);
    if (p.Color("emission", c)) OwnMaterial().SetColor(Material::kEmission, c);
    if (p.String("texture", texAddr)) {
        AssetHandle h = assets.Load<Texture>(texAddr);
        handles_.push_back(h);
        if (!h.As<Texture>()) p.Fail("texture", "no texture at \"" + texAddr + "\"");
        OwnMaterial().SetMainTexture(h.As<Texture>());
    }
    if (p.String("blend", blend)) {
        // The last branch uses the comma operator: it reports the unknown name, then yields
        // Opaque.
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
    // RenderQueue shifts the camera's 32-bit culling mask by this number, which is undefined
    // outside 0..31.
    if (layer < 0 || layer > 31) p.Fail("layer", "a layer is 0..31");
}

}  // namespace engine
