// The fonts a runtime has read by name, the fallback chain for other scripts, and the characters
// already reported missing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Font;
class Runtime;

class FontCache {
public:
    explicit FontCache(Runtime& rt) : rt_(rt) {}

    // The named font ("DejaVuSans-Bold", "FontAwesome"): Assets/Fonts/<name>.ttf under the runtime's
    // asset root, never a system path (the fonts there are cut to what the game draws). Read once.
    std::shared_ptr<Font> Named(const std::string& name);
    // Fonts tried, in order, for a character the label's own font lacks (other scripts).
    void SetFallbacks(std::vector<std::string> names) { fallbacks_ = std::move(names); }
    const std::vector<std::string>& Fallbacks() const { return fallbacks_; }
    // The font that draws `cp`: the main font, then the fallbacks, then the icon font. A character
    // none of them has is drawn as the main font's empty box, with one "glyph missing" warning.
    // A fallback draws its letters on the main font's em (Font::MatchEm), so other scripts stand
    // as tall as the main font's own.
    Font* Pick(Font* main, Font* icons, uint32_t cp);

private:
    std::shared_ptr<Font> Read(const std::string& name);
    // The fallback `name` scaled to stand beside `main`: one copy per main font.
    Font* Fallback(const std::string& name, const Font& main);

    Runtime& rt_;
    std::map<std::string, std::shared_ptr<Font>> fonts_;
    std::map<std::pair<std::string, std::string>, std::shared_ptr<Font>> besideMain_;  // (fallback, main)
    std::vector<std::string> fallbacks_;
    std::set<uint32_t> warned_;
};

}  // namespace engine
