#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A Windows program of the build imports system libraries only: it runs
# where it is copied, with nothing beside it but the GPIB driver, which it
# loads itself. Winsock (ws2_32) is a system library: the network controllers
# are reached through it.
#   system_imports.sh OBJDUMP PROGRAM.exe...
set -euo pipefail

if (($# < 2)); then
  echo "usage: system_imports.sh OBJDUMP PROGRAM.exe..." >&2
  exit 2
fi
objdump=$1
shift
system='^(kernel32|user32|gdi32|comctl32|comdlg32|advapi32|shell32|msvcrt|version|ws2_32)\.dll$'
failed=0
for program in "$@"; do
  imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
  if [[ -z "$imports" ]]; then
    echo "FAIL $program: no import table read"
    failed=1
    continue
  fi
  while read -r dll; do
    if ! [[ "${dll,,}" =~ $system ]]; then
      echo "FAIL $program imports $dll"
      failed=1
    fi
  done <<<"$imports"
  echo "$(basename "$program"): $(echo $imports)"
done
exit $failed
