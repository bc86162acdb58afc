// SPDX-License-Identifier: MIT
#include "common/console_output.hpp"

#include <cstdio>

#if defined(_WIN32)
#include <windows.h>

#include <string>

#include "common/wide_text.hpp"
#endif

namespace acq {

#if defined(_WIN32)

namespace {

// Sends a message to a standard stream, on Windows through a sink that tells a console from a file
// or pipe. WriteMessage asks the sink which it is, tries UTF-16 on a console, and falls back to
// bytes through the C stream. Both routes end at the same stream, so the C stream is flushed
// around each write to keep the output in order.
class StandardSink final : public MessageSink {
 public:
  explicit StandardSink(StandardStream stream)
      : stream_(stream == StandardStream::kError ? stderr : stdout),
        handle_(GetStdHandle(stream == StandardStream::kError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE)) {}

  bool IsConsole() override {
    DWORD mode = 0;
    return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE && GetConsoleMode(handle_, &mode);
  }

  bool WriteConsoleText(std::wstring_view text) override {
    std::fflush(stream_);  // what the C stream holds comes first
    bool any = false;
    while (!text.empty()) {
      DWORD written = 0;
      const DWORD chunk = text.size() > 8192 ? 8192 : static_cast<DWORD>(text.size());
      // A call may take less than it was offered, so the loop advances by `written`; 10000 units
      // go out as 8192 then 1808 when each call takes its whole chunk. Stopping on zero avoids an
      // endless loop.
      if (!WriteConsoleW(handle_, text.data(), chunk, &written, nullptr) || written == 0) {
        break;
      }
      any = true;
      text.remove_prefix(written);
    }
    // True even after a partial write: false would make WriteMessage send the whole text again as
    // bytes.
    return any;
  }

  void WriteBytes(std::string_view bytes) override {
    std::fwrite(bytes.data(), 1, bytes.size(), stream_);
    std::fflush(stream_);
  }

 private:
  std::FILE* stream_;
  HANDLE handle_;
};

}  // namespace

void WriteMessage(MessageSink& sink, std::string_view text) {
  if (text.empty()) {
    return;
  }
  if (sink.IsConsole() && sink.WriteConsoleText(WideFromCodePage(text, kProgramCodePage))) {
    return;
  }
  sink.WriteBytes(text);
}

void WriteMessage(StandardStream stream, std::string_view text) {
  StandardSink sink(stream);
  WriteMessage(sink, text);
}

#else

void WriteMessage(StandardStream stream, std::string_view text) {
  std::FILE* to = stream == StandardStream::kError ? stderr : stdout;
  std::fwrite(text.data(), 1, text.size(), to);
  std::fflush(to);
}

#endif

}  // namespace acq
