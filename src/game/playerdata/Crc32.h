// The IEEE CRC-32 of zip and PNG: the checksum of progress codes and of the saved copies.
#pragma once

#include <cstdint>
#include <string_view>

class Crc32 {
public:
    static uint32_t Of(std::string_view bytes);
};
