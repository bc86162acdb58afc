# SPDX-License-Identifier: MIT
# acq_build PRESET [TARGET...]: configures the preset's build tree (cheap when
# it exists) and builds it, or only the targets named, on every core.
# Sourced by the scripts that build; ACQ_JOBS overrides the number of jobs.
ACQ_JOBS=${ACQ_JOBS:-$(nproc 2>/dev/null || echo 2)}

# The compiler cache keys objects by paths relative to the checkout, so that a
# second clone (CI's, a worktree) finds the objects the first one built.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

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
