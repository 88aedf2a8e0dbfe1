# Writes the first settings file beside the executable unless one is there: the compiler
# directory at the GNU Modula-2 adapter, the library directory at the default library.
# Run as: cmake -DBIN=<folder of the executable> [-DFILE=<settings file>] -P FirstSettings.cmake
# (under $DESTDIR when set). FILE, by default ZelkatEd.ini in BIN, is where the file goes.
cmake_minimum_required(VERSION 3.25)

if(NOT BIN)
  message(FATAL_ERROR "FirstSettings.cmake needs -DBIN=<folder>")
endif()
cmake_path(ABSOLUTE_PATH BIN NORMALIZE)
if(NOT FILE)
  set(FILE "${BIN}/ZelkatEd.ini")
endif()
set(settings "$ENV{DESTDIR}${FILE}")
if(EXISTS "${settings}")
  return()
endif()
# Windows-1252: the accented letter of "Librerías" is the byte 0xED; every line ends CR LF.
string(ASCII 237 iAcute)
file(WRITE "${settings}"
  "Compilador=${BIN}/toolchains/gm2\r\nLibrer${iAcute}as=${BIN}/biblioteca\r\nFontSize=10\r\n")
