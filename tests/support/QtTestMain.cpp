// main() for GoogleTest executables that drive real widgets: one QApplication for all cases.
#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the cases (ctest does so to register them) needs no display.
    std::unique_ptr<QApplication> app;
    if (!GTEST_FLAG_GET(list_tests))
        app = std::make_unique<QApplication>(argc, argv);
    return RUN_ALL_TESTS();
}
