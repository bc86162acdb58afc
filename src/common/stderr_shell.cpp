// SPDX-License-Identifier: MIT
#include "common/stderr_shell.hpp"

#include <cstdio>
#include <cstdlib>

#include "common/console_output.hpp"

namespace acq {
namespace {

// Writes each box as one line on standard error and ends the process on Stop. The four box methods
// only choose a caption; PrintBox joins it to the text and adds the closing line feed. The text
// passes through OneLine first, so no line end inside it can break the line in two.
void PrintBox(const char* caption, const std::string& text) {
  WriteMessage(StandardStream::kError, caption + (": " + OneLine(text)) + "\n");
}

}  // namespace

std::string OneLine(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      line += "\\\\";
    } else if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else if (c == '\t') {
      line += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      // Four characters and the terminating zero: byte 0x1B gives \x1B.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      line += escape;
    } else {
      line += c;
    }
  }
  return line;
}

void StderrShell::ErrorBox(const std::string& text) { PrintBox("Erreur", text); }
void StderrShell::InformationBox(const std::string& text) { PrintBox("Information", text); }
void StderrShell::NoticeBox(const std::string& text) { PrintBox(kApplicationTitle, text); }
void StderrShell::ExceptionBox(const std::string& text) { PrintBox(kApplicationTitle, text); }

void StderrShell::Stop() {
  // _Exit runs no destructors or exit handlers, so buffered output has to go out before it.
  std::fflush(nullptr);
  std::_Exit(stop_status_);
}

}  // namespace acq
