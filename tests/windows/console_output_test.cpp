// SPDX-License-Identifier: MIT
// The runner's messages on Windows: a console is given them in UTF-16, so a
// French console (code page 850) shows its accents; a file or a pipe gets
// code page 1252 bytes with CR LF. The choice through a stand-in for the
// console, then the runner itself on a real console of its own and on a
// file.

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <vector>

#include "common/console_output.hpp"
#include "support/run_process.hpp"
#include "support/sim_scenario.hpp"
#include "support/test_paths.hpp"

namespace acq::test {
namespace {

class ConsoleDouble final : public MessageSink {
 public:
  ConsoleDouble(bool console, bool takes_text) : console_(console), takes_text_(takes_text) {}
  bool IsConsole() override { return console_; }
  bool WriteConsoleText(std::wstring_view text) override {
    if (takes_text_) shown += text;
    return takes_text_;
  }
  void WriteBytes(std::string_view bytes) override { written += bytes; }

  std::wstring shown;
  std::string written;

 private:
  bool console_;
  bool takes_text_;
};

// The program's texts are code page 1252, which the sources are compiled in.
const std::string kMessage = "R\xe9glage \x9c\x80 \xe0 d\xe9""faut : 'x'\n";
const std::wstring kShown = L"R\u00e9glage \u0153\u20ac \u00e0 d\u00e9faut : 'x'\n";

TEST(ConsoleOutput, ConsoleGetsUtf16AndAnythingElseTheBytes) {
  struct Row {
    const char* name;
    bool console;
    bool takes_text;
    std::wstring shown;
    std::string written;
  };
  const Row rows[] = {
      {"Console", true, true, kShown, ""},
      {"FileOrPipe", false, true, L"", kMessage},
      {"ConsoleRefusingText", true, false, L"", kMessage},
  };
  for (const Row& row : rows) {
    ConsoleDouble sink(row.console, row.takes_text);
    WriteMessage(sink, kMessage);
    EXPECT_TRUE(sink.shown == row.shown) << row.name;
    EXPECT_EQ(sink.written, row.written) << row.name;
  }
}

TEST(ConsoleOutput, EveryByteOfTheCodePageHasItsCharacter) {
  std::string all;
  for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
  ConsoleDouble sink(true, true);
  WriteMessage(sink, all);
  ASSERT_EQ(sink.shown.size(), all.size());  // one character for each byte
  EXPECT_EQ(sink.shown[0x80 - 1], L'\u20ac');
  EXPECT_EQ(sink.shown[0xe9 - 1], L'\u00e9');
  EXPECT_EQ(sink.shown[0xff - 1], L'\u00ff');
}

// The runner refusing a bus setting: the usage error names "Réglage".
const std::string kBuild = ACQ_TEST_BUILD_DIR;
const std::vector<std::wstring> kRefusedBus = {L"--bus", L"nulle part", L"out.txt"};
const std::wstring kRefusalShown = L"acq3091-transfer : R\u00e9glage du bus incorrect (--bus) : 'nulle part'";

std::wstring Runner() {
  std::wstring path(kBuild.begin(), kBuild.end());
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path + L"\\acq3091-transfer.exe";
}

// A console of this process's own, with a French console's code page, for
// the runner to write on; its screen read back.
class OwnConsole {
 public:
  OwnConsole() {
    FreeConsole();
    if (!AllocConsole()) return;
    previous_code_page_ = GetConsoleOutputCP();
    SetConsoleOutputCP(850);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    screen_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          &inherit, OPEN_EXISTING, 0, nullptr);
  }
  ~OwnConsole() {
    if (screen_ != INVALID_HANDLE_VALUE) CloseHandle(screen_);
    FreeConsole();
  }
  HANDLE screen() const { return screen_; }
  UINT code_page() const { return GetConsoleOutputCP(); }

  // Each line of the screen, blanks at its end taken off; empty ones left out.
  std::vector<std::wstring> Lines() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    std::vector<std::wstring> lines;
    if (!GetConsoleScreenBufferInfo(screen_, &info)) return lines;
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
      std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
      DWORD read = 0;
      ReadConsoleOutputCharacterW(screen_, line.data(), static_cast<DWORD>(line.size()), COORD{0, row}, &read);
      line.resize(read);
      line.erase(line.find_last_not_of(L' ') + 1);
      if (!line.empty()) lines.push_back(line);
    }
    return lines;
  }

 private:
  HANDLE screen_ = INVALID_HANDLE_VALUE;
  UINT previous_code_page_ = 0;
};

// Wine's console happens to show the run time's code page 1252 bytes right
// under code page 850 too, so only the stand-in above tells which call
// wrote; this shows what the user sees.
TEST(RunnerMessages, AConsoleShowsTheAccentsWhateverItsCodePage) {
  ScratchFolder folder;
  OwnConsole console;
  ASSERT_NE(console.screen(), INVALID_HANDLE_VALUE) << "no console could be had";
  ASSERT_EQ(console.code_page(), 850u);
  const ProcessResult result = RunProcessWide(folder.Path().native(), Runner(), kRefusedBus, {},
                                              std::chrono::seconds(60), console.screen());
  EXPECT_EQ(result.status, 2);
  const std::vector<std::wstring> lines = console.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines[0] == kRefusalShown) << "the first line is not the refusal";
  // The usage that follows, with its accents too.
  bool usage_shown = false;
  for (const std::wstring& line : lines) {
    usage_shown = usage_shown || line.find(L"s\u00e9parateur des champs") != std::wstring::npos;
  }
  EXPECT_TRUE(usage_shown);
}

TEST(RunnerMessages, AFileGetsCodePage1252WithCrLf) {
  ScratchFolder folder;
  const ProcessResult result = RunProcessWide(folder.Path().native(), Runner(), kRefusedBus);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1),
            "acq3091-transfer : R\xe9glage du bus incorrect (--bus) : 'nulle part'\r\n");
  EXPECT_NE(result.err.find("les \xe9" "crit dans FICHIER.\r\n"), std::string::npos);
}

}  // namespace
}  // namespace acq::test
