// SPDX-License-Identifier: MIT
#pragma once
// The message boxes and the stop of the program, reached through a small seam
// so that the core runs the same under the window, the runner and the tests.

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace acq {

inline constexpr const char* kApplicationTitle = "Nicolet 3091";

// What the window layer (or the headless runner, or a test) provides.
class Shell {
 public:
  virtual ~Shell() = default;
  // Modal; return once the user has closed the box. Texts are 8-bit, in the
  // platform's encoding; a carriage return starts a new line.
  virtual void ErrorBox(const std::string& text) = 0;        // caption "Erreur", stop icon
  virtual void InformationBox(const std::string& text) = 0;  // caption "Information"
  virtual void NoticeBox(const std::string& text) = 0;       // caption "Nicolet 3091", no icon
  virtual void ExceptionBox(const std::string& text) = 0;    // caption "Nicolet 3091", stop icon
  // Ends the process at once (exit code 0 for the program). Never returns.
  [[noreturn]] virtual void Stop() = 0;
};

// Installs the shell used by the functions below; returns the previous one.
Shell* SetShell(Shell* shell) noexcept;
Shell& CurrentShell();

void ShowErrorBox(const std::string& text);
void ShowInformationBox(const std::string& text);
void ShowNotice(const std::string& text);
// Shows the exception's message followed by "." (always), cut at a zero byte
// as a C string would be.
void ShowExceptionBox(const std::exception& error);
std::string ExceptionBoxText(const std::string& message);
std::string ExceptionBoxText(const std::exception& error);

// What a fatal failure leaves for the top of the program to show before it
// ends: its error boxes, then the exception box of a file that could not be
// closed, if any. Whatever the failure held is given back by then.
struct ProgramEnd {
  std::vector<std::string> error_boxes;
  std::optional<std::string> close_failure;  // the exception box's text
};

// The boxes of `end`, one after the other.
void ShowProgramEndBoxes(const ProgramEnd& end);
// The boxes of `end`, then the shell's Stop. Never returns.
void EndProgram(const ProgramEnd& end);

// Runs an event handler: an exception that escapes it is shown in the
// exception box and the program goes on.
void RunHandler(const std::function<void()>& handler) noexcept;

}  // namespace acq
