#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file of the project names its licence in its first lines.
#   licence_identifiers.sh PROJECT_FOLDER
set -euo pipefail

if (($# != 1)); then
  echo "usage: licence_identifiers.sh PROJECT_FOLDER" >&2
  exit 2
fi
cd "$1"

missing=$(find src sim tests bench cmake scripts \
  \( -name '*.cpp' -o -name '*.hpp' -o -name '*.c' -o -name '*.h' -o -name '*.cmake' \
     -o -name CMakeLists.txt -o -name '*.sh' -o -name '*.py' \) -type f -print0 |
  xargs -0 grep -L -m1 'SPDX-License-Identifier: MIT' || true)
if [[ -n $missing ]]; then
  echo "no SPDX-License-Identifier in:" >&2
  echo "$missing" >&2
  exit 1
fi
