// Turning files into meshes, textures, sprites and materials.
#include "engine/render/RenderAssets.h"

#include "engine/assets/AssetSystem.h"
#include "engine/platform/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {
// Teaches the asset system to turn files into meshes, textures, sprites and materials. Each loader
// reads the file, parses it and returns null on failure. An unreadable file gives null without a
// message here, while contents that fail to parse are logged with the asset's address. Textures
// and sprites share LoadTexture.
std::shared_ptr<Texture> LoadTexture(const std::string& path, const std::string& address) {
    std::string bytes;
    if (!ReadFile(path, bytes)) return nullptr;
    std::string error;
    auto t = Texture::FromPng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &error);
    if (!t) Log::Error("cannot read image " + address + ": " + error);
    return t;
}
}  // namespace

void RegisterRenderAssetLoaders(AssetSystem& assets) {
    assets.WarnWhenMissing<Texture>();
    assets.WarnWhenMissing<Sprite>();
    assets.RegisterLoader<Mesh>([](const std::string& path, const std::string& address) -> std::shared_ptr<void> {
        std::string text, error;
        if (!ReadFile(path, text)) return nullptr;
        auto m = Mesh::FromObj(text, &error);
        // A mesh that brings no name of its own takes its address, so it can still be told apart.
        if (!m) Log::Error("cannot read mesh " + address + ": " + error);
        else if (m->name.empty()) m->name = address;
        return m;
    }, /*retain=*/true);  // every board builds the same few nut and stick models again
    assets.RegisterLoader<Texture>([](const std::string& path, const std::string& address) -> std::shared_ptr<void> {
        return LoadTexture(path, address);
    });
    assets.RegisterLoader<Sprite>([](const std::string& path, const std::string& address) -> std::shared_ptr<void> {
        // Decodes the PNG directly instead of asking `assets` for a Texture, so a sprite does not
        // share the texture loaded from the same address.
        auto t = LoadTexture(path, address);
        if (!t) return nullptr;
        auto s = std::make_shared<Sprite>();
        s->texture = t;
        return s;
    });
    // Captures `assets` by reference to pass it to FromJson, so the AssetSystem must outlive this
    // loader and stay where it is.
    assets.RegisterLoader<Material>([&assets](const std::string& path, const std::string& address) -> std::shared_ptr<void> {
        std::string text, error;
        if (!ReadFile(path, text)) return nullptr;
        auto m = Material::FromJson(text, address, &error, &assets);
        if (!m) Log::Error("cannot read material " + address + ": " + error);
        return m;
    });
}

}  // namespace engine
