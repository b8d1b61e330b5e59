// The system clipboard's text. The window backend installs SDL's; without a window the process
// keeps a clipboard of its own, which is what headless runs and tests use. The browser build runs
// the same SDL backend, whose emscripten driver has no clipboard: SDL keeps the text in the page's
// memory, and a copy is also handed to the system's through the page's clipboard API (pasting
// reads the page's memory only: browsers ask the player before a page may read the clipboard).
#pragma once

#include <string>

namespace engine {

class Clipboard {
public:
    virtual ~Clipboard() = default;

    // The installed clipboard, or the process's own.
    static Clipboard& Current();
    // Does not take ownership; null goes back to the process's own.
    static void SetCurrent(Clipboard* clipboard);

    // "" when the clipboard holds no text.
    virtual std::string GetText() = 0;
    // False when the system refused the text.
    virtual bool SetText(const std::string& text) = 0;
};

// Text kept in memory: the clipboard of a process without a window.
class MemoryClipboard : public Clipboard {
public:
    std::string GetText() override { return text_; }
    bool SetText(const std::string& text) override {
        text_ = text;
        return true;
    }

private:
    std::string text_;
};

}  // namespace engine
