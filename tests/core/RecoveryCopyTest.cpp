// The recovery copy's checksum and file format: every copy reads back exactly, every damaged one is told apart.
#include "core/Crc32.h"
#include "core/RecoveryCopy.h"

#include <gtest/gtest.h>

#include <random>

using namespace zelkated;
using namespace std::string_literals;

namespace {

// One bit at a time, straight from the definition.
std::uint32_t slowCrc32(std::string_view bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

std::string randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto &byte : bytes)
        byte = char(random());
    return bytes;
}

} // namespace

TEST(Crc32, MatchesTheDefinitionAtEveryLengthAndInPieces)
{
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc32(""), 0u);
    const std::string bytes = randomBytes(100, 1);
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
        const std::string_view text(bytes.data(), length);
        ASSERT_EQ(crc32(text), slowCrc32(text)) << length;
        const std::size_t half = length / 3;
        ASSERT_EQ(crc32(text.substr(half), crc32(text.substr(0, half))), slowCrc32(text)) << length;
    }
}

TEST(RecoveryCopy, EveryCopyReadsBackExactly)
{
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += char(b);
    const RecoveryCopy copies[] = {
        {},
        {"", "", "", "\n"},
        {"MODULE A;\r\nEND A.\r\n", "/home/u/a.mod", "a.mod", "\r\n"},
        {"x\n", "", "", "\n"},
        // Fields that look like the format's own lines, NULs, every byte.
        {"text 3\nabc\ncrc32 00000000\n"s, "path\n5\n", "\0caption\0"s, "\r\n"},
        {everyByte, "C:\\src\\pr\xF3logo.mod", "pr\xF3logo.mod", "\r\n"},
        {randomBytes(100000, 2), "/a b/c.def", "c.def", "\n"},
    };
    for (const auto &copy : copies) {
        const auto decoded = decodeRecoveryCopy(encodeRecoveryCopy(copy));
        ASSERT_TRUE(decoded) << copy.path;
        EXPECT_EQ(*decoded, copy) << copy.path;
    }
}

TEST(RecoveryCopy, AnyDamageIsToldApart)
{
    const RecoveryCopy copy{"MODULE A;\r\nBEGIN\r\nEND A.\r\n", "/home/u/a.mod", "a.mod", "\r\n"};
    const std::string file = encodeRecoveryCopy(copy);
    // Cut short anywhere, as a write stopped by a crash would leave it.
    for (std::size_t length = 0; length < file.size(); ++length)
        EXPECT_FALSE(decodeRecoveryCopy(file.substr(0, length))) << "cut at " << length;
    // Any byte changed, as a bad disk sector or another program would.
    for (std::size_t at = 0; at < file.size(); ++at) {
        std::string damaged = file;
        damaged[at] = char(damaged[at] ^ 0x20);
        EXPECT_FALSE(decodeRecoveryCopy(damaged)) << "changed at " << at;
    }
    EXPECT_FALSE(decodeRecoveryCopy(file + "x"));
    EXPECT_FALSE(decodeRecoveryCopy(file + file));
}

TEST(RecoveryCopy, OnlyTheTwoLineBreaksAreAccepted)
{
    for (const char *lineBreak : {"", "\r", "\n\r", "x"})
        EXPECT_FALSE(decodeRecoveryCopy(encodeRecoveryCopy({"a", "", "", lineBreak}))) << lineBreak;
}

// A copy too large to read is known by its head alone: the head and nothing
// after it is enough, and a head cut anywhere is not taken.
TEST(RecoveryCopy, TheHeadAloneSaysWhatACopyIs)
{
    const RecoveryCopy copy{"MODULE M;\r\n", "/src/m.mod", "m.mod", "\n", 1700000000};
    RecoveryCopy expected = copy;
    expected.bytes.clear();
    const std::string head = recoveryCopyHead(copy);
    EXPECT_EQ(decodeRecoveryCopyHead(head), expected);
    EXPECT_EQ(decodeRecoveryCopyHead(encodeRecoveryCopy(copy)), expected);
    for (std::size_t length = 0; length < head.size(); ++length)
        EXPECT_FALSE(decodeRecoveryCopyHead(head.substr(0, length))) << "cut at " << length;
}
