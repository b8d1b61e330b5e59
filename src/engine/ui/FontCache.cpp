// Fonts by name and the fallback choice per character.
#include "engine/ui/FontCache.h"

#include <cstdio>

#include "engine/assets/AssetSystem.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/ui/Font.h"

namespace engine {

// Reads fonts by name and chooses which one draws each character. Named shares one copy per name,
// while Fallback keeps a copy per pair of fallback and main font, because matching the em rescales
// the font itself. Failed reads are stored as null in both maps, so a missing file is looked for
// and logged once per entry.
std::shared_ptr<Font> FontCache::Named(const std::string& name) {
    if (auto it = fonts_.find(name); it != fonts_.end()) return it->second;
    return fonts_[name] = Read(name);
}

std::shared_ptr<Font> FontCache::Read(const std::string& name) {
    std::string bytes;
    const std::string path = rt_.Assets().PathOf("Assets/Fonts/" + name + ".ttf");
    if (path.empty() || !ReadFile(path, bytes)) {
        Log::Error("font not found: " + name);
        return nullptr;
    }
    std::string error;
    auto f = Font::FromBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), name, &error);
    if (!f) Log::Error(error);
    return f;
}

Font* FontCache::Fallback(const std::string& name, const Font& main) {
    const auto key = std::make_pair(name, main.Name());
    if (auto it = besideMain_.find(key); it != besideMain_.end()) return it->second.get();
    std::shared_ptr<Font> f = Read(name);
    if (f) f->MatchEm(main);
    return (besideMain_[key] = std::move(f)).get();
}

Font* FontCache::Pick(Font* main, Font* icons, uint32_t cp) {
    if (!main || main->HasGlyph(cp)) return main;
    // A fallback's file is read only when some character gets this far, not when the chain is set.
    for (const std::string& name : fallbacks_)
        if (Font* f = Fallback(name, *main); f && f->HasGlyph(cp)) return f;
    if (icons && icons->HasGlyph(cp)) return icons;
    // The insert succeeds only the first time, which limits the warning to one per character.
    if (warned_.insert(cp).second) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", unsigned(cp));
        Log::Warning(std::string("glyph missing: ") + code);
    }
    return main;
}

}  // namespace engine
