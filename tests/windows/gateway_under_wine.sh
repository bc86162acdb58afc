#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows runner under Wine (Winsock) through the Linux build's simulated
# VXI-11 gateway, against the Linux runner through the same gateway: for
# each row, the same file bytes, the same standard error and the same exit
# status. The system's error numbers differ between the two (Linux's errno,
# Winsock's codes): the Windows ones are read as their Linux counterparts;
# the Windows runner writes its messages in the ANSI code page (1252 under
# Wine), read here as UTF-8.
#   gateway_under_wine.sh LINUX_BUILD WINDOWS_BUILD EMULATOR...
set -uo pipefail

if (($# < 3)); then
  echo "usage: gateway_under_wine.sh LINUX_BUILD WINDOWS_BUILD EMULATOR..." >&2
  exit 2
fi
linux_build=$1
windows_build=$2
shift 2
emulator=("$@")

linux_runner=$linux_build/acq3091-transfer
windows_runner=$windows_build/acq3091-transfer.exe
gateway=$linux_build/sim/acq3091-vxi11-sim
for needed in "$linux_runner" "$gateway" "$windows_runner"; do
  if [[ ! -f "$needed" ]]; then
    echo "missing $needed: build the default and windows-x64 presets first" >&2
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/acq3091-gateway-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Runs RUNNER... through a fresh simulated gateway started with OPTIONS (its
# scenario SETTINGS), the setting followed by SUFFIX, into FILE; FILE.err
# gets its standard error (in ENCODING), FILE.status its exit status.
#   through_gateway FILE SETTINGS "OPTIONS" SUFFIX "RUNNER_ARGS" ENCODING RUNNER...
through_gateway() {
  local file=$1 settings=$2 options=$3 suffix=$4 runner_args=$5 encoding=$6
  shift 6
  local line setting port args
  read -r -a args <<<"$runner_args"
  if [[ $options == nobody ]]; then
    setting=vxi11:127.0.0.1
    port=1
  else
    coproc GATEWAY { ACQ3091_SIM=$settings exec "$gateway" $options --once --until-stdin-closes; }
    local pid=$GATEWAY_PID output=${GATEWAY[0]} input=${GATEWAY[1]}
    read -r line <&"$output"
    setting=${line%% *}
    port=${line##*=}
  fi
  ACQ3091_BUS= ACQ3091_VXI11_PORTMAPPER=$port "$@" --bus "$setting$suffix" "${args[@]}" "$file" \
    2>"$file.err"
  echo $? >"$file.status"
  if [[ $options != nobody ]]; then
    exec {input}>&- {output}<&-
    wait "$pid"
  fi
  iconv -f "$encoding" -t UTF-8 <"$file.err" | tr -d '\r' | sed -e 's/ibcntl = 10054$/ibcntl = 104/' \
    -e 's/ibcntl = 10061$/ibcntl = 111/' >"$file.err.unix"
}

# name | exit status | scenario | gateway options | setting suffix | runner options
rows=(
  "two-channels|0||||--two-channels"
  "raw-fragmented-short-unpadded|0|channels=10|--fragment 13 --read-chunk 4001 --bad-padding||--raw --two-channels --separator tabulation"
  "handshake-refused-twice|0|handshake_fail=2|||--separator virgule"
  "channel-digit-not-a-digit|1|channels=x|||"
  "link-locked|1||--link-error 11||"
  "unknown-device|1|||:inst0|"
  "read-aborted|1||--read-chunk 4000 --abort-after 10000||"
  "connection-dropped|1||--read-chunk 4000 --drop-after 10000||"
  "nobody-at-the-portmapper|1||nobody||"
)

failed=0
for row in "${rows[@]}"; do
  IFS='|' read -r name status settings options suffix runner_args <<<"$row"
  mkdir -p "$work/$name"
  cd "$work/$name" || exit 1
  LC_ALL=C through_gateway linux.txt "$settings" "$options" "$suffix" "$runner_args" UTF-8 \
    "$linux_runner"
  LC_ALL=C through_gateway windows.txt "$settings" "$options" "$suffix" "$runner_args" CP1252 \
    "${emulator[@]}" "$windows_runner"
  if [[ $(cat linux.txt.status) != "$status" || $(cat windows.txt.status) != "$status" ]]; then
    echo "FAIL $name: exit $(cat linux.txt.status) (Linux), $(cat windows.txt.status) (Windows), not $status"
    cat linux.txt.err windows.txt.err
    failed=1
  elif ! cmp -s linux.txt.err.unix windows.txt.err.unix; then
    echo "FAIL $name: standard error differs"
    diff linux.txt.err.unix windows.txt.err.unix
    failed=1
  elif [[ -f linux.txt ]] && ! cmp -s linux.txt windows.txt; then
    echo "FAIL $name: the files differ"
    cmp linux.txt windows.txt
    failed=1
  else
    echo "same $name: exit $(cat linux.txt.status), $(wc -l <linux.txt.err.unix) line(s) on standard error, $( [[ -f linux.txt ]] && wc -c <linux.txt || echo 0) bytes"
  fi
done
exit $failed
