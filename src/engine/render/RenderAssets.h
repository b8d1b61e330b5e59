// Asset loaders for meshes (.obj), textures and sprites (.png) and material files (.json).
#pragma once

namespace engine {

void RegisterRenderAssetLoaders();

}  // namespace engine
