// SPDX-License-Identifier: MIT
#include "command_line_output.hpp"

#include <windows.h>

#include "common/shell.hpp"
#include "common/wide_text.hpp"
#include "message_box.hpp"

namespace acq::win32 {
namespace {

// A console takes the text in UTF-16, whatever its own code page.
bool WriteToConsole(HANDLE console, const std::string& text) {
  DWORD mode = 0;
  // GetConsoleMode fails on a file or a pipe, which is how a redirected handle is told from a
  // console.
  if (!GetConsoleMode(console, &mode)) {
    return false;
  }
  const std::wstring wide = WideFromCodePage(text, CP_ACP);
  DWORD written = 0;
  return WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0;
}

bool WriteToHandle(HANDLE handle, const std::string& text) {
  // A window program started without redirection may have a null or unusable standard handle;
  // false sends the caller on to the next place.
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || GetFileType(handle) == FILE_TYPE_UNKNOWN) {
    return false;
  }
  // Anything but a console gets the bytes as they are, in the ANSI code page.
  if (WriteToConsole(handle, text)) {
    return true;
  }
  DWORD written = 0;
  return WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
}

}  // namespace

void PrintCommandLineAnswer(const std::string& text, bool error) {
  if (WriteToHandle(GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE), text)) {
    return;
  }
  // Fails when the parent has no console, which leaves the box.
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    // CONOUT$ names the attached console's screen whatever the standard handles point to.
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    const bool written = console != INVALID_HANDLE_VALUE && WriteToConsole(console, text);
    if (console != INVALID_HANDLE_VALUE) {
      CloseHandle(console);
    }
    // Detaches whether or not the write worked, so the box below never opens with the console
    // still attached.
    FreeConsole();
    if (written) {
      return;
    }
  }
  // The program's own box, whose label ends a line at each carriage return.
  std::string lines;
  // "a\nb" becomes "a\r\nb".
  for (const char c : text) {
    lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  ShowMessageBox(nullptr, kApplicationTitle, error ? BoxIcon::kStop : BoxIcon::kInformation, lines);
}

}  // namespace acq::win32
