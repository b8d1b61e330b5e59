// How a surface is shaded: main colour, named colours such as "_EmissionColor", a main texture.
// Renderers share a material; Copy() makes a private one whose edits touch no other renderer.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace engine {

class AssetSystem;

enum class BlendMode { Opaque, Transparent, Additive };

class Material {
public:
    static constexpr const char* kEmission = "_EmissionColor";

    Material() = default;
    // Copies go through Copy(): a copied read-only field would go on reading the original.
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    std::string name;
    // Read as fields; set through the setters, which tell the runtime at work when the look changes.
    const glm::vec4& color = color_;
    const std::shared_ptr<Texture>& mainTexture = mainTexture_;
    void SetColor(const glm::vec4& value);
    void SetMainTexture(std::shared_ptr<Texture> texture);
    BlendMode blend = BlendMode::Opaque;
    bool lit = true;         // false: colour × texture as is (backgrounds, effects)
    float glossiness = 0.5f; // 0 matte .. 1 sharp highlight

    glm::vec4 GetColor(const std::string& property) const;
    void SetColor(const std::string& property, const glm::vec4& value);
    bool HasColor(const std::string& property) const;
    glm::vec4 Emission() const { return GetColor(kEmission); }

    // Drawn after opaque geometry, far to near: transparent blend or a main colour with alpha < 1.
    bool IsTransparent() const { return blend != BlendMode::Opaque; }
    // Drawn the same way but for colours: such materials share one draw, colours going per vertex.
    bool SameStateAs(const Material& o) const {
        return mainTexture == o.mainTexture && blend == o.blend && lit == o.lit && glossiness == o.glossiness;
    }

    std::shared_ptr<Material> Copy() const;

    // A material file: {"color":[..], "emission":[..], "texture":"Assets/...png", "blend":"opaque|transparent|additive",
    // "lit":true, "glossiness":0.5}. Texture addresses are loaded through `assets` (the asset system
    // reading the material); without one a material naming a texture fails.
    static std::shared_ptr<Material> FromJson(const std::string& text, const std::string& address, std::string* error,
                                              AssetSystem* assets);

private:
    static void Changed();

    glm::vec4 color_{1.0f};
    std::shared_ptr<Texture> mainTexture_;
    std::map<std::string, glm::vec4> colors_;
};

}  // namespace engine
