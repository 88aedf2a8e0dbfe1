# Gathers the definition modules of gm2's PIM and Logitech libraries, and those of its ISO library
# that have no namesake there, into one folder of symbolic links, the default library directory.
# Run as: cmake -DDEST=<folder> -P GatherLibrary.cmake
#
# The PIM programmer's first imports live in two folders (InOut in m2log, StrIO and Storage in
# m2pim), the ISO programmer's in a third (STextIO, SWholeIO), while the library browser searches
# one. Where folders hold a module of the same name (Break.def, Strings.def), the earlier one wins:
# with -flibs=pim,log,iso gm2 searches m2pim before m2log, so that is the definition a PIM program
# reads. The gm2 adapter passes no such folder to gm2, so an ISO program still reads ISO Strings.
cmake_minimum_required(VERSION 3.25)

if(NOT DEST)
  message(FATAL_ERROR "GatherLibrary.cmake needs -DDEST=<folder>")
endif()

find_program(GM2 gm2)
if(NOT GM2)
  message(STATUS "gm2 not found: no default library in ${DEST}")
  return()
endif()
# gm2-12 takes its library root from LIBRARY_PATH when it is set.
unset(ENV{LIBRARY_PATH})
execute_process(COMMAND "${GM2}" -print-file-name=m2
  OUTPUT_VARIABLE root OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

# Earlier folders win: the order in which gm2 searches them.
set(wanted "")
foreach(folder m2pim m2log m2iso)
  file(GLOB definitions LIST_DIRECTORIES false "${root}/${folder}/*.def")
  list(SORT definitions)
  foreach(definition IN LISTS definitions)
    get_filename_component(name "${definition}" NAME)
    if(NOT name IN_LIST wanted)
      list(APPEND wanted "${name}")
      set(target_of_${name} "${definition}")
    endif()
  endforeach()
endforeach()

file(MAKE_DIRECTORY "${DEST}")
# Links are only touched when they change, and nothing else is left in the folder.
file(GLOB present LIST_DIRECTORIES true "${DEST}/*")
foreach(entry IN LISTS present)
  get_filename_component(name "${entry}" NAME)
  if(NOT name IN_LIST wanted)
    file(REMOVE_RECURSE "${entry}")
  endif()
endforeach()
foreach(name IN LISTS wanted)
  set(link "${DEST}/${name}")
  if(IS_SYMLINK "${link}")
    file(READ_SYMLINK "${link}" current)
    if(current STREQUAL target_of_${name})
      continue()
    endif()
  endif()
  file(REMOVE "${link}")
  file(CREATE_LINK "${target_of_${name}}" "${link}" SYMBOLIC)
endforeach()
