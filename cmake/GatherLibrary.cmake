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

# A folder the user put there as a link is theirs: it is neither emptied nor filled.
if(IS_SYMLINK "${DEST}")
  message(STATUS "${DEST} is a link: the default library is left as it is")
  return()
endif()
file(MAKE_DIRECTORY "${DEST}")

# Ours are the links into gm2's own definition folders, this gm2's or an earlier one's; every
# other entry belongs to the user and stays. The folder's name is escaped so that none of its
# characters is read as a pattern.
function(made_by_us path result)
  set(${result} FALSE PARENT_SCOPE)
  if(IS_SYMLINK "${path}")
    file(READ_SYMLINK "${path}" target)
    if(target MATCHES "/m2/m2[a-z]+/[^/]+\\.def$")
      set(${result} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

string(REGEX REPLACE "([][*?])" "[\\1]" escaped "${DEST}")
file(GLOB present LIST_DIRECTORIES true "${escaped}/*")
foreach(entry IN LISTS present)
  get_filename_component(name "${entry}" NAME)
  made_by_us("${entry}" ours)
  if(ours AND NOT name IN_LIST wanted)
    file(REMOVE "${entry}")
  endif()
endforeach()
# Links are only touched when they change.
foreach(name IN LISTS wanted)
  set(link "${DEST}/${name}")
  if(IS_SYMLINK "${link}" OR EXISTS "${link}")
    made_by_us("${link}" ours)
    if(NOT ours)
      continue()
    endif()
    file(READ_SYMLINK "${link}" current)
    if(current STREQUAL target_of_${name})
      continue()
    endif()
    file(REMOVE "${link}")
  endif()
  file(CREATE_LINK "${target_of_${name}}" "${link}" SYMBOLIC)
endforeach()
