# SPDX-License-Identifier: MIT
# Cross-build for 64-bit Windows.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ACQ_MINGW_TRIPLET x86_64-w64-mingw32)
set(ACQ_MINGW_WINE win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
