#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program's layers, checked on its sources:
#  1. Nothing under src/ui or src/runner reaches src/gpib/ through its
#     includes, directly or through another header: the windows and the
#     runner see the bus only through the transfer (src/acquisition).
#     A quoted include is looked for beside the file that names it, then
#     under src/; angle-bracket includes are the system's and not followed.
#  2. No mutable variable at namespace scope in src/gpib/: the bus is an
#     object the transfer owns, and nothing of it outlives a transfer in a
#     global. A grep, not a compiler: in these sources namespace members
#     start at the first column, so a first-column line that declares a name
#     (a type, then a name, then "=", "{" or ";", with no parenthesis before)
#     and that is not a constant (constexpr, const), a type, an alias or a
#     namespace is reported, as is a static variable inside a function that
#     is not const. A "const T*" pointer is itself mutable and is reported.
#   layering.sh SOURCE_FOLDER
set -euo pipefail

if (($# != 1)); then
  echo "usage: layering.sh SOURCE_FOLDER" >&2
  exit 2
fi
src=${1%/}
failed=0

# 1. The includes, followed from each file of the windows and the runner.
declare -A seen=()
# The quoted includes of a file, as paths that exist (bash alone: this runs
# for every header, and a process for each would be slow).
include_pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"'
includes_of() {
  local file=$1 line name
  while IFS= read -r line || [[ -n $line ]]; do
    [[ $line =~ $include_pattern ]] || continue
    name=${BASH_REMATCH[1]}
    if [[ -f "${file%/*}/$name" ]]; then
      echo "${file%/*}/$name"
    elif [[ -f "$src/$name" ]]; then
      echo "$src/$name"
    fi
  done < "$file"
}
gpib=$src/gpib
while IFS= read -r start; do
  # Breadth first, each header once per starting file; the chain is kept to
  # name the way in.
  declare -A via=()
  queue=("$start")
  via[${queue[0]}]=""
  while ((${#queue[@]} > 0)); do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    if [[ -z ${seen[$file]+x} ]]; then
      seen[$file]=$(includes_of "$file")
    fi
    for next in ${seen[$file]}; do
      [[ -n ${via[$next]+x} ]] && continue
      via[$next]=$file
      if [[ $next == "$gpib"/* ]]; then
        chain=${next#"$src/"}
        step=$file
        while [[ -n $step ]]; do
          chain="${step#"$src/"} -> $chain"
          step=${via[$step]}
        done
        echo "reaches src/gpib: $chain"
        failed=1
        continue
      fi
      queue+=("$next")
    done
  done
  unset via
done < <(find "$src/ui" "$src/runner" -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \) | sort)

# 2. Mutable state in src/gpib/.
not_a_variable='^(//|/\*|\*|#|namespace|}|using |typedef |struct |class |enum |union |template|extern "C"|friend |(inline |static )*(constexpr|const) )'
const_pointer='^(inline |static )*const [^=;{]*\*'
declaration='^[A-Za-z_][^()=;{]*[]A-Za-z0-9_>][[:space:]]*(=|\{|;)'
found=$(grep -rnE --include='*.cpp' --include='*.hpp' --include='*.h' "$declaration" "$src/gpib" |
          awk -v skip="$not_a_variable" -v pointer="$const_pointer" '{
            line = $0; sub(/^[^:]*:[^:]*:/, "", line)
            if (line !~ skip || (line ~ pointer && line !~ /\*[[:space:]]*const[[:space:]]/)) print
          }' || true)
statics=$(grep -rnE --include='*.cpp' --include='*.hpp' --include='*.h' \
            '^[[:space:]]+static[[:space:]]' "$src/gpib" |
          grep -vE 'static[[:space:]]+(inline[[:space:]]+)?(constexpr|const)[[:space:]]|\(' || true)
found=$(printf '%s\n%s\n' "$found" "$statics" | sed '/^$/d')
if [[ -n "$found" ]]; then
  echo "mutable state at namespace scope (or a static one) in $src/gpib:"
  echo "$found"
  failed=1
fi

if ((failed)); then
  exit 1
fi
echo "layers kept in $src"
