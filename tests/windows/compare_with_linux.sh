#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The same transfers through the Linux runner (with build/sim/libgpib.so.0)
# and through the Windows runner under Wine (with the simulated driver
# library of its build, ni4882.dll or GPIB-32.dll): the files must
# be the same bytes, scenario by scenario. The Windows runner also reaches
# the Linux build's simulated Prologix controller over TCP, and its
# simulated AR488 on a pseudo-terminal that Wine shows as COM9: again the
# same bytes.
#   WINEPATH=WINDOWS_BUILD/sim compare_with_linux.sh LINUX_BUILD WINDOWS_BUILD EMULATOR...
# with WINEPATH as Wine names that folder (ctest gives it).
set -uo pipefail

if (($# < 3)) || [[ -z "${WINEPATH:-}" ]]; then
  echo "usage: WINEPATH=WINDOWS_BUILD/sim compare_with_linux.sh LINUX_BUILD WINDOWS_BUILD EMULATOR..." >&2
  exit 2
fi
linux_build=$1
windows_build=$2
shift 2
emulator=("$@")

linux_runner=$linux_build/acq3091-transfer
windows_runner=$windows_build/acq3091-transfer.exe
controller=$linux_build/sim/acq3091-prologix-sim
for needed in "$linux_runner" "$linux_build/sim/libgpib.so.0" "$controller" "$windows_runner"; do
  if [[ ! -f "$needed" ]]; then
    echo "missing $needed: build the default and windows-x64 presets first" >&2
    exit 1
  fi
done

if [[ ! -f "$windows_build/sim/ni4882.dll" && ! -f "$windows_build/sim/GPIB-32.dll" ]]; then
  echo "missing the simulated driver library in $windows_build/sim" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/acq3091-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
# Wine's COM9, where the simulated AR488's terminal is put.
com9=${WINEPREFIX:-$windows_build/wineprefix}/dosdevices/com9

# Runs the Windows runner through the simulated controller started with
# OPTIONS (its scenario SETTINGS), into FILE:
#   over_controller FILE SETTINGS "OPTIONS" RUNNER_ARGS...
over_controller() {
  local file=$1 settings=$2 options=$3
  shift 3
  local setting status
  coproc CONTROLLER { ACQ3091_SIM=$settings exec "$controller" $options --once --until-stdin-closes; }
  # Bash forgets a coprocess's descriptors once it has ended: keep them.
  local pid=$CONTROLLER_PID output=${CONTROLLER[0]} input=${CONTROLLER[1]}
  read -r setting <&"$output"
  if [[ $setting == prologix:serial:* ]]; then
    ln -sfn "${setting#prologix:serial:}" "$com9"
    setting=prologix:serial:COM9
  fi
  "${emulator[@]}" "$windows_runner" --bus "$setting" "$@" "$file" 2>"$file.err"
  status=$?
  exec {input}>&- {output}<&-
  wait "$pid"
  [[ $setting == *COM9 ]] && rm -f "$com9"
  return $status
}

# Compares linux.txt with FILE: same FILE DESCRIPTION STATUS
same() {
  local file=$1 description=$2 status=$3
  if [[ $status -ne 0 || -s $file.err ]]; then
    echo "FAIL $description: exit $status"
    cat "$file.err"
    failed=1
  elif ! cmp -s linux.txt "$file"; then
    echo "FAIL $description: the files differ"
    cmp linux.txt "$file"
    failed=1
  else
    echo "same $description"
  fi
}

# The Windows runner into files whose names the ANSI code page cannot hold,
# and into a path of more than 260 characters, from the folder where
# linux.txt was made with the same settings: each file must be linux.txt,
# under the very name given, and no other file may appear (Windows' best-fit
# mapping of an ANSI command line once wrote "Omega.txt" for "Ωmega.txt").
#   unicode_names LOCALE SETTINGS RUNNER_ARGS...
unicode_names() {
  local locale=$1 settings=$2
  shift 2
  local names=("Ωmega.txt" "été.txt" "日本.txt" "😀 émoji.txt")
  local long_folder long_file status name
  long_folder=unicode/$(printf 'd%.0s' {1..100})/$(printf 'é%.0s' {1..100})
  long_file=$long_folder/$(printf 'Ω%.0s' {1..96}).txt
  mkdir -p unicode "$long_folder"
  for name in "${names[@]}" "$long_file"; do
    local target=$name
    [[ $name == */* ]] || target=unicode/$name
    # The full path as Windows names it: Z: and the Linux path, "\" between the parts.
    local windows_path="Z:${PWD//\//\\}\\${target//\//\\}"
    LC_ALL=$locale ACQ3091_SIM=$settings \
      "${emulator[@]}" "$windows_runner" "$@" "$windows_path" 2>"$work/unicode.err"
    status=$?
    if [[ $status -ne 0 || -s $work/unicode.err ]]; then
      echo "FAIL the file \"$name\": exit $status"
      cat "$work/unicode.err"
      failed=1
    elif ! cmp -s linux.txt "$target"; then
      echo "FAIL the file \"$name\" differs from linux.txt"
      failed=1
    else
      echo "same in \"${name:0:40}\" ($(printf "%s" "$windows_path" | LC_ALL=C.UTF-8 wc -m) characters in all)"
    fi
  done
  local made
  made=$(find unicode -type f | LC_ALL=C sort)
  local expected
  expected=$(printf 'unicode/%s\n' "${names[@]}"; printf '%s\n' "$long_file")
  expected=$(LC_ALL=C sort <<<"$expected")
  if [[ "$made" != "$expected" ]]; then
    echo "FAIL the files made are not those named:"
    diff <(echo "$expected") <(echo "$made")
    failed=1
  fi
}

# name | locale | simulator scenario | runner options
scenarios=(
  "one-channel-converted|C|params.1=0,0,0,100,12,1,8,6|--separator virgule"
  "two-channels-raw|C||--raw --two-channels --separator tabulation"
  "two-channels-converted-comma|fr_FR.UTF-8|params.1=0,0,0,1234,9,-16,2,3;params.2=0,0,0,-50,4,20,7,13|--two-channels --separator virgule"
  "two-channels-reversed-converted|C|channels=10;params.1=0,0,0,-37,3,11,9,13;params.2=0,0,0,5,1,-2,2,4|--two-channels --separator point-virgule"
)

failed=0
for scenario in "${scenarios[@]}"; do
  IFS='|' read -r name locale settings options <<<"$scenario"
  read -r -a args <<<"$options"
  mkdir -p "$work/$name"
  cd "$work/$name" || exit 1

  LC_ALL=$locale LD_LIBRARY_PATH=$linux_build/sim ACQ3091_SIM=$settings \
    "$linux_runner" "${args[@]}" linux.txt 2>linux.err
  linux_status=$?
  LC_ALL=$locale ACQ3091_SIM=$settings \
    "${emulator[@]}" "$windows_runner" "${args[@]}" windows.txt 2>windows.err
  windows_status=$?

  if [[ $linux_status -ne 0 || $windows_status -ne 0 || -s linux.err || -s windows.err ]]; then
    echo "FAIL $name: exit $linux_status (Linux), $windows_status (Windows)"
    cat linux.err windows.err
    failed=1
  elif ! cmp -s linux.txt windows.txt; then
    echo "FAIL $name: the files differ ($(wc -c <linux.txt) and $(wc -c <windows.txt) bytes)"
    diff <(tr -d '\r' <linux.txt) <(tr -d '\r' <windows.txt) | head -n 20
    cmp linux.txt windows.txt
    failed=1
  else
    echo "same $name: $(wc -l <linux.txt) lines, $(wc -c <linux.txt) bytes"
  fi

  if [[ $name == two-channels-converted-comma ]]; then
    unicode_names "$locale" "$settings" "${args[@]}"
  fi

  LC_ALL=$locale over_controller prologix-tcp.txt "$settings" "--tcp 0" "${args[@]}"
  same prologix-tcp.txt "$name through the Prologix controller over TCP" $?
  LC_ALL=$locale over_controller ar488-com9.txt "$settings" "--pty --ar488" "${args[@]}"
  same ar488-com9.txt "$name through the AR488 controller on COM9" $?
done
exit $failed
