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

class MeshRenderer : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    int sortingOrder = 0;  // among transparent renderers, higher draws later
    int layer = 0;         // 0..31; drawn by cameras whose culling mask has this bit

    // The material other renderers may share; edits show on all of them.
    const std::shared_ptr<Material>& SharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }
    // A private copy, made on first use, so edits stay on this renderer.
    Material& OwnMaterial();

    void Awake() override;
    void OnDestroy() override;
    // Settings: "mesh" (an .obj address or "builtin:quad" / "builtin:cube"), "material" (a material file),
    // and overrides that give the renderer its own material: "color", "emission", "texture", "blend", "lit".
    void Load(PropReader& props) override;

    // Every renderer that exists, in creation order (the renderer filters by activity).
    static const std::vector<MeshRenderer*>& All();

private:
    std::shared_ptr<Material> material_;
    bool ownsMaterial_ = false;
    std::vector<AssetHandle> handles_;
};

}  // namespace engine
