// SPDX-License-Identifier: MIT
#pragma once
// Windows tests' files of any name and length: folders made, files read and
// trees removed through the system path form that takes paths longer than
// MAX_PATH (common/long_path.hpp), names in UTF-16.

#if defined(_WIN32)

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/long_path.hpp"

namespace acq::test {

// Names that the ANSI code page cannot hold, or not all of them.
inline const std::vector<std::wstring> kUnicodeNames = {L"Ωmega.txt", L"été.txt", L"日本.txt",
                                                        L"😀 émoji.txt"};

// A file more than 300 characters below `base`, in two folders of 100.
inline std::filesystem::path LongFileBelow(const std::filesystem::path& base) {
  return base / std::wstring(100, L'd') / std::wstring(100, L'é') / (std::wstring(100, L'Ω') + L".txt");
}

// The folders of `path`, made one by one.
inline void MakeFolders(const std::filesystem::path& path) {
  std::filesystem::path made;
  for (const std::filesystem::path& part : path) {
    made /= part;
    CreateDirectoryW(SystemPath(made).c_str(), nullptr);
  }
}

// The names in `folder`, sorted.
inline std::vector<std::wstring> NamesIn(const std::filesystem::path& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((SystemPath(folder) + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The file's bytes; "(cannot be opened)" when it cannot.
inline std::string BytesOf(const std::filesystem::path& path) {
  HANDLE file = CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(cannot be opened)";
  std::string bytes;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

// `path` and all it holds, removed.
inline void RemoveTree(const std::filesystem::path& path) {
  for (const std::wstring& name : NamesIn(path)) {
    const std::filesystem::path inner = path / name;
    if (GetFileAttributesW(SystemPath(inner).c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
      RemoveTree(inner);
    } else {
      DeleteFileW(SystemPath(inner).c_str());
    }
  }
  RemoveDirectoryW(SystemPath(path).c_str());
}

}  // namespace acq::test

#endif
