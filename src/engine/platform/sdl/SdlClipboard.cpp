// SDL clipboard text.
#include "engine/platform/sdl/SdlClipboard.h"

#include <SDL2/SDL.h>

#include "engine/platform/Log.h"

#ifdef __EMSCRIPTEN__
// The page's clipboard, in page-clipboard.js.
extern "C" void spindle_copy_to_page_clipboard(const char* text);
#endif

namespace engine {

std::string SdlClipboard::GetText() {
    if (!SDL_HasClipboardText()) return "";
    char* text = SDL_GetClipboardText();
    // SDL hands over a buffer the caller must free, so the text is copied out first; a null would
    // be undefined behaviour in std::string and becomes empty text.
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

bool SdlClipboard::SetText(const std::string& text) {
#ifdef __EMSCRIPTEN__
    // Returns nothing, so the result below speaks for SDL's clipboard alone.
    spindle_copy_to_page_clipboard(text.c_str());
#endif
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    Log::Warning(std::string("clipboard: ") + SDL_GetError());
    return false;
}

}  // namespace engine
