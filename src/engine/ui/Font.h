// A TrueType font rasterised on demand into an atlas texture (glyph coverage in alpha).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace engine {

struct Glyph {
    glm::vec2 uvMin, uvMax;  // in the atlas, v = 0 at the bottom
    glm::vec2 offset;        // from the pen position to the bitmap's bottom left, in font pixels (y up)
    glm::vec2 size;          // bitmap size in font pixels
    float advance;
    bool present;            // the font has this character
};

class Font {
public:
    static constexpr float kBakeSize = 64.0f;  // glyphs are drawn at this pixel height and scaled

    ~Font();
    // Null with `error` set when the bytes are not a font.
    static std::shared_ptr<Font> FromBytes(std::vector<uint8_t> ttf, const std::string& name, std::string* error);
    // The fallback chain of the current runtime's fonts (see FontCache), for the game's language.
    static void SetFallbacks(std::vector<std::string> names);

    // Draws this font's em as large as `main`'s. A font's pixel height spans its own ascent and
    // descent, and the CJK and Thai fonts reach far further above and below their letters than
    // DejaVu does: at their own scale their letters would stand a fifth smaller beside it.
    void MatchEm(const Font& main);

    const std::string& Name() const { return name_; }
    const Glyph& GetGlyph(uint32_t codepoint);
    bool HasGlyph(uint32_t codepoint) const;
    float Ascent() const { return ascent_; }    // at kBakeSize
    float Descent() const { return descent_; }  // negative
    float LineGap() const { return lineGap_; }
    float Em() const { return em_; }            // the em square's side at kBakeSize
    float Kerning(uint32_t a, uint32_t b) const;
    const std::shared_ptr<Texture>& Atlas() const { return atlas_; }

private:
    Font() = default;
    void SetScale(float scale);
    std::string name_;
    std::vector<uint8_t> data_;
    struct Info;
    std::unique_ptr<Info> info_;
    float scale_ = 1.0f;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0, em_ = 0;
    std::shared_ptr<Texture> atlas_;
    std::map<uint32_t, Glyph> glyphs_;
    int penX_ = 1, penY_ = 1, rowH_ = 0;
};

}  // namespace engine
