# SPDX-License-Identifier: MIT
# as_root COMMAND...: runs COMMAND as root, directly when the caller is root,
# else through sudo. Sourced by the scripts that install Debian packages.
as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "${0##*/} : il faut être root ou disposer de sudo pour : $*" >&2
    exit 1
  fi
}
