# SPDX-License-Identifier: MIT
# The tests of the Windows cross-build, run under Wine by ctest through the
# toolchain's emulator (cmake/wine-run). Included by tests/CMakeLists.txt.

set(ACQ_WINDOWS_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR})

# GoogleTest from Debian's sources (package googletest), built with the cross
# compiler: there is no Windows build of it to find.
set(ACQ_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest's sources, built along with the Windows tests")
if(NOT EXISTS ${ACQ_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${ACQ_GOOGLETEST_SOURCE_DIR} "
                      "(ACQ_BOOTSTRAP_WINDOWS=1 scripts/bootstrap installs the package googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)  # Win32 threads, nothing to ship
add_subdirectory(${ACQ_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(target gtest gtest_main gmock gmock_main)
  target_compile_options(${target} PRIVATE -w)  # not our code
endforeach()

# Under Wine, drive Z: is the Linux root: the tests name the build's files by
# their Windows path, which still holds when a test moves to another drive's
# folder.
set(ACQ_WINE_ROOT_DRIVE "Z:" CACHE STRING "The Wine drive that maps the Linux root")
set(ACQ_TEST_BUILD_DIR_TEXT "${ACQ_WINE_ROOT_DRIVE}${CMAKE_BINARY_DIR}")
set(ACQ_TEST_SOURCE_DIR_TEXT "${ACQ_WINE_ROOT_DRIVE}${CMAKE_SOURCE_DIR}")

# The simulated oscilloscope's folder on PATH, where the program finds it by
# bare name; the C locale, so the decimal separator is a full stop unless a
# test asks for another. Its UTF-8 form: Wine gives the programs the same
# Windows locale as under C (code page 1252, a full stop), and stores file
# names in UTF-8, so that a name outside Latin-1 can be made.
set(ACQ_TEST_ENV
  "WINEPATH=${ACQ_TEST_BUILD_DIR_TEXT}/sim"
  "LC_ALL=C.UTF-8"
  "ACQ3091_SIM="
  "ACQ3091_BUS=")

# Standard output in binary mode: the test listing that ctest reads, and the
# boxes that death tests match, end their lines with LF alone.
add_library(acq_windows_test_main STATIC ${CMAKE_CURRENT_LIST_DIR}/test_main.cpp)
target_link_libraries(acq_windows_test_main PUBLIC GTest::gmock GTest::gtest)
set(ACQ_TEST_MAIN acq_windows_test_main)

# Shared tests that are about Linux alone; tests/windows has their Windows
# counterparts. A new shared test that calls what MinGW lacks goes here.
#  - the decimal separator from the POSIX locale;
#  - the headless runner's tests and its bad-input table: LD_LIBRARY_PATH,
#    the dynamic loader's messages, /bin/sh, errno paths, statfs;
#  - /dev/full, the errno mapping and ENAMETOOLONG;
#  - the binding's failures through LD_LIBRARY_PATH (runner_search_test
#    covers them on Windows);
#  - signals: the interruption by SIGTERM, SIGINT, SIGHUP, and the write
#    signals SIGPIPE, SIGXFSZ;
#  - the simulated Prologix controller and VXI-11 gateway, Linux programs
#    (compare_with_linux.sh and gateway_under_wine.sh run this build's runner
#    against them);
#  - the runner's settings file table (the Win32 window's test takes the same
#    table on Windows);
set(ACQ_WINDOWS_SKIP_unit_tests decimal_separator_test.cpp)
set(ACQ_WINDOWS_FILTER_unit_tests
  "FileTest.FullDisk*"
  "InOutError.MessagesAndErrnoMapping"
  "Paths/FileCreation.*/NameTooLong")
set(ACQ_WINDOWS_SKIP_e2e_tests
  runner_test.cpp bad_input_test.cpp runner_signals_test.cpp interruption_test.cpp
  adapter_line_test.cpp runner_bus_test.cpp picture_test.cpp lab_settings_test.cpp
  gateway_line_test.cpp)
set(ACQ_WINDOWS_FILTER_e2e_tests
  "Rows/FaultMatrix.ErrorPathReportsAndReleases/FullDisk"
  "Rows/BindingFailure.*")

# The Windows-only tests, the stranger's driver library they plant, and the
# byte-for-byte comparison with the Linux build's files.
macro(acq_add_windows_tests)
  # A driver library that is not the driver (windows/foreign_driver.cpp),
  # under the build's driver file name, in the build's folder "planted".
  add_library(acq_planted_gpib32 SHARED ${ACQ_WINDOWS_TESTS_DIR}/foreign_driver.cpp)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(planted_name ni4882)
  else()
    set(planted_name GPIB-32)
  endif()
  set_target_properties(acq_planted_gpib32 PROPERTIES
    PREFIX "" OUTPUT_NAME ${planted_name} SUFFIX ".dll"
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/planted)
  # stdcall names undecorated, as the real driver exports them.
  target_link_options(acq_planted_gpib32 PRIVATE -Wl,--kill-at)

  set(ACQ_WINDOWS_SKIP_windows_tests foreign_driver.cpp test_main.cpp)
  set(ACQ_WINDOWS_FILTER_windows_tests "WindowsLocale.*")  # run below, once per locale
  acq_add_gtest(windows_tests windows)
  add_dependencies(windows_tests
    acq3091-transfer acq3091-apercu acq3091_sim acq3091_sim_noibwait acq_planted_gpib32)
  # The decimal separator, once for each locale that Wine starts the
  # program in.
  foreach(row "C|." "fr_FR.UTF-8|,")
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 locale)
    list(GET row 1 separator)
    set(name "WindowsLocale.GivesTheDecimalSeparator/${locale}")
    add_test(NAME ${name}
      COMMAND windows_tests --gtest_filter=WindowsLocale.GivesTheDecimalSeparator)
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "WINEPATH=${ACQ_TEST_BUILD_DIR_TEXT}/sim;LC_ALL=${locale};ACQ_TEST_DECIMAL_SEPARATOR=${separator}"
      SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
      # Wine writes the locale a program starts in into the prefix's user
      # settings, which every other Windows program of the tests then reads:
      # nothing else may run meanwhile.
      RUN_SERIAL TRUE)
  endforeach()

  # The Linux build, the default preset's, whose files the Windows ones
  # must equal.
  set(ACQ_LINUX_BUILD_DIR ${CMAKE_SOURCE_DIR}/build CACHE PATH
      "The Linux build whose files the Windows runner's must equal")

  # The window, driven in-process under Wine's null display driver, and the
  # program itself run as a child for the paths that end it. Its whole
  # transfer must write the Linux runner's bytes for the same scenario.
  add_test(NAME window_linux_reference
    COMMAND bash ${ACQ_WINDOWS_TESTS_DIR}/linux_reference.sh
            ${ACQ_LINUX_BUILD_DIR} ${CMAKE_BINARY_DIR}/window-reference)
  set_tests_properties(window_linux_reference PROPERTIES FIXTURES_SETUP window_reference)
  # Whole transfers through the window are slow under Wine (a paint per sample).
  set(ACQ_TEST_PROPERTIES_window_tests FIXTURES_REQUIRED window_reference)
  set(ACQ_CASE_TIMEOUT_window_tests 300)
  acq_add_gtest(window_tests win32)
  target_sources(window_tests PRIVATE ${ACQ_WIN32_MANIFEST_RC})
  target_link_libraries(window_tests PRIVATE acq3091_win32 version)
  target_include_directories(window_tests PRIVATE ${PROJECT_SOURCE_DIR}/src/ui/win32)
  # On the one source that reads it: the other objects keep no path of the
  # build (a compiler cache then serves them to any clone).
  set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/win32/transfer_test.cpp PROPERTIES
    COMPILE_DEFINITIONS "ACQ_WINDOW_REFERENCE=\"${ACQ_TEST_BUILD_DIR_TEXT}/window-reference\"")
  add_dependencies(window_tests acq3091 acq3091_sim)

  # The window, its boxes and the save dialog's place on a display at 150 %
  # and 200 %: each in a Wine prefix of its own at that dpi.
  foreach(dpi 144 192)
    add_test(NAME window_at_${dpi}_dpi
      COMMAND bash ${ACQ_WINDOWS_TESTS_DIR}/at_dpi.sh ${PROJECT_SOURCE_DIR}/cmake/wine-run ${dpi}
              ${CMAKE_BINARY_DIR}/wineprefix-${dpi} $<TARGET_FILE:window_tests>
              "--gtest_filter=MainWindow.*:Boxes.*:WindowTransfer.TwoChannels*:-MainWindow.Progress*")
    set_tests_properties(window_at_${dpi}_dpi PROPERTIES
      ENVIRONMENT "WINEPATH=${ACQ_TEST_BUILD_DIR_TEXT}/sim"
      FIXTURES_REQUIRED window_reference TIMEOUT 900 COST 30)
  endforeach()

  # The programs carry their run time: system libraries only.
  add_test(NAME programs_import_system_libraries_only
    COMMAND bash ${ACQ_WINDOWS_TESTS_DIR}/system_imports.sh ${CMAKE_OBJDUMP}
            $<TARGET_FILE:acq3091> $<TARGET_FILE:acq3091-transfer> $<TARGET_FILE:acq3091-apercu>)

  # The same scenarios through the Linux runner and through this one under
  # Wine must give the same files.
  add_test(NAME windows_linux_same_bytes
    COMMAND bash ${ACQ_WINDOWS_TESTS_DIR}/compare_with_linux.sh
            ${ACQ_LINUX_BUILD_DIR} ${CMAKE_BINARY_DIR} ${CMAKE_CROSSCOMPILING_EMULATOR})
  # The longest of all: started first.
  set_tests_properties(windows_linux_same_bytes PROPERTIES
    ENVIRONMENT "${ACQ_TEST_ENV}" TIMEOUT 300 COST 60)

  # The Windows runner (Winsock) through the Linux build's simulated VXI-11
  # gateway: the Linux runner's files, standard error and exit codes.
  add_test(NAME windows_vxi11_gateway
    COMMAND bash ${ACQ_WINDOWS_TESTS_DIR}/gateway_under_wine.sh
            ${ACQ_LINUX_BUILD_DIR} ${CMAKE_BINARY_DIR} ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_tests_properties(windows_vxi11_gateway PROPERTIES
    ENVIRONMENT "${ACQ_TEST_ENV}" TIMEOUT 300)
endmacro()
