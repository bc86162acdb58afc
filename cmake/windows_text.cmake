# SPDX-License-Identifier: MIT
# acq_windows_text(source output): a text of the Windows archives, written in
# UTF-8 with LF line ends, as Windows' own tools read it: code page 1252 (the
# ANSI code page of a French Windows) and CR LF. @VARIABLES@ are replaced;
# a character that code page lacks fails the configuration.

find_program(ACQ_ICONV iconv REQUIRED)

function(acq_windows_text source output)
  file(READ ${source} text)
  string(CONFIGURE "${text}" text @ONLY)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${output}.utf8 "${text}")
  execute_process(COMMAND ${ACQ_ICONV} -f UTF-8 -t CP1252 -o ${output} ${output}.utf8
                  RESULT_VARIABLE status ERROR_VARIABLE message)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${source}: not representable in code page 1252: ${message}")
  endif()
  file(REMOVE ${output}.utf8)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()
