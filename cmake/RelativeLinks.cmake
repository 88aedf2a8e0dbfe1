# Makes every absolute symbolic link inside a staged tree that points within the same top folder
# (/usr to /usr) relative, as Debian's policy wants; links to other top folders (/etc) stay.
# Run as: cmake -DROOT=<staged root> -P RelativeLinks.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "RelativeLinks.cmake needs -DROOT=<staged root>")
endif()
file(GLOB_RECURSE entries LIST_DIRECTORIES false "${ROOT}/*")
foreach(entry IN LISTS entries)
  if(NOT IS_SYMLINK "${entry}")
    continue()
  endif()
  file(READ_SYMLINK "${entry}" target)
  string(LENGTH "${ROOT}" rootLength)
  string(SUBSTRING "${entry}" ${rootLength} -1 installed)
  string(REGEX MATCH "^/[^/]+/" top "${installed}")
  cmake_path(GET installed PARENT_PATH folder)
  if(top AND target MATCHES "^${top}")
    cmake_path(RELATIVE_PATH target BASE_DIRECTORY "${folder}")
    file(REMOVE "${entry}")
    file(CREATE_LINK "${target}" "${entry}" SYMBOLIC)
  endif()
endforeach()
