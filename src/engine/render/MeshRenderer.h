// Draws a mesh with a material at its object's transform, while the object is active and it is enabled.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// A coarser stand-in for a renderer's mesh, drawn while the mesh covers at most `maxPixels` of the
// screen's height (its bounds' diagonal, projected).
struct MeshLod {
    std::shared_ptr<Mesh> mesh;
    float maxPixels = 0.0f;
};

class MeshRenderer : public Component {
public:
    // Read as a field; set through SetMesh, which tells the runtime when the shape changes.
    const std::shared_ptr<Mesh>& mesh = mesh_;
    // A mesh set before a hidden renderer was first shown replaces the template's, which is then
    // never read: reading it on showing would put the template's back over the one chosen.
    void SetMesh(std::shared_ptr<Mesh> m) {
        pendingMesh_.clear();
        SetAndMarkChanged(mesh_, m);
    }
    std::vector<MeshLod> lods;  // most detailed first (largest maxPixels)
    int sortingOrder = 0;  // among transparent renderers, higher draws later
    int layer = 0;         // 0..31; drawn by cameras whose culling mask has this bit

    // The material other renderers may share; edits show on all of them.
    const std::shared_ptr<Material>& SharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // A private copy, made on first use, so edits stay on this renderer.
    Material& OwnMaterial();

    // The mesh to draw at a projected size in pixels: the coarsest level that still suits it.
    const Mesh* MeshFor(float pixels) const;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    // Settings: "mesh" (an .obj address or "builtin:quad" / "builtin:cube"), "lods" (a list of
    // {"mesh", "maxPixels"}), "material" (a material file), and overrides that give the renderer its
    // own material: "color", "emission", "texture", "blend", "lit". The models of a renderer on an
    // object built inactive (a skin not chosen) are read only when it is first shown.
    void Load(PropReader& props) override;

private:
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> material_;
    bool ownsMaterial_ = false;
    std::vector<AssetHandle> handles_;
    std::string pendingMesh_;                              // read on first showing
    std::vector<std::pair<std::string, float>> pendingLods_;
    std::shared_ptr<Mesh> LoadMesh(const std::string& address);
    void LoadPending();
};

}  // namespace engine
