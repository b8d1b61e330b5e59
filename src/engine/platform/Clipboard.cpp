// The installed clipboard.
#include "engine/platform/Clipboard.h"

namespace engine {

namespace {
// Hands out the installed clipboard, or one kept in process memory while none is installed.
MemoryClipboard g_own;
Clipboard* g_current = nullptr;
}  // namespace

Clipboard& Clipboard::Current() { return g_current ? *g_current : g_own; }
void Clipboard::SetCurrent(Clipboard* clipboard) { g_current = clipboard; }

}  // namespace engine
