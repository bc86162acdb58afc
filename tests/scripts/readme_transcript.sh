#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the README's session transcripts (the ```sh blocks whose lines start
# with "$ ") against a build and the simulated oscilloscope: each command's
# output (standard output and error) must be the lines that follow it.
# "$PWD/build" in a command stands for the build folder, "$HOME" for a
# scratch folder.
#   readme_transcript.sh README.md BUILD_FOLDER
set -euo pipefail

if (($# != 2)); then
  echo "usage: readme_transcript.sh README.md BUILD_FOLDER" >&2
  exit 2
fi
readme=$1
build=$(cd "$2" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

commands=0
failures=0
status=0  # the previous command's exit status, for a command that shows "$?"
check() {  # the command just read and the lines expected after it
  local command=$1 expected=$2 actual
  command=${command//\$PWD\/build/$build}
  actual=$(cd "$scratch" && HOME="$scratch" LC_ALL=C.UTF-8 bash -c "(exit $status); $command" 2>&1) \
    && status=0 || status=$?
  commands=$((commands + 1))
  if [[ "$actual" != "$expected" ]]; then
    failures=$((failures + 1))
    printf 'README: $ %s\nexpected:\n%s\ngot:\n%s\n\n' "$1" "$expected" "$actual" >&2
  fi
}

in_block=0 command= expected=
while IFS= read -r line; do
  if [[ $line == '```sh' ]]; then in_block=1; command=; expected=; continue; fi
  ((in_block)) || continue
  if [[ $line == '```' || $line == '$ '* ]]; then
    [[ -n $command ]] && check "$command" "$expected"
    command= expected=
    if [[ $line == '```' ]]; then in_block=0; continue; fi
    command=${line#'$ '}
  elif [[ -n $command ]]; then
    expected+=${expected:+$'\n'}$line
  fi
done < "$readme"

echo "$commands command(s) of the README run, $failures different" >&2
((commands > 0 && failures == 0))
