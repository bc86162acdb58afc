# SPDX-License-Identifier: MIT
# Cross-build for Windows with Debian's MinGW-w64 (POSIX threads). The
# toolchain file of each architecture sets ACQ_MINGW_TRIPLET and
# ACQ_MINGW_WINE, then includes this one.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${ACQ_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ACQ_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ACQ_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ACQ_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The program's texts are single-byte characters in the ANSI code page of the
# French Windows (1252), as the files, the command line and the console of
# such a system hold them; the sources are UTF-8.
set(CMAKE_C_FLAGS_INIT "-finput-charset=UTF-8 -fexec-charset=CP1252")
set(CMAKE_CXX_FLAGS_INIT "-finput-charset=UTF-8 -fexec-charset=CP1252")
# Programs and the driver library carry their runtime: nothing to copy beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
# Tests and test discovery run the programs under Wine (cmake/wine-run).
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run;${ACQ_MINGW_WINE}")
