// SPDX-License-Identifier: MIT
#include "ui/form/last_save_folder.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "common/settings_file.hpp"

namespace acq::form {
namespace {

// Keeps one folder between runs. RememberSaveFolder writes it as a keyed line, and LastSaveFolder
// reads the file back through FolderOfStateText. Both take the path from StateFilePath and give up
// when it is empty. Disk failures are not reported to the caller: reading then yields an empty
// path, and writing just returns.
constexpr std::string_view kFolderKey = "dossier=";

// The char8_t string makes the path read the bytes as UTF-8; plain char would be taken in the
// native narrow encoding, on Windows a code page.
std::filesystem::path Utf8Path(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8Text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

std::filesystem::path StateFilePath() {
#if defined(_WIN32)
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (local == nullptr || local[0] == L'\0') {
    return {};
  }
  const std::filesystem::path base = local;
#else
  const std::filesystem::path base = XdgBaseFolder("XDG_STATE_HOME", ".local/state");
  if (base.empty()) {
    return {};
  }
#endif
  return base / "acq3091" / "acq3091.state";
}

std::filesystem::path FolderOfStateText(std::string_view text) {
  std::filesystem::path folder;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without the npos test, end + 1 would wrap to 0 and a last line with no newline would be read
    // forever.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    // There is no early exit, so the last matching line wins.
    if (line.substr(0, kFolderKey.size()) == kFolderKey) {
      folder = Utf8Path(line.substr(kFolderKey.size()));
    }
  }
  return folder.is_absolute() ? folder : std::filesystem::path();
}

std::filesystem::path LastSaveFolder() {
  const std::filesystem::path state = StateFilePath();
  if (state.empty()) {
    return {};
  }
  // A file that cannot be opened reads as empty text, hence no folder.
  std::ifstream in(state, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::filesystem::path folder = FolderOfStateText(text);
  std::error_code error;
  return !folder.empty() && std::filesystem::is_directory(folder, error) ? folder
                                                                         : std::filesystem::path();
}

void RememberSaveFolder(const std::filesystem::path& file) {
  const std::filesystem::path state = StateFilePath();
  const std::filesystem::path folder = file.parent_path();
  if (state.empty() || !folder.is_absolute()) {
    return;
  }
  std::error_code error;
  std::filesystem::create_directories(state.parent_path(), error);
  // Written beside it, then put in its place: a run that stops half way
  // leaves the previous state whole.
  std::filesystem::path written = state;
  written += ".new";
  {
    std::ofstream out(written, std::ios::binary | std::ios::trunc);
    out << kFolderKey << Utf8Text(folder) << '\n';
    // A failed open or write leaves the stream in error too, so this one test covers them all.
    if (!out.flush()) {
      out.close();
      std::filesystem::remove(written, error);
      return;
    }
  }
  // The block above has closed the stream; Windows may refuse to rename a file still open.
  std::filesystem::rename(written, state, error);
  if (error) {
    std::filesystem::remove(written, error);
  }
}

}  // namespace acq::form
