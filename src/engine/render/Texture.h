// An RGBA image held in memory, decoded from PNG, uploaded by the renderer when first drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Texture {
public:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // RGBA, top row first
    bool linear = true;           // filtering; false keeps pixel art sharp
    bool repeat = false;
    bool mipmaps = true;          // for minified drawing; off for textures that change often

    // The colour at (u, v) with v = 0 at the bottom, as a shader samples it without filtering.
    glm::vec4 Sample(glm::vec2 uv) const;
    // Marks the GPU copy stale after editing the pixels.
    void Changed() {
        ++version_;
        dirty_ = {0, 0, width, height};
    }
    // Marks only this rectangle (pixels, top row first) stale: the GPU copy takes just that part.
    void ChangedRect(int x, int y, int w, int h);
    // The part changed since the GPU copy was last brought up to date, as x0, y0, x1, y1; empty
    // once taken.
    glm::ivec4 TakeDirty() const {
        const glm::ivec4 d = dirty_;
        dirty_ = glm::ivec4(0);
        return d;
    }
    uint64_t Version() const { return version_; }
    // Every pixel fully opaque (worked out once per version).
    bool Opaque() const;
    // Every pixel of the rectangle x0 <= x < x1, y0 <= y < y1 (top row first, cut to the image)
    // fully opaque; the last rectangle asked is remembered per version.
    bool OpaqueWithin(int x0, int y0, int x1, int y1) const;
    // The least inset t for which the rows t <= y < height - t (rows) or the columns t <= x < width - t
    // are fully opaque across [from, to) the other way; -1 if none is. The last one asked each way is
    // remembered.
    int OpaqueBandInset(int from, int to, bool rows) const;

    // Larger images are refused before they are decoded.
    static constexpr int kMaxSide = 8192;
    static std::shared_ptr<Texture> FromPng(const uint8_t* data, size_t size, std::string* error = nullptr);
    static std::shared_ptr<Texture> Solid(const glm::vec4& color, int size = 4);
    // A round soft-edged dot, the default particle.
    static std::shared_ptr<Texture> SoftDot(int size = 64);

    mutable std::shared_ptr<void> deviceData;

private:
    uint64_t version_ = 1;
    mutable uint64_t opaqueVersion_ = 0;
    mutable glm::ivec4 dirty_{0};
    mutable bool opaque_ = false;
    mutable uint64_t opaqueWithinVersion_ = 0;
    mutable glm::ivec4 opaqueWithinRect_{0};
    mutable bool opaqueWithin_ = false;
    mutable uint64_t bandVersion_[2] = {0, 0};  // columns, rows
    mutable glm::ivec2 bandQuery_[2] = {glm::ivec2(0), glm::ivec2(0)};
    mutable int band_[2] = {-1, -1};
};

}  // namespace engine
