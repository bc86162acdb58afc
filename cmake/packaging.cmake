# SPDX-License-Identifier: MIT
# What a user installs, and the packages that carry it: a Debian package on
# Linux, a ZIP archive for each Windows build. Every file meant for a user is
# installed as the component `runtime` (here, and the desktop entry and icons
# in src/ui), and the packages hold that component alone: an install rule
# that names no component (a test library's, say) never reaches a user.
#
#   cpack --preset deb | windows-x64 | windows-x86    (scripts/package: all three)
#
# Included at the end of the top-level CMakeLists.txt, once every target exists.

include(GNUInstallDirs)

set(ACQ_INSTALL_COMPONENT runtime)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(WIN32)
  # One folder: the programs at its top, the simulated driver in a folder of
  # its own that no search of the loader reaches unless essai.cmd adds it.
  set(acq_program_dir .)
  set(acq_sim_dir simulateur)
  set(acq_doc_dir .)
else()
  # The simulated driver outside every folder the loader searches by itself.
  set(acq_program_dir ${CMAKE_INSTALL_BINDIR})
  set(acq_sim_dir lib/acq3091/sim)
  set(acq_doc_dir ${CMAKE_INSTALL_DOCDIR})
endif()

install(TARGETS acq3091-transfer RUNTIME DESTINATION ${acq_program_dir}
        COMPONENT ${ACQ_INSTALL_COMPONENT})
# The window and the viewer: Qt on Linux, Win32 on Windows, whichever this
# build makes.
foreach(program acq3091 acq3091-apercu)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${acq_program_dir}
            COMPONENT ${ACQ_INSTALL_COMPONENT})
  endif()
endforeach()
# The simulated driver, without the import library a Windows link makes.
install(TARGETS acq3091_sim
        RUNTIME DESTINATION ${acq_sim_dir} COMPONENT ${ACQ_INSTALL_COMPONENT}
        LIBRARY DESTINATION ${acq_sim_dir} COMPONENT ${ACQ_INSTALL_COMPONENT}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development EXCLUDE_FROM_ALL)

set(acq_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)

if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(ACQ_PACKAGE_ARCH x64)
    set(ACQ_ARCH_BITS 64)
    set(ACQ_DRIVER_DLL ni4882.dll)
  else()
    set(ACQ_PACKAGE_ARCH x86)
    set(ACQ_ARCH_BITS 32)
    set(ACQ_DRIVER_DLL GPIB-32.dll)
  endif()
  # The driver paragraph of the reader's archive.
  file(READ ${acq_packaging_dir}/windows/driver-${ACQ_PACKAGE_ARCH}.txt ACQ_DRIVER_TEXT)
  string(REGEX REPLACE "\n$" "" ACQ_DRIVER_TEXT "${ACQ_DRIVER_TEXT}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${acq_packaging_dir}/windows/driver-${ACQ_PACKAGE_ARCH}.txt)
  include(${CMAKE_CURRENT_LIST_DIR}/windows_text.cmake)
  acq_windows_text(${acq_packaging_dir}/windows/LISEZMOI.txt.in
                   ${CMAKE_BINARY_DIR}/packaging/LISEZMOI.txt)
  acq_windows_text(${acq_packaging_dir}/windows/essai.cmd ${CMAKE_BINARY_DIR}/packaging/essai.cmd)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/LISEZMOI.txt DESTINATION ${acq_doc_dir}
          COMPONENT ${ACQ_INSTALL_COMPONENT})
  install(FILES ${CMAKE_BINARY_DIR}/packaging/essai.cmd DESTINATION ${acq_sim_dir}
          COMPONENT ${ACQ_INSTALL_COMPONENT})
  # The programs carry MinGW-w64's start-up code and its threads library,
  # whose licences ask that their notices go with the programs.
  set(ACQ_MINGW_NOTICES /usr/share/doc/mingw-w64-common/copyright CACHE FILEPATH
      "The copyright notices of the MinGW-w64 run time linked into the programs")
  if(NOT EXISTS ${ACQ_MINGW_NOTICES})
    message(FATAL_ERROR "${ACQ_MINGW_NOTICES} is missing: the archives need MinGW-w64's notices")
  endif()
  install(FILES ${ACQ_MINGW_NOTICES} DESTINATION licences RENAME mingw-w64.txt
          COMPONENT ${ACQ_INSTALL_COMPONENT})
  # The program's own licence beside them, as a Windows text.
  acq_windows_text(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/packaging/acq3091.txt)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/acq3091.txt DESTINATION licences
          COMPONENT ${ACQ_INSTALL_COMPONENT})
else()
  # The launcher finds the simulator from its own place, wherever the
  # installation's prefix is.
  file(RELATIVE_PATH ACQ_SIM_FROM_PROGRAM /prefix/${acq_program_dir} /prefix/${acq_sim_dir})
  configure_file(${acq_packaging_dir}/acq3091-essai.in ${CMAKE_BINARY_DIR}/packaging/acq3091-essai
                 @ONLY)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/acq3091-essai DESTINATION ${acq_program_dir}
          COMPONENT ${ACQ_INSTALL_COMPONENT})
  # The menu's entries: the trial, and the viewer, which the menu offers for
  # text files (Open with) without being their default application.
  install(FILES ${acq_packaging_dir}/acq3091-essai.desktop ${acq_packaging_dir}/acq3091-apercu.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT ${ACQ_INSTALL_COMPONENT})

  # The licence in the machine-readable form Debian reads: LICENSE's terms
  # (from "Permission") indented by one blank, an empty line written " .".
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE ACQ_LICENSE_TEXT)
  string(FIND "${ACQ_LICENSE_TEXT}" "Permission" terms)
  string(SUBSTRING "${ACQ_LICENSE_TEXT}" ${terms} -1 ACQ_LICENSE_TEXT)
  string(REGEX REPLACE "\n+$" "" ACQ_LICENSE_TEXT "${ACQ_LICENSE_TEXT}")
  string(REGEX REPLACE "\n" "\n " ACQ_LICENSE_TEXT " ${ACQ_LICENSE_TEXT}")
  string(REGEX REPLACE "\n \n" "\n .\n" ACQ_LICENSE_TEXT "${ACQ_LICENSE_TEXT}")
  configure_file(${acq_packaging_dir}/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)

  # The README and the documents it links to, in the same places relative to
  # it, so that its links work where it is installed.
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/packaging/copyright
          DESTINATION ${acq_doc_dir} COMPONENT ${ACQ_INSTALL_COMPONENT})
  file(GLOB acq_docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md
       ${PROJECT_SOURCE_DIR}/docs/*.png ${PROJECT_SOURCE_DIR}/docs/*.svg)
  install(FILES ${acq_docs} DESTINATION ${acq_doc_dir}/docs COMPONENT ${ACQ_INSTALL_COMPONENT})
  install(FILES ${PROJECT_SOURCE_DIR}/sim/SCENARIOS.md DESTINATION ${acq_doc_dir}/sim
          COMPONENT ${ACQ_INSTALL_COMPONENT})

  # The manual pages and the changelog, compressed as Debian keeps them
  # (gzip -9, no name or time in the header), made by the build.
  file(STRINGS ${acq_packaging_dir}/changelog acq_changelog_top LIMIT_COUNT 1)
  if(NOT acq_changelog_top MATCHES "^acq3091 \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog: its first entry is not version ${PROJECT_VERSION}: "
                        "${acq_changelog_top}")
  endif()
  set(acq_compressed_dir ${CMAKE_BINARY_DIR}/packaging/compressed)
  configure_file(${acq_packaging_dir}/changelog ${acq_compressed_dir}/changelog COPYONLY)
  set(acq_compressed ${acq_compressed_dir}/changelog.gz)
  set(acq_man_pages acq3091 acq3091-transfer acq3091-essai acq3091-apercu)
  foreach(page IN LISTS acq_man_pages)
    configure_file(${acq_packaging_dir}/man/${page}.1 ${acq_compressed_dir}/${page}.1 @ONLY)
    list(APPEND acq_compressed ${acq_compressed_dir}/${page}.1.gz)
  endforeach()
  foreach(output IN LISTS acq_compressed)
    string(REGEX REPLACE "\\.gz$" "" input ${output})
    add_custom_command(OUTPUT ${output} COMMAND gzip -9nkf ${input} DEPENDS ${input} VERBATIM)
  endforeach()
  add_custom_target(acq3091_package_docs ALL DEPENDS ${acq_compressed})
  install(FILES ${acq_compressed_dir}/changelog.gz DESTINATION ${acq_doc_dir}
          COMPONENT ${ACQ_INSTALL_COMPONENT})
  list(TRANSFORM acq_man_pages REPLACE "(.+)" "${acq_compressed_dir}/\\1.1.gz")
  install(FILES ${acq_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT ${ACQ_INSTALL_COMPONENT})
endif()

set(CPACK_PACKAGE_NAME acq3091)
set(CPACK_PACKAGE_VENDOR acq3091)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Nicolet 3091 oscilloscope waveform transfer over GPIB")
set(ACQ_PACKAGE_MAINTAINER "acq3091 maintainers <maintainers@acq3091.invalid>" CACHE STRING
    "The maintainer named in the Debian package")
set(CPACK_PACKAGE_CONTACT ${ACQ_PACKAGE_MAINTAINER})
# The one component, installed on its own into a single package.
set(CPACK_COMPONENTS_ALL ${ACQ_INSTALL_COMPONENT})
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};${ACQ_INSTALL_COMPONENT};/")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME acq3091-${PROJECT_VERSION}-windows-${ACQ_PACKAGE_ARCH})
  # The archive's top is the program's folder.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The summary above is the first line; this is the rest.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "acq3091 reads the stored waveforms of a Nicolet 3091 digital storage
oscilloscope over the GPIB (IEEE-488) bus and writes them to a text file:
a window in French (acq3091) and the same transfer from the command line
(acq3091-transfer). It loads the linux-gpib user library, libgpib.so.0,
at each transfer. A viewer (acq3091-apercu) shows the picture of any
acquisition file and saves it as SVG.

A simulated oscilloscope comes with it: acq3091-essai starts the program
against it, to try it before the bus is set up.")
  # The libraries the programs link; the GPIB driver is loaded at run time.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Qt's own texts of the save dialog in French, read at run time.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS libgpib0)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

include(CPack)
