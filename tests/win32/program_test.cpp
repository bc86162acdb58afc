// SPDX-License-Identifier: MIT
// acq3091.exe itself, run as a child on this test's desktop: its resources,
// the end of the program after a GPIB failure's four boxes, and the exit
// code of a plain close.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "common/shell.hpp"
#include "gpib/gpib_failure.hpp"
#include "support/run_process.hpp"
#include "window_driver.hpp"
#include "support/test_paths.hpp"

namespace acq::test {
namespace {

const std::string kProgramPath = std::string(ACQ_TEST_BUILD_DIR) + "/acq3091.exe";
const char* const kProgram = kProgramPath.c_str();

// The program started with the simulated oscilloscope's `settings`, its
// windows on this process's desktop.
class ChildProgram {
 public:
  // With `arguments`, it is started as from the desktop: no standard
  // handles, no console.
  explicit ChildProgram(const std::string& settings, const std::string& arguments = "") {
    _putenv_s("ACQ3091_SIM", settings.c_str());
    std::string desktop = OwnDesktopName();
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.lpDesktop = desktop.data();
    std::string command = std::string("\"") + kProgram + "\"";
    DWORD flags = 0;
    if (!arguments.empty()) {
      command += " " + arguments;
      startup.dwFlags = STARTF_USESTDHANDLES;  // all three null
      flags = DETACHED_PROCESS;
    }
    started_ = CreateProcessA(kProgram, command.data(), nullptr, nullptr, FALSE, flags, nullptr,
                              nullptr, &startup, &process_);
    _putenv_s("ACQ3091_SIM", "");
  }
  ~ChildProgram() {
    if (started_) {
      if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.hProcess, 99);
      }
      CloseHandle(process_.hThread);
      CloseHandle(process_.hProcess);
    }
  }
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  bool started() const { return started_ != FALSE; }

  // Its main window, once shown.
  HWND MainWindow(DWORD timeout_ms = 20000) {
    return Poll([&]() -> HWND {
      HWND window = FindWindowA(win32::MainWindow::kClassName, nullptr);
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      return window != nullptr && owner == process_.dwProcessId && IsWindowVisible(window) ? window : nullptr;
    }, timeout_ms);
  }
  // Its next dialog ("#32770") other than `not_this`.
  HWND Dialog(HWND not_this = nullptr, DWORD timeout_ms = 20000) {
    return Poll([&]() -> HWND {
      HWND dialog = FindDialog(process_.dwProcessId);
      return dialog != not_this ? dialog : nullptr;
    }, timeout_ms);
  }
  // The exit code once it has ended; -1 when it is still running.
  long ExitCode(DWORD timeout_ms = 20000) {
    if (WaitForSingleObject(process_.hProcess, timeout_ms) != WAIT_OBJECT_0) {
      return -1;
    }
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<long>(code);
  }

 private:
  template <typename Find>
  static HWND Poll(Find find, DWORD timeout_ms) {
    const DWORD start = GetTickCount();
    for (;;) {
      if (HWND found = find()) {
        return found;
      }
      if (GetTickCount() - start >= timeout_ms) {
        return nullptr;
      }
      Sleep(20);
    }
  }

  PROCESS_INFORMATION process_{};
  BOOL started_ = FALSE;
};

TEST(Program, GpibFailureShowsFourBoxesThenEndsWithExitCodeZero) {
  TempFolder folder;
  // The read of sample 10 of the first channel fails: status ERR TMO CMPL,
  // error EABO, no byte.
  ChildProgram program("read_error=1:10");
  ASSERT_TRUE(program.started());
  HWND window = program.MainWindow();
  ASSERT_NE(window, nullptr);
  HWND transfer = GetDlgItem(window, form::ControlId(form::Control::kTransferButton));
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(form::ControlId(form::Control::kTransferButton), BN_CLICKED),
               reinterpret_cast<LPARAM>(transfer));

  HWND dialog = program.Dialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_FALSE(IsMessageBox(dialog));
  const std::string file = folder.File("failed.txt");
  SendMessageA(NameField(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()));
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);

  std::vector<std::string> captions;
  std::vector<std::string> texts;
  HWND last = dialog;
  for (int box = 0; box < 4; ++box) {
    HWND shown = program.Dialog(last);
    ASSERT_NE(shown, nullptr) << "box " << box + 1;
    ASSERT_TRUE(IsMessageBox(shown));
    captions.push_back(TextOf(shown));
    texts.push_back(TextOf(GetDlgItem(shown, win32::kBoxTextId)));
    PostMessageA(shown, WM_COMMAND, IDOK, 0);
    last = shown;
  }
  EXPECT_EQ(program.ExitCode(), 0);

  EXPECT_EQ(captions, std::vector<std::string>(4, "Erreur"));
  const std::array<std::string, 4> expected = GpibFailureTexts("2-ibrd error", 0xC100, 6, 0);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(texts[i], win32::BoxLines(expected[i])) << i;
  }
}

TEST(Program, ClosedByItsFrameEndsWithExitCodeZero) {
  ChildProgram program("");
  ASSERT_TRUE(program.started());
  HWND window = program.MainWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(TextOf(window), form::kWindowCaption);
  PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(program.ExitCode(), 0);
}

// The command line, answered without the window: on the standard output or
// error that the one who started it gave (here files, as a redirection
// gives), with the exit code. A window that opened would keep it running.
TEST(Program, CommandLineIsAnsweredWithoutTheWindow) {
  struct Row {
    std::vector<std::string> args;
    int status;
    std::string out;  // its beginning, or "" for nothing
    std::string err;
  };
  const std::string usage = "usage : acq3091\n";
  const std::string other = "acq3091 : la fen\xEAtre ne prend pas d'autre argument\n";  // code page 1252
  const std::vector<Row> rows = {
      {{"--version"}, 0, std::string("acq3091 ") + ACQ_PROJECT_VERSION + "\n", ""},
      {{"--help"}, 0, usage, ""},
      {{"--bogus"}, 2, "", "acq3091 : option inconnue\n" + usage},
      {{"mesure.txt"}, 2, "", other + usage},
      {{"--version", "--help"}, 2, "", other + usage}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args.front());
    const ProcessResult result = RunProcessIn("", kProgram, row.args, {}, std::chrono::seconds(20));
    EXPECT_FALSE(result.timed_out) << "the window opened";
    EXPECT_EQ(result.status, row.status);
    EXPECT_EQ(result.out.substr(0, row.out.empty() ? std::string::npos : row.out.size()), row.out);
    EXPECT_EQ(result.err.substr(0, row.err.empty() ? std::string::npos : row.err.size()), row.err);
  }
}

// Started without standard output and without a console to attach to (as
// from the desktop), it shows the answer in a box.
TEST(Program, CommandLineWithoutAConsoleIsAnsweredInABox) {
  for (const auto& [arguments, exit_code, first_line] :
       {std::tuple<std::string, long, std::string>{"--version", 0,
                                                   std::string("acq3091 ") + ACQ_PROJECT_VERSION},
        {"--bogus", 2, "acq3091 : option inconnue"}}) {
    ChildProgram program("", arguments);
    ASSERT_TRUE(program.started());
    HWND box = program.Dialog();
    ASSERT_NE(box, nullptr) << arguments;
    ASSERT_TRUE(IsMessageBox(box));
    EXPECT_EQ(TextOf(box), kApplicationTitle);
    const std::string text = TextOf(GetDlgItem(box, win32::kBoxTextId));
    EXPECT_EQ(text.substr(0, text.find('\r')), first_line);
    EXPECT_EQ(program.MainWindow(0), nullptr) << "the window opened";
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(program.ExitCode(), exit_code);
  }
}

// The icon, the version of the project and the manifest for common controls 6.
TEST(Program, CarriesItsIconVersionAndManifest) {
  HMODULE program = LoadLibraryExA(kProgram, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr);
  for (int size : {16, 32, 48}) {
    HANDLE icon = LoadImageA(program, "MAINICON", IMAGE_ICON, size, size, 0);
    EXPECT_NE(icon, nullptr) << size;
    if (icon != nullptr) {
      ICONINFO info{};
      ASSERT_TRUE(GetIconInfo(static_cast<HICON>(icon), &info));
      BITMAP bitmap{};
      GetObjectA(info.hbmColor, sizeof(bitmap), &bitmap);
      EXPECT_EQ(bitmap.bmWidth, size);
      DeleteObject(info.hbmColor);
      DeleteObject(info.hbmMask);
      DestroyIcon(static_cast<HICON>(icon));
    }
  }
  HRSRC manifest = FindResourceA(program, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  ASSERT_NE(manifest, nullptr);
  const std::string text(static_cast<const char*>(LockResource(LoadResource(program, manifest))),
                         SizeofResource(program, manifest));
  EXPECT_NE(text.find("Microsoft.Windows.Common-Controls"), std::string::npos);
  EXPECT_NE(text.find("version=\"6.0.0.0\""), std::string::npos);
  FreeLibrary(program);

  DWORD ignored = 0;
  std::vector<char> data(GetFileVersionInfoSizeA(kProgram, &ignored));
  ASSERT_FALSE(data.empty());
  ASSERT_TRUE(GetFileVersionInfoA(kProgram, 0, static_cast<DWORD>(data.size()), data.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  const std::string version = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                              std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                              std::to_string(HIWORD(fixed->dwFileVersionLS));
  EXPECT_EQ(version, ACQ_PROJECT_VERSION);
  char* product_version = nullptr;
  ASSERT_TRUE(VerQueryValueA(data.data(), "\\StringFileInfo\\040C04E4\\ProductVersion",
                             reinterpret_cast<void**>(&product_version), &length));
  EXPECT_STREQ(product_version, ACQ_PROJECT_VERSION);
}

}  // namespace
}  // namespace acq::test
