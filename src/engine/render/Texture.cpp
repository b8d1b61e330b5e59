// PNG decoding and built-in textures.
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <stb/stb_image.h>

namespace engine {

// Answers questions about an RGBA image held in memory and makes such images, from PNG bytes or by
// filling them in. Edits bump a version and grow a dirty rectangle. The opacity tests remember
// their last answer with the version it was worked out for, so pixels written without Changed or
// ChangedRect can leave an old answer standing. Rows are stored top first while v runs upwards, so
// sampling flips v: with 4 rows, v = 1 reads row 0, and v = 0 gives 4, clamped to row 3.
glm::vec4 Texture::Sample(glm::vec2 uv) const {
    if (width <= 0 || height <= 0) return glm::vec4(1.0f);
    if (repeat) uv -= glm::floor(uv);
    const int x = std::clamp(int(uv.x * float(width)), 0, width - 1);
    const int y = std::clamp(int((1.0f - uv.y) * float(height)), 0, height - 1);
    const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

std::shared_ptr<Texture> Texture::FromPng(const uint8_t* data, size_t size, std::string* error) {
    int w = 0, h = 0, n = 0;
    // The size is read from the header first: a damaged one must not ask for gigabytes.
    if (stbi_info_from_memory(data, int(size), &w, &h, &n) && (w > kMaxSide || h > kMaxSide)) {
        if (error) *error = std::to_string(w) + " x " + std::to_string(h) + " px, larger than " + std::to_string(kMaxSide) +
                            " px on a side";
        return nullptr;
    }
    // Four channels are asked for whatever the file holds, so the buffer is always w * h * 4
    // bytes. It belongs to stb, hence the copy and the free.
    stbi_uc* px = stbi_load_from_memory(data, int(size), &w, &h, &n, 4);
    if (!px) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode";
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->pixels.assign(px, px + size_t(w) * size_t(h) * 4);
    stbi_image_free(px);
    return t;
}

// Grows the dirty area to the box around the old one and the new. With (0, 0, 4, 4) dirty, a
// change at x 8, y 2 of 2 by 2 pixels gives (0, 0, 10, 4).
void Texture::ChangedRect(int x, int y, int w, int h) {
    ++version_;
    const glm::ivec4 r(x, y, x + w, y + h);
    dirty_ = dirty_.z <= dirty_.x ? r : glm::ivec4(glm::min(glm::ivec2(dirty_), glm::ivec2(r)), glm::max(glm::ivec2(dirty_.z, dirty_.w), glm::ivec2(r.z, r.w)));
}

bool Texture::Opaque() const {
    if (opaqueVersion_ != version_) {
        opaque_ = true;
        for (size_t i = 3; i < pixels.size() && opaque_; i += 4) opaque_ = pixels[i] == 255;
        opaqueVersion_ = version_;
    }
    return opaque_;
}

// The remembered rectangle is the cut one. A rectangle left empty by the cut counts as opaque,
// provided the pixels fill the image.
bool Texture::OpaqueWithin(int x0, int y0, int x1, int y1) const {
    const glm::ivec4 r(std::max(x0, 0), std::max(y0, 0), std::min(x1, width), std::min(y1, height));
    if (opaqueWithinVersion_ == version_ && opaqueWithinRect_ == r) return opaqueWithin_;
    bool opaque = pixels.size() >= size_t(width) * size_t(height) * 4;
    for (int y = r.y; y < r.w && opaque; ++y)
        for (int x = r.x; x < r.z && opaque; ++x) opaque = pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] == 255;
    opaqueWithinVersion_ = version_;
    opaqueWithinRect_ = r;
    opaqueWithin_ = opaque;
    return opaque;
}

int Texture::OpaqueBandInset(int from, int to, bool rows) const {
    const int k = rows ? 1 : 0;
    const glm::ivec2 q(from, to);
    if (bandVersion_[k] == version_ && bandQuery_[k] == q) return band_[k];
    // A band of rows (or columns) across [from, to) of the other way: the inset from both ends it
    // needs to leave out every row that has a pixel not fully opaque.
    const int length = rows ? height : width, across = rows ? width : height;
    const int lo = std::max(from, 0), hi = std::min(to, across);
    // An empty range or too few pixels starts at the full length, which skips the scan and ends as
    // -1.
    int inset = pixels.size() >= size_t(width) * size_t(height) * 4 && lo < hi ? 0 : length;
    for (int i = 0; i < length && inset < length; ++i) {
        bool opaque = true;
        for (int j = lo; j < hi && opaque; ++j) {
            const int x = rows ? j : i, y = rows ? i : j;
            opaque = pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] == 255;
        }
        // A bad row is left out from whichever end is nearer. Of 10 rows, a bad row 1 needs inset
        // 2; a bad row 4 needs 5, which leaves no rows, so the answer is -1.
        if (!opaque) inset = std::max(inset, std::min(i + 1, length - i));
    }
    bandVersion_[k] = version_;
    bandQuery_[k] = q;
    band_[k] = inset * 2 < length ? inset : -1;
    return band_[k];
}

std::shared_ptr<Texture> Texture::Solid(const glm::vec4& c, int size) {
    auto t = std::make_shared<Texture>();
    t->width = t->height = size;
    t->pixels.resize(size_t(size) * size_t(size) * 4);
    if (t->pixels.empty()) return t;
    // Adding a half rounds to the nearest byte: 0.5 becomes 128.
    for (int k = 0; k < 4; ++k) t->pixels[size_t(k)] = uint8_t(std::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f);
    // Every runtime makes a font atlas of a million pixels: copy what is filled onto the rest, doubling.
    for (size_t done = 4; done < t->pixels.size(); done *= 2)
        std::memcpy(t->pixels.data() + done, t->pixels.data(), std::min(done, t->pixels.size() - done));
    return t;
}

std::shared_ptr<Texture> Texture::SoftDot(int size) {
    auto t = Solid(glm::vec4(1.0f), size);
    const float r = float(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the pixel's centre to the image's, in radii: 0 in the middle, 1 at the
            // edge, more in the corners, where the clamp gives alpha 0. Only alpha varies; the
            // colour stays white.
            const float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r) / r;
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            t->pixels[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] = uint8_t(a * a * 255.0f);
        }
    return t;
}

}  // namespace engine
