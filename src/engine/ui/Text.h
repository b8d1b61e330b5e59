// A text label: UTF-8 text laid out in its rect from a font atlas, with an optional outline or shadow.
// Characters the main font lacks (icons in the private-use area) come from the icon font.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/UiDrawList.h"

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
public:
    enum class Align { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

    // Read as fields; set through SetText and SetFontSize, which tell the runtime when they differ.
    const std::string& text = text_;
    const float& fontSize = fontSize_;  // canvas units, the height of a line
    Align alignment = Align::MiddleCenter;
    bool wrap = true;
    float lineSpacing = 1.0f;
    std::string fontName = "DejaVuSans-Bold";
    std::string iconFontName = "FontAwesome";
    enum class Effect { None, Outline, Shadow };
    Effect effect = Effect::None;
    glm::vec4 effectColor{0, 0, 0, 0.5f};
    glm::vec2 effectDistance{2.0f, -2.0f};

    // Labels take no clicks unless asked: they sit on buttons and must not steal them.
    Text() { raycastTarget = false; }
    void SetText(const std::string& value) { SetAndMarkChanged(text_, value); }
    void SetFontSize(float size) { SetAndMarkChanged(fontSize_, size); }

    void Populate(UiDrawList& out) const override;
    // Width of one line of text at this label's size (canvas units).
    float MeasureLine(const std::string& line) const;
    // The lines the text is drawn in, as its rect breaks them now.
    std::vector<std::string> WrappedLines() const;

    void Load(PropReader& props) override;

private:
    std::string text_;
    float fontSize_ = 48.0f;
    // Everything the triangles depend on; while it stays the same the last layout is drawn again.
    struct LayoutKey {
        std::string text, fontName, iconFontName;
        float fontSize, lineSpacing;
        Align alignment;
        bool wrap;
        Effect effect;
        glm::vec4 color, effectColor;
        glm::vec2 effectDistance, rectMin, rectMax;
        glm::mat3 toScreen;
        bool operator==(const LayoutKey&) const = default;
    };
    struct Placed {
        Font* font;
        uint32_t cp;
        float x;
    };
    struct Lines {
        std::vector<std::vector<Placed>> placed;  // (font, codepoint, x) of each line
        std::vector<float> widths;
    };
    Lines BreakLines(Font* main, Font* icons, float k, float width) const;
    void Layout(UiDrawList& out, const LayoutKey& key) const;
    mutable std::unique_ptr<LayoutKey> laidOutFor_;
    mutable std::unique_ptr<UiDrawList> laidOut_;
    mutable std::shared_ptr<Font> laidOutFonts_[2];  // keep the atlases the layout points into
};

}  // namespace engine
