// Reading a file by pieces of whole lines: where the pieces end, where the text ends.
#include "core/RegularFile.h"

#include "support/FileBytes.h"
#include "support/UniqueDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace zelkated;
namespace fs = std::filesystem;

TEST(RegularFile, ReadByLinesInPiecesThatEndAfterALineFeed)
{
    const fs::path dir = test::makeUniqueDirectory(fs::temp_directory_path(), "zelkated-regular-");
    const std::string path = (dir / "comp.tmp").string();
    struct Case {
        std::string bytes;
        std::vector<std::string> pieces; // read four bytes at a time
    };
    const Case cases[] = {
        {"", {}},
        {"ab\ncd\nef", {"ab\n", "cd\n", "ef"}},
        // A CR LF pair is never split; a line longer than a read waits for its end.
        {"a\r\nb\r\n", {"a\r\n", "b\r\n"}},
        {"abcdefgh\nx\n", {"abcdefgh\nx\n"}},
        {"a\rb\rc\n", {"a\rb\rc\n"}},
        // The text ends at its first NUL.
        {std::string("ab\ncd\0ef\n", 9), {"ab\n", "cd"}},
    };
    for (const Case &c : cases) {
        writeFileBytes(path, c.bytes);
        std::vector<std::string> pieces;
        EXPECT_TRUE(readRegularFileByLines(path, 4, [&](std::string_view piece) {
            pieces.emplace_back(piece);
            return true;
        }));
        EXPECT_EQ(pieces, c.pieces) << testing::PrintToString(c.bytes);
    }
    // A piece taken with false is the last one given.
    writeFileBytes(path, "ab\ncd\nef\n");
    std::vector<std::string> pieces;
    EXPECT_TRUE(readRegularFileByLines(path, 4, [&](std::string_view piece) {
        pieces.emplace_back(piece);
        return pieces.size() < 2;
    }));
    EXPECT_EQ(pieces, (std::vector<std::string>{"ab\n", "cd\n"}));
    const auto noPiece = [](std::string_view) {
        ADD_FAILURE();
        return false;
    };
    EXPECT_FALSE(readRegularFileByLines((dir / "falta").string(), 4, noPiece));
    EXPECT_FALSE(readRegularFileByLines(dir.string(), 4, noPiece));
    fs::remove_all(dir);
}
