// Base64 text of stored records: standard alphabet, '=' padding, no line breaks.
#pragma once

#include <string>
#include <string_view>

class Base64 {
public:
    static std::string Encode(std::string_view bytes);
    // Strict: the length is a multiple of four, only the standard alphabet, '=' only as the last
    // one or two characters and unused bits zero. False (and `out` cleared) otherwise.
    static bool Decode(std::string_view text, std::string& out);
};
