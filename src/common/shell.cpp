// SPDX-License-Identifier: MIT
#include "common/shell.hpp"

#include "common/errors.hpp"
#include "common/stderr_shell.hpp"

namespace acq {
namespace {

// Used until a window or a runner installs its own.
StderrShell g_default_shell(0);
// Not owned: whoever installs a shell keeps it alive until another takes its place.
Shell* g_shell = &g_default_shell;

}  // namespace

Shell* SetShell(Shell* shell) noexcept {
  Shell* previous = g_shell;
  // A null pointer brings the default back, so g_shell can be used without a test everywhere
  // below.
  g_shell = shell != nullptr ? shell : &g_default_shell;
  return previous;
}

Shell& CurrentShell() { return *g_shell; }

void ShowErrorBox(const std::string& text) { g_shell->ErrorBox(text); }
void ShowInformationBox(const std::string& text) { g_shell->InformationBox(text); }
void ShowNotice(const std::string& text) { g_shell->NoticeBox(text); }

std::string ExceptionBoxText(const std::string& message) {
  // The box shows a C string: a zero byte in the message ends what is seen.
  std::string text = message + ".";
  // With no zero byte, find gives npos and the whole text is kept.
  return text.substr(0, text.find('\0'));
}

std::string ExceptionBoxText(const std::exception& error) {
  // Message() keeps the bytes after a zero, what() loses them: "ab", a zero, then "c" is shown as
  // "ab", whereas going through what() would give "ab.".
  const auto* own = dynamic_cast<const Exception*>(&error);
  return ExceptionBoxText(own != nullptr ? own->Message() : std::string(error.what()));
}

void ShowExceptionBox(const std::exception& error) {
  g_shell->ExceptionBox(ExceptionBoxText(error));
}

void ShowProgramEndBoxes(const ProgramEnd& end) {
  for (const std::string& text : end.error_boxes) {
    ShowErrorBox(text);
  }
  if (end.close_failure) {
    // This text is shown as it stands, without the full stop that ExceptionBoxText adds.
    g_shell->ExceptionBox(*end.close_failure);
  }
}

void EndProgram(const ProgramEnd& end) {
  ShowProgramEndBoxes(end);
  g_shell->Stop();
}

void RunHandler(const std::function<void()>& handler) noexcept {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowExceptionBox(error);
  } catch (...) {
    g_shell->ExceptionBox(ExceptionBoxText("Erreur inattendue"));
  }
}

}  // namespace acq
