#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/bootstrap while another apt-get holds the package manager's lock:
# it waits for the lock, as long as ACQ_BOOTSTRAP_LOCK_WAIT says and no
# longer. apt-get, dpkg-query, locale and sudo are stand-ins: every package
# looks missing, and the stand-in apt-get takes its lock as the real one
# does, waiting for it as long as DPkg::Lock::Timeout says and failing at
# once without it.
#   bootstrap_lock_test.sh BOOTSTRAP
set -euo pipefail

bootstrap=$1
work=$(mktemp -d)
holder=""
cleanup() {
  [[ -z "$holder" ]] || kill "$holder" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

bin=$work/bin
lock=$work/lock
log=$work/apt-get.log
mkdir "$bin"
cat >"$bin/apt-get" <<EOF
#!/usr/bin/env bash
wait=()
for arg in "\$@"; do
  case \$arg in DPkg::Lock::Timeout=*) wait=(-w "\${arg#*=}") ;; esac
done
if ! flock "\${wait[@]:--n}" "$lock" true; then
  echo "E: Could not get lock $lock. It is held by process 1 (apt-get)" >&2
  exit 100
fi
echo "\$*" >>"$log"
EOF
printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"
printf '#!/bin/sh\necho fr_FR.utf8\n' >"$bin/locale"
printf '#!/bin/sh\nexec "$@"\n' >"$bin/sudo"
chmod +x "$bin"/*

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Another apt-get holds the lock for `seconds` (the sleep holds it).
hold_lock() {
  (exec 9>"$lock" && flock 9 && exec sleep "$1") &
  holder=$!
  until ! flock -n "$lock" true; do sleep 0.05; done
}

run_bootstrap() {
  env -u ACQ_BOOTSTRAP_WINDOWS PATH="$bin:$PATH" ACQ_BOOTSTRAP_LOCK_WAIT="$1" "$bootstrap"
}

# Released within the wait: bootstrap goes on and installs.
hold_lock 2
run_bootstrap 60 >"$work/out" 2>&1 || fail "bootstrap did not wait for the lock: $(cat "$work/out")"
grep -q ' update ' "$log" || fail "no apt-get update"
grep -q ' install ' "$log" || fail "no apt-get install"

# Held longer than the wait: bootstrap gives up, before the lock is free.
rm -f "$log"
hold_lock 30
if run_bootstrap 1 >"$work/out" 2>&1; then
  fail "bootstrap went on while the lock was held"
fi
kill -0 "$holder" 2>/dev/null || fail "bootstrap waited longer than it was told"
grep -q 'Could not get lock' "$work/out" || fail "apt-get's message was not shown: $(cat "$work/out")"
[[ ! -e "$log" ]] || fail "apt-get ran while the lock was held: $(cat "$log")"

echo "bootstrap waits for the package manager's lock, within its bound"
