// Asset loaders for meshes (.obj), textures and sprites (.png) and material files (.json).
#pragma once

namespace engine {

class AssetSystem;

void RegisterRenderAssetLoaders(AssetSystem& assets);

}  // namespace engine
