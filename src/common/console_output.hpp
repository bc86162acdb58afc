// SPDX-License-Identifier: MIT
#pragma once
// The runner's messages on its standard streams. They are the program's
// texts: on Windows single bytes in code page 1252, the ANSI code page of a
// French Windows, in which the program is compiled. A console is given
// them through its UTF-16 call, so that it shows them right whatever its
// own code page (850 in a French cmd.exe); a file or a pipe gets them as
// bytes in code page 1252, lines ended by CR LF, always. Linux writes the
// bytes as they are.

#include <string_view>

namespace acq {

enum class StandardStream { kOutput, kError };

void WriteMessage(StandardStream stream, std::string_view text);

#if defined(_WIN32)

// Where a message goes, behind one face: the standard stream, or a test's
// stand-in for a console.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Whether the stream is a console (GetConsoleMode succeeds on its handle).
  virtual bool IsConsole() = 0;
  // The text written to the console (WriteConsoleW); false when nothing of
  // it could be.
  virtual bool WriteConsoleText(std::wstring_view text) = 0;
  // The bytes written through the C stream (LF becomes CR LF).
  virtual void WriteBytes(std::string_view bytes) = 0;
};

// `text` in code page 1252 to the console in UTF-16, or as bytes elsewhere
// and whenever the console takes none of it.
void WriteMessage(MessageSink& sink, std::string_view text);

#endif

}  // namespace acq
