// The desktop's clipboard through SDL; needs SDL's video part, which the window backend starts.
#pragma once

#include "engine/platform/Clipboard.h"

namespace engine {

class SdlClipboard : public Clipboard {
public:
    std::string GetText() override;
    bool SetText(const std::string& text) override;
};

}  // namespace engine
