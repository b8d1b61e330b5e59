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

    // The colour at (u, v) with v = 0 at the bottom, as a shader samples it without filtering.
    glm::vec4 Sample(glm::vec2 uv) const;
    // Marks the GPU copy stale after editing the pixels.
    void Changed() { ++version_; }
    uint64_t Version() const { return version_; }

    // Larger images are refused before they are decoded.
    static constexpr int kMaxSide = 8192;
    static std::shared_ptr<Texture> FromPng(const uint8_t* data, size_t size, std::string* error = nullptr);
    static std::shared_ptr<Texture> Solid(const glm::vec4& color, int size = 4);
    // A round soft-edged dot, the default particle.
    static std::shared_ptr<Texture> SoftDot(int size = 64);
    static std::shared_ptr<Texture> White();

    mutable std::shared_ptr<void> deviceData;

private:
    uint64_t version_ = 1;
};

}  // namespace engine
