// Text layout: UTF-8 decoding, word wrap, alignment and effects.
#include "engine/ui/Text.h"

#include <vector>

#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRegistry.h"

namespace engine {
namespace {

std::vector<uint32_t> DecodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start a
        // character.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A bad lead byte or a sequence cut off by the end of the string becomes one replacement
        // character and consumes one byte, so the loop still advances.
        if (n == 0 || i + size_t(n) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The lead byte keeps only its payload bits, and each following byte adds six: E2 82 AC
        // gives 2, then 0x82, then 0x20AC.
        uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
        out.push_back(cp);
        i += size_t(n);
    }
    return out;
}

void AppendUtf8(std::string& s, uint32_t cp) {
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xF0 | (cp >> 18));
        s += char(0x80 | ((cp >> 12) & 0x3F));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// Adds up glyph advances on a single line, without wrapping or treating a newline as a break.
// Without the main font the width is 0.
float Text::MeasureLine(const std::string& line) const {
    FontCache& fonts = runtime().Ui().fonts;
    auto main = fonts.Named(fontName);
    auto icons = fonts.Named(iconFontName);
    if (!main) return 0.0f;
    const float k = fontSize / Font::kBakeSize;
    float w = 0.0f;
    for (uint32_t cp : DecodeUtf8(line)) {
        w += fonts.Pick(main.get(), icons.get(), cp)->GetGlyph(cp).advance * k;
    }
    return w;
}

void Text::Populate(UiDrawList& out) const {
    const glm::vec4 c = DrawColor();
    if (c.a <= 0.0f || text.empty()) return;
    const UiRect r = Rect()->LocalRect();
    // The key must hold every setting that Layout and BreakLines read. One left out could change
    // without a new layout, and the old glyphs would stay on screen.
    LayoutKey key{text, fontName, iconFontName, fontSize, lineSpacing, alignment, wrap, effect,
                  c, effectColor, effectDistance, r.min, r.max, LocalToScreen()};
    if (!laidOutFor_ || !(*laidOutFor_ == key)) {
        if (!laidOut_) laidOut_ = std::make_unique<UiDrawList>();
        laidOut_->Clear();
        Layout(*laidOut_, key);
        // The key is moved only after Layout, which reads it by reference.
        laidOutFor_ = std::make_unique<LayoutKey>(std::move(key));
    }
    out.Append(*laidOut_);
}

Text::Lines Text::BreakLines(Font* main, Font* icons, float k, float width) const {
    // Greedy: a line breaks at its last space (which goes) or after its last hyphen (which stays,
    // so a grouped code breaks between its groups); a word longer than the line breaks anywhere.
    FontCache& fonts = runtime().Ui().fonts;
    Lines lines;
    // There is a current line from the start, so empty text still yields one line of width 0.
    lines.placed.emplace_back();
    lines.widths.push_back(0.0f);
    float x = 0.0f;
    size_t cutAt = std::string::npos, nextAt = 0;  // where the line may end, and the next begin
    auto advanceOf = [&](const Placed& p) { return p.font->GetGlyph(p.cp).advance * k; };
    for (uint32_t cp : DecodeUtf8(text)) {
        if (cp == '\n') {
            lines.widths.back() = x;
            lines.placed.emplace_back();
            lines.widths.push_back(0.0f);
            x = 0.0f;
            // Break positions are indices into the current line and mean nothing in the next one.
            cutAt = std::string::npos;
            continue;
        }
        Font* f = fonts.Pick(main, icons, cp);
        const float adv = f->GetGlyph(cp).advance * k;
        // Requiring x above 0 lets a glyph wider than the whole line stay on it instead of leaving
        // empty lines. A space never starts a new line; it may hang past the edge.
        if (wrap && x + adv > width && x > 0.0f && cp != ' ') {
            std::vector<Placed>& cur = lines.placed.back();
            std::vector<Placed> moved;
            if (cutAt != std::string::npos) {
                // With glyphs 10 wide and a width of 40, "ab cd" overflows at d: the space set
                // cutAt to 2 and nextAt to 3, so c moves down and the line is cut to "ab". Then c
                // shifts from 30 to 0 and d follows at 10. Without a break point nothing moves,
                // and the new line starts with the overflowing glyph.
                moved.assign(cur.begin() + long(nextAt), cur.end());
                cur.resize(cutAt);
            }
            // Measured again from the last glyph left, because x still includes the space and the
            // moved glyphs.
            lines.widths.back() = cur.empty() ? 0.0f : cur.back().x + advanceOf(cur.back());
            const float shift = moved.empty() ? 0.0f : moved.front().x;
            for (auto& p : moved) p.x -= shift;
            x = moved.empty() ? 0.0f : moved.back().x + advanceOf(moved.back());
            lines.placed.push_back(std::move(moved));
            lines.widths.push_back(0.0f);
            cutAt = std::string::npos;
        }
        // Looked up again because a wrap may have just added a line.
        std::vector<Placed>& cur = lines.placed.back();
        // Recorded before the space is placed, so cutAt is the space's own index and the next line
        // begins after it.
        if (cp == ' ') cutAt = cur.size(), nextAt = cur.size() + 1;
        cur.push_back({f, cp, x});
        // Recorded after the hyphen is placed, so both positions lie past it and it stays. A
        // hyphen that opens a line, such as a minus sign, is not a break point.
        if (cp == '-' && cur.size() > 1) cutAt = nextAt = cur.size();
        x += adv;
    }
    lines.widths.back() = x;
    return lines;
}

// Uses the same line breaking as Layout, so the strings match the drawn lines, without the spaces
// dropped at breaks. The result is empty when the main font or the rect is missing.
std::vector<std::string> Text::WrappedLines() const {
    std::vector<std::string> out;
    FontCache& fonts = runtime().Ui().fonts;
    auto main = fonts.Named(fontName);
    if (!main || !Rect()) return out;
    auto icons = fonts.Named(iconFontName);
    const Lines lines = BreakLines(main.get(), icons.get(), fontSize / Font::kBakeSize, Rect()->LocalRect().Size().x);
    for (const auto& line : lines.placed) {
        std::string s;
        for (const Placed& p : line) AppendUtf8(s, p.cp);
        out.push_back(std::move(s));
    }
    return out;
}

void Text::Layout(UiDrawList& out, const LayoutKey& key) const {
    FontCache& fonts = runtime().Ui().fonts;
    auto main = fonts.Named(fontName);
    if (!main) return;
    auto icons = fonts.Named(iconFontName);
    // The cached draw list refers to the fonts' atlases by raw pointer, so the fonts it was built
    // with are stored beside it.
    laidOutFonts_[0] = main;
    laidOutFonts_[1] = icons;
    const glm::vec4 c = key.color;
    const float k = fontSize / Font::kBakeSize;
    const UiRect r{key.rectMin, key.rectMax};
    const float width = r.Size().x;

    const Lines lines = BreakLines(main.get(), icons.get(), k, width);
    const float lineH = fontSize * lineSpacing;
    const float blockH = lineH * float(lines.placed.size());
    // Alignments are numbered in rows of three from the upper left: 5 gives column 2 and row 1,
    // the middle right. Reordering the enum would break this and the name table in Load.
    const int col = int(alignment) % 3, row = int(alignment) / 3;
    // Y points up, so top is the block's upper edge and lines go down from it. Three lines of
    // height 20 centred on 0 start at 30.
    float top = row == 0 ? r.max.y : row == 1 ? r.Center().y + blockH * 0.5f : r.min.y + blockH;
    const float ascent = main->Ascent() * k, descent = main->Descent() * k;
    const glm::mat3 m = key.toScreen;

    auto emit = [&](glm::vec2 shift, glm::vec4 color) {
        for (size_t li = 0; li < lines.placed.size(); ++li) {
            const float lw = lines.widths[li];
            const float x0 = col == 0 ? r.min.x : col == 1 ? r.Center().x - lw * 0.5f : r.max.x - lw;
            // The font's ascent-to-descent box sits centred in its line.
            const float baseline = top - float(li) * lineH - lineH * 0.5f - (ascent + descent) * 0.5f;
            for (const Placed& p : lines.placed[li]) {
                const Glyph& g = p.font->GetGlyph(p.cp);
                // A glyph without width draws nothing; its advance is already in the positions of
                // those after it.
                if (g.size.x <= 0) continue;
                // Chosen for each glyph, since a line can mix the main and icon fonts, each with
                // its own atlas.
                out.Use(p.font->Atlas().get());
                const glm::vec2 a = glm::vec2(x0 + p.x, baseline) + g.offset * k + shift;
                const glm::vec2 b = a + g.size * k;
                auto v = [&](glm::vec2 pos, glm::vec2 uv) { return UiVertex{glm::vec2(m * glm::vec3(pos, 1.0f)), uv, color}; };
                out.Quad(v(a, g.uvMin), v({b.x, a.y}, {g.uvMax.x, g.uvMin.y}), v(b, g.uvMax), v({a.x, b.y}, {g.uvMin.x, g.uvMax.y}));
            }
        }
    };
    glm::vec4 ec = effectColor;
    // The effect fades together with the text.
    ec.a *= c.a;
    // Effects are emitted before the text so that it lies on top of them.
    if (effect == Effect::Shadow) emit(effectDistance, ec);
    if (effect == Effect::Outline) {
        const glm::vec2 d = glm::abs(effectDistance);
        // The outline is eight shifted copies, four diagonal and four straight, so each visible
        // glyph costs nine quads with the text itself.
        for (glm::vec2 s : {glm::vec2(d.x, d.y), glm::vec2(-d.x, d.y), glm::vec2(d.x, -d.y), glm::vec2(-d.x, -d.y),
                            glm::vec2(d.x, 0), glm::vec2(-d.x, 0), glm::vec2(0, d.y), glm::vec2(0, -d.y)})
            emit(s, ec);
    }
    emit(glm::vec2(0.0f), c);
}

void Text::Load(PropReader& p) {
    Graphic::Load(p);
    p.String("text", text_);
    p.Float("fontSize", fontSize_);
    p.Bool("wrap", wrap);
    p.Float("lineSpacing", lineSpacing);
    p.String("font", fontName);
    std::string s;
    if (p.String("alignment", s)) {
        static const char* names[] = {"upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter",
                                      "middleRight", "lowerLeft", "lowerCenter", "lowerRight"};
        bool ok = false;
        // The index in the table becomes the Align value, so the names must keep the enum's order.
        for (int i = 0; i < 9; ++i)
            if (s == names[i]) alignment = Align(i), ok = true;
        if (!ok) p.Fail("alignment", "unknown alignment \"" + s + "\"");
    }
    if (p.String("effect", s)) {
        if (s == "none") effect = Effect::None;
        else if (s == "outline") effect = Effect::Outline;
        else if (s == "shadow") effect = Effect::Shadow;
        else p.Fail("effect", "unknown effect \"" + s + "\"");
    }
    p.Color("effectColor", effectColor);
    p.Vec2("effectDistance", effectDistance);
    // An icon by its Font Awesome code point, e.g. "f04c" for pause.
    if (p.String("icon", s)) {
        uint32_t cp = 0;
        try {
            cp = uint32_t(std::stoul(s, nullptr, 16));
        } catch (const std::exception&) {
            p.Fail("icon", "expected a hexadecimal code point");
        }
        // This range is what three UTF-8 bytes can encode, the only form built below.
        if (cp < 0x800 || cp > 0xFFFF) p.Fail("icon", "icon code points lie in U+0800..U+FFFF");
        std::string u;
        // For f04c the bytes are EF 81 8C. The result replaces whatever "text" set earlier.
        u += char(0xE0 | (cp >> 12));
        u += char(0x80 | ((cp >> 6) & 0x3F));
        u += char(0x80 | (cp & 0x3F));
        text_ = u;
    }
}

}  // namespace engine
