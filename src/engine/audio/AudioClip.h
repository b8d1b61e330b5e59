// A sound loaded by address: its encoded file bytes; the audio device decodes them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string address;
    std::vector<uint8_t> data;
    // Filled by the device that decoded it; opaque to everyone else.
    std::shared_ptr<void> deviceData;
};

}  // namespace engine
