#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program names files in UTF-16 on Windows: no call of the ANSI file and
# program-loading API is left in its sources, whether by its "A" name or by
# the bare name that means it in a build without UNICODE, nor a C run-time
# call that takes a narrow file name. Streams are opened by
# std::filesystem::path, which the Windows run time opens in UTF-16.
#   no_ansi_file_calls.sh SOURCE_FOLDER
set -euo pipefail

if (($# != 1)); then
  echo "usage: no_ansi_file_calls.sh SOURCE_FOLDER" >&2
  exit 2
fi
sources=$1

win32='CreateFile|CopyFile|MoveFile|MoveFileEx|DeleteFile|ReplaceFile|FindFirstFile|FindFirstFileEx'
win32+='|GetFileAttributes|GetFileAttributesEx|SetFileAttributes|CreateDirectory|RemoveDirectory'
win32+='|SetCurrentDirectory|GetCurrentDirectory|GetFullPathName|GetLongPathName|GetShortPathName'
win32+='|GetTempPath|GetTempFileName|SearchPath|LoadLibrary|LoadLibraryEx|GetModuleFileName'
win32+='|SetDllDirectory|AddDllDirectory|GetSaveFileName|GetOpenFileName|CreateProcess|ShellExecute'
win32+='|ShellExecuteEx'
pattern="\\b(($win32)A?|OPENFILENAMEA?|WIN32_FIND_DATAA?)\\b[[:space:]]*[(;&*]"
crt='\b(fopen|fopen_s|freopen|_open|_sopen|_sopen_s|_creat|_popen|_access|_mkdir|_chdir|_unlink)\b[[:space:]]*\('

found=$(grep -rnE --include='*.cpp' --include='*.hpp' --include='*.h' --include='*.c' \
          -e "$pattern" -e "$crt" "$sources" || true)
if [[ -n "$found" ]]; then
  echo "ANSI or narrow file calls in $sources (use the UTF-16 calls, ...W, or std::filesystem::path):"
  echo "$found"
  exit 1
fi
echo "no ANSI file call in $sources"
