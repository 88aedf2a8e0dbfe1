# The install step's two layouts, laid out by one function: the portable folder (a plain
# install) and the Debian package's (the component "deb", installed only when asked for).
#
# zelkated_install_layout(FOLDER <dir> START <path> [SYSTEM])
#   FOLDER  the program's folder under the prefix: the executable, its console launcher, the gm2 adapter and the
#           default library, and what the program reads beside itself (the template, the first
#           settings).
#   START   what the desktop entry starts, under the prefix.
#   SYSTEM  the package's layout, as Debian's policy places files: START is a link to the
#           executable; the template lives in share/zelkated and the first settings in
#           /etc/zelkated (a conffile), each reached by a link in FOLDER; and the manual page and
#           the AppStream metainfo come along.
include_guard(GLOBAL)

function(zelkated_install_layout)
  cmake_parse_arguments(L "SYSTEM" "FOLDER;START" "" ${ARGN})
  set(only "")
  if(L_SYSTEM)
    set(only COMPONENT deb EXCLUDE_FROM_ALL)
  endif()
  set(src ${CMAKE_SOURCE_DIR})
  # Paths at install time: the prefix may be given then, and DESTDIR stages the files.
  set(folder "\${CMAKE_INSTALL_PREFIX}/${L_FOLDER}")
  set(staged "\$ENV{DESTDIR}${folder}")

  install(TARGETS ZelkatEd RUNTIME DESTINATION ${L_FOLDER} ${only})
  if(TARGET zelkated-consola)
    install(TARGETS zelkated-consola RUNTIME DESTINATION ${L_FOLDER} ${only})
  endif()
  install(DIRECTORY ${src}/toolchains/gm2 DESTINATION ${L_FOLDER}/toolchains USE_SOURCE_PERMISSIONS ${only})
  install(CODE "
    execute_process(COMMAND \"${CMAKE_COMMAND}\" \"-DDEST=${staged}/biblioteca\"
      -P \"${src}/cmake/GatherLibrary.cmake\" COMMAND_ERROR_IS_FATAL ANY)
  " ${only})

  if(L_SYSTEM)
    install(FILES ${src}/resources/nuevo.txt DESTINATION share/zelkated ${only})
    configure_file(${src}/resources/man/zelkated.1 ${CMAKE_CURRENT_BINARY_DIR}/zelkated.1 @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zelkated.1 DESTINATION share/man/man1 ${only})
    configure_file(${src}/resources/desktop/zelkated.metainfo.xml.in
      ${CMAKE_CURRENT_BINARY_DIR}/org.example.zelkated.metainfo.xml @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/org.example.zelkated.metainfo.xml DESTINATION share/metainfo ${only})
    # Links inside the prefix are relative, so the staged tree holds them as installed.
    cmake_path(GET L_START PARENT_PATH start_dir)
    file(RELATIVE_PATH to_program /p/${start_dir} /p/${L_FOLDER}/ZelkatEd)
    file(RELATIVE_PATH to_template /p/${L_FOLDER} /p/share/zelkated/nuevo.txt)
    install(CODE "
      if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
        set(etc /etc/zelkated)
      else()
        set(etc \"\${CMAKE_INSTALL_PREFIX}/etc/zelkated\")
      endif()
      file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${etc}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${start_dir}\")
      execute_process(COMMAND \"${CMAKE_COMMAND}\" \"-DBIN=${folder}\" \"-DFILE=\${etc}/ZelkatEd.ini\"
        -P \"${src}/cmake/FirstSettings.cmake\" COMMAND_ERROR_IS_FATAL ANY)
      file(CREATE_LINK \"\${etc}/ZelkatEd.ini\" \"${staged}/ZelkatEd.ini\" SYMBOLIC)
      file(CREATE_LINK \"${to_template}\" \"${staged}/nuevo.txt\" SYMBOLIC)
      file(CREATE_LINK \"${to_program}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${L_START}\" SYMBOLIC)
    " ${only})
  else()
    install(FILES ${src}/resources/nuevo.txt DESTINATION ${L_FOLDER} ${only})
    install(CODE "
      execute_process(COMMAND \"${CMAKE_COMMAND}\" \"-DBIN=${folder}\"
        -P \"${src}/cmake/FirstSettings.cmake\" COMMAND_ERROR_IS_FATAL ANY)
    " ${only})
  endif()

  install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications\")
    execute_process(COMMAND \"${CMAKE_COMMAND}\" \"-DTEMPLATE=${src}/resources/desktop/zelkated.desktop.in\"
      \"-DPROGRAM=\${CMAKE_INSTALL_PREFIX}/${L_START}\"
      \"-DOUT=\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/zelkated.desktop\"
      -P \"${src}/cmake/DesktopEntry.cmake\" COMMAND_ERROR_IS_FATAL ANY)
  " ${only})
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${src}/resources/desktop/icons/zelkated-${size}.png
      DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME zelkated.png ${only})
  endforeach()
  install(FILES ${src}/resources/desktop/zelkated.svg DESTINATION share/icons/hicolor/scalable/apps ${only})
  install(FILES ${src}/resources/desktop/zelkated-mime.xml
    DESTINATION share/mime/packages RENAME zelkated.xml ${only})
endfunction()
