# SPDX-License-Identifier: MIT
# One ctest test for each GoogleTest suite of a test program: the program
# runs once per suite (--gtest_filter=Suite.*), not once per test, where
# starting a process costs much: a Wine process (a second or more), a
# program under the sanitizers (a tenth of a second, 700 times). The
# suites are listed when ctest starts (the program's --gtest_list_tests,
# under the emulator if any), again only when the program changed. A
# failing test is named in its suite's output ("[  FAILED  ] Suite.Test").
#
# Included by tests/CMakeLists.txt at configure time, and by ctest through
# the file that acq_add_gtest_suites writes.

set(ACQ_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

# acq_add_gtest_suites(target TEST_LIST var [EXCLUDE filter] [CASE_TIMEOUT s])
# EXCLUDE: the tests left out, as a GoogleTest filter without its '-'.
# CASE_TIMEOUT: seconds allowed for each test of a suite (default 120);
# a suite's timeout is that times its number of tests, at most 900 s (a
# suite that hangs holds up the run no longer than that).
function(acq_add_gtest_suites target)
  cmake_parse_arguments(arg "" "TEST_LIST;EXCLUDE;CASE_TIMEOUT" "" ${ARGN})
  if(NOT arg_CASE_TIMEOUT)
    set(arg_CASE_TIMEOUT 120)
  endif()
  get_property(emulator TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  if(NOT emulator)
    set(emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(program "$<TARGET_FILE:${target}>")
  string(CONCAT content
    "if(EXISTS \"${program}\")\n"
    "  if(NOT EXISTS \"${tests_file}\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"${program}\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
    "    include(\"${ACQ_GTEST_SUITES_SCRIPT}\")\n"
    "    acq_write_gtest_suite_tests(\n"
    "      PROGRAM [==[${program}]==]\n"
    "      NAME [==[${target}]==]\n"
    "      EMULATOR [==[${emulator}]==]\n"
    "      WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]\n"
    "      EXCLUDE [==[${arg_EXCLUDE}]==]\n"
    "      CASE_TIMEOUT [==[${arg_CASE_TIMEOUT}]==]\n"
    "      TEST_LIST [==[${arg_TEST_LIST}]==]\n"
    "      OUTPUT [==[${tests_file}]==])\n"
    "  endif()\n"
    "  include(\"${tests_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT ${include_file} CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# Writes OUTPUT: a test named "NAME:Suite" for each suite that PROGRAM
# lists, and the list of their names in the variable TEST_LIST.
function(acq_write_gtest_suite_tests)
  cmake_parse_arguments(arg ""
    "PROGRAM;NAME;WORKING_DIRECTORY;EXCLUDE;CASE_TIMEOUT;TEST_LIST;OUTPUT" "EMULATOR" ${ARGN})
  set(exclude)
  if(arg_EXCLUDE)
    set(exclude "-${arg_EXCLUDE}")
  endif()
  # Now and then a Wine process fails to start at all: the listing is asked
  # for a second time before the run gives up.
  foreach(attempt 1 2)
    execute_process(
      COMMAND ${arg_EMULATOR} ${arg_PROGRAM} --gtest_list_tests "--gtest_filter=*${exclude}"
      WORKING_DIRECTORY ${arg_WORKING_DIRECTORY}
      TIMEOUT 120
      OUTPUT_VARIABLE listing
      ERROR_VARIABLE errors
      RESULT_VARIABLE result)
    if(result EQUAL 0)
      break()
    endif()
  endforeach()
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Could not list the tests of ${arg_PROGRAM} (${result}):\n"
                        "${listing}${errors}")
  endif()

  # "Suite.  # TypeParam = ..." opens a suite, "  Test  # GetParam() = ..."
  # is one of its tests.
  string(REPLACE ";" "" listing "${listing}")
  string(REPLACE "\r" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites)
  set(suite)
  foreach(line IN LISTS lines)
    if(line MATCHES "^  +[^ ]")
      if(suite)
        math(EXPR count_${suite_index} "${count_${suite_index}} + 1")
      endif()
    elseif(line MATCHES "^([^ ]+)\\.( +#.*)?$")
      set(suite ${CMAKE_MATCH_1})
      list(LENGTH suites suite_index)
      list(APPEND suites ${suite})
      set(count_${suite_index} 0)
    endif()
  endforeach()

  set(script)
  set(names)
  set(index 0)
  foreach(suite IN LISTS suites)
    set(name "${arg_NAME}:${suite}")
    math(EXPR timeout "${count_${index}} * ${arg_CASE_TIMEOUT}")
    if(timeout GREATER 900)
      set(timeout 900)
    endif()
    if(timeout LESS arg_CASE_TIMEOUT)
      set(timeout ${arg_CASE_TIMEOUT})
    endif()
    string(APPEND script
      "add_test([==[${name}]==] ${arg_EMULATOR} [==[${arg_PROGRAM}]==] "
      "[==[--gtest_filter=${suite}.*${exclude}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES "
      "WORKING_DIRECTORY [==[${arg_WORKING_DIRECTORY}]==] TIMEOUT ${timeout})\n")
    # A suite of one test is skipped when its test is; in a longer one a
    # skipped test is named in the output and the others still count.
    if(count_${index} EQUAL 1)
      string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES "
        "SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
    endif()
    list(APPEND names ${name})
    math(EXPR index "${index} + 1")
  endforeach()
  string(APPEND script "set(${arg_TEST_LIST} [==[${names}]==])\n")
  file(WRITE ${arg_OUTPUT} "${script}")
endfunction()
