# GoogleTest compiled from Debian's sources (package googletest) for a cross
# target, which has no packaged library. Its project names the targets as
# find_package(GTest) does (GTest::gtest, GTest::gtest_main).
set(ZELKATED_GTEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources, for cross builds")

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${ZELKATED_GTEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
