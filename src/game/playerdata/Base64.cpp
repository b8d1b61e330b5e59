// Base64 codec.
#include "game/playerdata/Base64.h"

#include <array>
#include <cstdint>

namespace {

// Encoding packs three bytes into a 24-bit number and writes it as four 6-bit indices into this
// alphabet; decoding looks each character up in the reverse table and unpacks the same number. The
// reverse table is built from the alphabet at compile time, so the two cannot disagree.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeReverse() {
    std::array<int8_t, 256> r{};
    // -1 marks a character outside the alphabet, '=' included; 0 would not do, as it is the value
    // of 'A'.
    for (auto& v : r) v = -1;
    for (int i = 0; i < 64; ++i) r[static_cast<uint8_t>(kAlphabet[i])] = int8_t(i);
    return r;
}
constexpr std::array<int8_t, 256> kReverse = MakeReverse();

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    std::string out;
    // Each started group of three bytes takes four characters: 4 bytes need (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Going through uint8_t stops a byte of 0x80 or more from being sign-extended over its
        // neighbours where char is signed.
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    // The single byte 'A' (65) gives the indices 16 and 16, hence "QQ==".
    if (rest == 1) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

bool Base64::Decode(std::string_view text, std::string& out) {
    out.clear();
    // Empty text passes and decodes to empty output.
    if (text.size() % 4 != 0) return false;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int pad = 0;
        // Padding counts only at the end of the last group; any other '=' reaches the table lookup
        // and is refused.
        if (last && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
        uint32_t v = 0;
        for (int k = 0; k < 4 - pad; ++k) {
            int8_t d = kReverse[static_cast<uint8_t>(text[i + k])];
            if (d < 0) {
                out.clear();
                return false;
            }
            v |= uint32_t(d) << (18 - 6 * k);
        }
        // Bits below the last whole byte must be zero, or two different texts would read the same.
        if ((pad == 1 && (v & 0xFF)) || (pad == 2 && (v & 0xFFFF))) {
            // "QR==" is refused here, since 'R' is 17 and its lowest bit belongs to no byte.
            out.clear();
            return false;
        }
        out += char(v >> 16);
        if (pad < 2) out += char((v >> 8) & 0xFF);
        if (pad < 1) out += char(v & 0xFF);
    }
    return true;
}
