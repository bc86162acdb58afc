#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Linux runner's file for the scenario that the Windows window test
# runs through the window: two channels, converted, the separator "&Point
# virgule". Writes OUT_DIR/two-channels.txt and, for the window test,
# OUT_DIR/two-channels.scenario with the simulator's settings.
#   linux_reference.sh LINUX_BUILD OUT_DIR
set -euo pipefail

if (($# != 2)); then
  echo "usage: linux_reference.sh LINUX_BUILD OUT_DIR" >&2
  exit 2
fi
linux_build=$1
out=$2
runner=$linux_build/acq3091-transfer
if [[ ! -x "$runner" || ! -f "$linux_build/sim/libgpib.so.0" ]]; then
  echo "missing $runner or its simulator: build the default preset first" >&2
  exit 1
fi

scenario='channels=10;params.1=0,0,0,-37,3,11,9,13;params.2=0,0,0,5,1,-2,2,4'
mkdir -p "$out"
rm -f "$out/two-channels.txt"
LC_ALL=C LD_LIBRARY_PATH=$linux_build/sim ACQ3091_SIM=$scenario \
  "$runner" --two-channels --separator point-virgule "$out/two-channels.txt"
printf '%s' "$scenario" >"$out/two-channels.scenario"
