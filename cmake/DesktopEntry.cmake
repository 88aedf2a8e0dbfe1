# Writes the desktop entry with the full path of the installed program in its Exec line.
# Run as: cmake -DTEMPLATE=<zelkated.desktop.in> -DPROGRAM=<installed executable> -DOUT=<file> -P DesktopEntry.cmake
cmake_minimum_required(VERSION 3.25)

cmake_path(ABSOLUTE_PATH PROGRAM NORMALIZE)
if(PROGRAM MATCHES "[\n\r]")
  message(FATAL_ERROR "A desktop entry cannot name a program whose path holds a line break: ${PROGRAM}")
endif()
# The desktop entry rules: the program is one double-quoted argument inside which ", `, $ and \
# take a backslash; then, as in every string value, each backslash is doubled; and a % is doubled
# so that it is no field code.
string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${PROGRAM}")
set(exec "\"${quoted}\"")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")

file(READ "${TEMPLATE}" entry)
string(REPLACE "@ZELKATED_EXEC@" "${exec}" entry "${entry}")
file(WRITE "${OUT}" "${entry}")
