// SDL clipboard text.
#include "engine/platform/sdl/SdlClipboard.h"

#include <SDL2/SDL.h>

#include "engine/platform/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// SDL's emscripten driver keeps the text inside the page; the page's clipboard API hands it to the
// system's too, so a code or a daily result can be pasted in another app. Browsers allow it only
// shortly after a tap, which a button's click is.
EM_JS(void, spindle_copy_to_page_clipboard, (const char* text), {
    const t = UTF8ToString(text);
    if (!navigator.clipboard || !navigator.clipboard.writeText) return;
    navigator.clipboard.writeText(t).catch((e) => console.warn('W clipboard: the browser kept the text from the system: ' + e));
});
#endif

namespace engine {

std::string SdlClipboard::GetText() {
    if (!SDL_HasClipboardText()) return "";
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

bool SdlClipboard::SetText(const std::string& text) {
#ifdef __EMSCRIPTEN__
    spindle_copy_to_page_clipboard(text.c_str());
#endif
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    Log::Warning(std::string("clipboard: ") + SDL_GetError());
    return false;
}

}  // namespace engine
