// A window's frame as a picture the screen tests read pixels of: drawn once more, written as a PNG
// (kept under SPINDLE_SCREENSHOT_DIR when it is set, else in the temporary folder and removed).
#pragma once

#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/platform/sdl/SdlBackend.h"

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    // Screen points are from the bottom left; the picture's rows go from the top.
    glm::vec3 At(glm::vec2 p) const {
        const int x = std::clamp(int(p.x), 0, w - 1), y = std::clamp(h - 1 - int(p.y), 0, h - 1);
        const unsigned char* c = &px[size_t(y * w + x) * 4];
        return glm::vec3(c[0], c[1], c[2]) / 255.0f;
    }
    float Luma(glm::vec2 p) const {
        const glm::vec3 c = At(p);
        return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    }
};

// `prefix` names the temporary file ("tour", "board-keys") when no folder keeps the pictures.
inline Picture WindowShot(const engine::SdlBackend& window, const std::string& prefix, const std::string& name) {
    namespace fs = std::filesystem;
    const char* dir = std::getenv("SPINDLE_SCREENSHOT_DIR");
    const fs::path path = dir && *dir ? fs::path(dir) / (name + ".png")
                                      : fs::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" + name + ".png");
    EXPECT_TRUE(window.Screenshot(path.string()));
    Picture pic;
    int n = 0;
    if (unsigned char* data = stbi_load(path.string().c_str(), &pic.w, &pic.h, &n, 4)) {
        pic.px.assign(data, data + size_t(pic.w) * size_t(pic.h) * 4);
        stbi_image_free(data);
    }
    if (!dir || !*dir) fs::remove(path);
    return pic;
}
