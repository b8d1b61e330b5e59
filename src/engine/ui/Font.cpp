// Font loading and glyph rasterising.
#include "engine/ui/Font.h"

#include <cstring>

#include <stb/stb_truetype.h>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/ui/UiRegistry.h"

namespace engine {

// Rasterises a TrueType font's characters into one square atlas, each when first asked for.
// FromBytes parses the bytes, makes the atlas and calls SetScale, which derives the metrics that
// GetGlyph's bitmaps must match. The stb_truetype info points into data_, so those bytes must stay
// put as long as it is used. A pen fills the atlas row by row and never goes back, so space once
// used is not reclaimed.
struct Font::Info {
    stbtt_fontinfo info;
};

namespace {
constexpr int kAtlasSize = 1024;
}  // namespace

// Defined here because the unique_ptr can only delete Info where the type is complete.
Font::~Font() = default;

std::shared_ptr<Font> Font::FromBytes(std::vector<uint8_t> ttf, const std::string& name, std::string* error) {
    std::shared_ptr<Font> f(new Font());
    f->name_ = name;
    f->data_ = std::move(ttf);
    f->info_ = std::make_unique<Info>();
    // Empty input takes the same failure path without stb reading a header from it.
    const int offset = f->data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f->info_->info, f->data_.data(), offset)) {
        if (error) *error = name + ": not a TrueType font";
        return nullptr;
    }
    // White with zero alpha: baking then has to write only the alpha byte.
    f->atlas_ = Texture::Solid(glm::vec4(1, 1, 1, 0), kAtlasSize);
    f->atlas_->mipmaps = false;  // text is drawn near its baked size; mipmaps would cost a whole upload per glyph
    f->SetScale(stbtt_ScaleForPixelHeight(&f->info_->info, kBakeSize));
    return f;
}

void Font::SetScale(float scale) {
    scale_ = scale;
    int a, d, g;
    stbtt_GetFontVMetrics(&info_->info, &a, &d, &g);
    ascent_ = float(a) * scale_;
    descent_ = float(d) * scale_;
    lineGap_ = float(g) * scale_;
    // The divisor is one over the font's units per em: a scale of 0.03 with 2048 units gives an em
    // of 61.44.
    em_ = scale_ / stbtt_ScaleForMappingEmToPixels(&info_->info, 1.0f);
    // Glyphs baked at another scale are baked again, further on in the atlas.
    glyphs_.clear();
}

void Font::MatchEm(const Font& main) {
    // Skipped when already equal, because SetScale drops the baked glyphs and with them every
    // reference GetGlyph has returned.
    if (em_ != main.em_) SetScale(stbtt_ScaleForMappingEmToPixels(&info_->info, main.em_));
}

void Font::SetFallbacks(std::vector<std::string> names) { Runtime::Current().Ui().fonts.SetFallbacks(std::move(names)); }

// Index 0 is the font's missing-character glyph.
bool Font::HasGlyph(uint32_t cp) const { return stbtt_FindGlyphIndex(&info_->info, int(cp)) != 0; }

float Font::Kerning(uint32_t a, uint32_t b) const {
    return float(stbtt_GetCodepointKernAdvance(&info_->info, int(a), int(b))) * scale_;
}

const Glyph& Font::GetGlyph(uint32_t cp) {
    if (auto it = glyphs_.find(cp); it != glyphs_.end()) return it->second;
    Glyph g{};
    g.present = HasGlyph(cp);
    int adv, lsb;
    stbtt_GetCodepointHMetrics(&info_->info, int(cp), &adv, &lsb);
    g.advance = float(adv) * scale_;
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(&info_->info, int(cp), scale_, scale_, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // A blank such as a space has no bitmap; it is cached with its advance alone.
    if (w > 0 && h > 0) {
        // One pixel stays free between bitmaps. With the pen at 1000, a width of 30 needs 1031, so
        // a new row starts.
        if (penX_ + w + 1 > kAtlasSize) {
            penX_ = 1;
            penY_ += rowH_ + 1;
            rowH_ = 0;
        }
        if (penY_ + h + 1 > kAtlasSize) {
            Log::Warning("font atlas of " + name_ + " is full; a character is not drawn");
            // Cached without a size but with its advance: text keeps its spacing, and the warning
            // is not repeated on each lookup.
            return glyphs_[cp] = g;
        }
        std::vector<uint8_t> bmp(size_t(w) * size_t(h));
        stbtt_MakeCodepointBitmap(&info_->info, bmp.data(), w, h, w, scale_, scale_, int(cp));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                atlas_->pixels[(size_t(penY_ + y) * kAtlasSize + size_t(penX_ + x)) * 4 + 3] = bmp[size_t(y) * w + x];
        atlas_->ChangedRect(penX_, penY_, w, h);
        // The atlas's first row is the top of the image; uv v runs bottom up.
        g.uvMin = glm::vec2(float(penX_) / kAtlasSize, 1.0f - float(penY_ + h) / kAtlasSize);
        g.uvMax = glm::vec2(float(penX_ + w) / kAtlasSize, 1.0f - float(penY_) / kAtlasSize);
        // stb measures y downwards from the baseline, so a tail reaching y1 = 12 gives an offset
        // of -12.
        g.offset = glm::vec2(float(x0), float(-y1));
        g.size = glm::vec2(float(w), float(h));
        penX_ += w + 1;
        rowH_ = std::max(rowH_, h);
    }
    return glyphs_[cp] = g;
}

}  // namespace engine
