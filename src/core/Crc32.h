// The CRC-32 of IEEE 802.3 (as in zip and PNG), to tell a damaged file from a whole one.
#pragma once

#include <cstdint>
#include <string_view>

namespace zelkated {

// crc carries an earlier result on, so a text can be checked piece by piece.
std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0);

} // namespace zelkated
