// CRC-32 by table, reflected polynomial 0xEDB88320.
#include "game/playerdata/Crc32.h"

#include <array>

// The table holds the effect of eight single-bit steps for each byte value, is built on the first
// call and then lets the checksum advance a byte at a time.
uint32_t Crc32::Of(std::string_view bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFFu] ^ (crc >> 8);
    // For empty input this inversion undoes the initial value, giving 0.
    return crc ^ 0xFFFFFFFFu;
}
