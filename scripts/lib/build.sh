# SPDX-License-Identifier: MIT
# acq_build PRESET [TARGET...]: configures the preset's build tree (cheap when
# it exists) and builds it, or only the targets named, on every core.
# Sourced by the scripts that build; ACQ_JOBS overrides the number of jobs.
ACQ_JOBS=${ACQ_JOBS:-$(nproc 2>/dev/null || echo 2)}

acq_build() {
  local preset=$1
  shift
  cmake --preset "$preset" >/dev/null
  if (($#)); then
    cmake --build --preset "$preset" -j "$ACQ_JOBS" --target "$@"
  else
    cmake --build --preset "$preset" -j "$ACQ_JOBS"
  fi
}
