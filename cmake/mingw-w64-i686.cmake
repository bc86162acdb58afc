# SPDX-License-Identifier: MIT
# Cross-build for 32-bit Windows. Running its programs needs a 32-bit Wine
# (wine32), which a 64-bit-only kernel lacks.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ACQ_MINGW_TRIPLET i686-w64-mingw32)
set(ACQ_MINGW_WINE win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
