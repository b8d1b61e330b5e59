// The renderer's GLSL ES 3.00 sources, from the files in shaders/ (compiled in at build time).
#pragma once

namespace engine::shaders {

extern const char* const kMeshVert;   // both mesh programs' vertex stage
extern const char* const kLitFrag;
extern const char* const kUnlitFrag;
extern const char* const kFlatVert;   // particle billboards and screen elements
extern const char* const kFlatFrag;

}  // namespace engine::shaders
