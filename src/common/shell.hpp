#pragma once
// The message boxes and the stop of the program, reached through a small seam
// so that the core runs the same under the window, the runner and the tests.

#include <exception>
#include <functional>
#include <string>
#include <utility>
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

// Thrown by StopProgram: unwinds the running handler so that what it holds is
// released, and is turned into the shell's Stop where the handler was entered.
// Not a std::exception, so no ordinary handler catches it.
struct ProgramStop {};

// Ends the program (through ProgramStop and RunHandler). Never returns.
[[noreturn]] void StopProgram();

// A failure that ends the program: its error boxes, then what must be done
// before the stop (the instrument taken offline, the driver released). It is
// thrown where the failure is found and reported where it is caught, so that
// a command that holds the output file closes it before the first box
// appears. Not a std::exception, so no ordinary handler catches it.
class FatalReport {
 public:
  FatalReport(std::vector<std::string> error_boxes, std::function<void()> before_stop)
      : error_boxes_(std::move(error_boxes)), before_stop_(std::move(before_stop)) {}

  // The error boxes, one after the other.
  void ShowBoxes() const;
  // What comes before the stop, then StopProgram. Never returns.
  [[noreturn]] void Stop() const;

 private:
  std::vector<std::string> error_boxes_;
  std::function<void()> before_stop_;
};

// Runs an event handler: an exception that escapes it is shown in the
// exception box and the program goes on; a fatal report is shown and ends
// the process, as a stop does.
void RunHandler(const std::function<void()>& handler) noexcept;

}  // namespace acq
