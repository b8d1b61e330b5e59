// SDL clipboard text.
#include "engine/platform/sdl/SdlClipboard.h"

#include <SDL2/SDL.h>

#include "engine/platform/Log.h"

namespace engine {

std::string SdlClipboard::GetText() {
    if (!SDL_HasClipboardText()) return "";
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

bool SdlClipboard::SetText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    Log::Warning(std::string("clipboard: ") + SDL_GetError());
    return false;
}

}  // namespace engine
