#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Windows test program under a Wine prefix of its own whose display
# is at DPI dots per inch (Wine's LogPixels, as winecfg sets it), the
# program told to expect it through ACQ_TEST_DPI:
#   at_dpi.sh WINE_RUN DPI PREFIX PROGRAM.exe [ARGUMENTS...]
# The prefix is made on the first run and kept; its server ends with the run.
set -euo pipefail

if (($# < 4)); then
  echo "usage: at_dpi.sh WINE_RUN DPI PREFIX PROGRAM.exe [ARGUMENTS...]" >&2
  exit 2
fi
wine_run=$1
dpi=$2
export WINEPREFIX=$3
shift 3

"$wine_run" win64 --prepare
"$wine_run" win64 reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
  >/dev/null
# Read when a program starts: the prefix's server is started again with it.
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true

status=0
ACQ_TEST_DPI=$dpi "$wine_run" win64 "$@" || status=$?
wineserver -k >/dev/null 2>&1 || true
exit "$status"
