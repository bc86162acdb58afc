// SPDX-License-Identifier: MIT
// Transfers through the window against the simulated oscilloscope: the whole
// two-channel transfer and its file, the save dialog, the progress bar, the
// wait cursor, the exception box and what is released after it, and a close
// asked while a transfer runs.

#include <gtest/gtest.h>


#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "gpib/gpib_driver.hpp"
#include "output/decimal_separator.hpp"
#include "ui/form/last_save_folder.hpp"
#include "ui/form/screen_position.hpp"
#include "preview_window.hpp"
#include "transfer_preview.hpp"
#include "window_driver.hpp"

namespace acq::test {
namespace {

using form::Control;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> LogLines(const std::string& path) {
  std::istringstream in(ReadFile(path));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// The simulated oscilloscope's settings for the transfers of this process,
// with its log in `log`. Through the C run time, whose copy of the
// environment the simulator reads.
void SetScenario(const std::string& settings, const std::string& log) {
  _putenv_s("ACQ3091_SIM", (settings + (settings.empty() ? "" : ";") + "log=" + log).c_str());
}

// Where two files part, for the failure's message.
std::string FirstDifference(const std::string& file, const std::string& expected) {
  std::size_t at = 0;
  while (at < file.size() && at < expected.size() && file[at] == expected[at]) {
    ++at;
  }
  const std::size_t line = expected.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t from = line == std::string::npos ? 0 : line + 1;
  return std::to_string(file.size()) + " bytes, the Linux runner's " + std::to_string(expected.size()) +
         "; from byte " + std::to_string(from) + ": \"" + file.substr(from, 60) + "\" instead of \"" +
         expected.substr(from, 60) + "\"";
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// What the progress bar went through while positions were set.
struct ProgressWatch {
  explicit ProgressWatch(HWND bar) : bar(bar) { SetWindowSubclass(bar, &ProgressWatch::Proc, 1, reinterpret_cast<DWORD_PTR>(this)); }
  ~ProgressWatch() { RemoveWindowSubclass(bar, &ProgressWatch::Proc, 1); }

  static LRESULT CALLBACK Proc(HWND bar, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                               DWORD_PTR data) {
    auto& watch = *reinterpret_cast<ProgressWatch*>(data);
    if (message == PBM_SETPOS) {
      if (++watch.sets == 1) {
        watch.maximum = static_cast<int>(SendMessageA(bar, PBM_GETRANGE, FALSE, 0));
      } else if (GetUpdateRect(bar, nullptr, FALSE)) {
        ++watch.undrawn_at_set;  // the position set before this one is not drawn yet
      }
      watch.hidden_at_set += IsWindowVisible(bar) ? 0 : 1;
      watch.arrow_at_set += GetCursor() == watch.hourglass ? 0 : 1;
      watch.last_position = static_cast<int>(wparam);
    } else if (message == WM_PAINT) {
      ++watch.paints;
    }
    return DefSubclassProc(bar, message, wparam, lparam);
  }

  HWND bar;
  HCURSOR hourglass = LoadCursor(nullptr, IDC_WAIT);
  int sets = 0;
  int undrawn_at_set = 0;
  int hidden_at_set = 0;
  int arrow_at_set = 0;
  int paints = 0;
  int last_position = 0;
  int maximum = 0;
};

class WindowTransfer : public testing::Test {
 protected:
  // Each test starts with no driver loaded, as the program does, also when
  // an earlier test of this process left one loaded.
  void SetUp() override { ReleaseEveryDriver(); }

 public:
  static void ReleaseEveryDriver() {
    while (HMODULE driver = GetModuleHandleA(kGpibLibraryFile)) {
      FreeLibrary(driver);
    }
  }

 protected:
  void TearDown() override { _putenv_s("ACQ3091_SIM", ""); }

  // Clicks "&Transfert" and runs the messages until the transfer has ended
  // and the script has done.
  bool Transfer(DialogScript& script) {
    app.Click(Control::kTransferButton);
    return app.PumpUntil([&] { return script.Finished() && !IsWindowVisible(progress()); }, 60000);
  }
  HWND progress() { return app.Control(Control::kProgressBar); }

  WindowApp app;
  TempFolder folder;
  std::string log = folder.File("sim.log");
};

TEST_F(WindowTransfer, TwoChannelsWriteTheLinuxRunnersBytes) {
  // The options of linux_reference.sh: two channels, converted, "&Point virgule".
  SetScenario(ReadFile(ACQ_WINDOW_REFERENCE "/two-channels.scenario"), log);
  SetDecimalSeparator('.');  // the reference's locale, C
  app.Click(Control::kSemicolonItem);
  app.Click(Control::kTwoChannelBox);
  app.PumpFor(30);

  // A file of that name is replaced without a question.
  std::ofstream(folder.File("two-channels.txt")) << "an older file";
  DialogScript script;
  RECT dialog_frame{};
  bool window_enabled_meanwhile = true;
  std::string filter_shown;
  // ".txt" comes by itself.
  script.ThenSave(folder.File("two-channels"), [&](HWND dialog) {
    dialog_frame = ScreenRect(dialog);
    window_enabled_meanwhile = IsWindowEnabled(app.handle()) != FALSE;
    filter_shown = TextOf(GetDlgItem(dialog, cmb1));
  });
  ProgressWatch watch(progress());
  ASSERT_TRUE(Transfer(script));

  const std::string file = ReadFile(folder.File("two-channels.txt"));
  const std::string linux_file = ReadFile(ACQ_WINDOW_REFERENCE "/two-channels.txt");
  ASSERT_FALSE(linux_file.empty());
  EXPECT_TRUE(file == linux_file) << FirstDifference(file, linux_file);
  EXPECT_TRUE(script.unexpected.empty());

  // The save dialog: a third of the way down the screen, across the middle,
  // the window disabled meanwhile, the one filter entry.
  const form::ScreenPosition placed = form::PositionOnScreen(
      GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), dialog_frame.right - dialog_frame.left,
      dialog_frame.bottom - dialog_frame.top, form::kSaveDialogTopDivisor);
  EXPECT_EQ(dialog_frame.left, placed.left);
  EXPECT_EQ(dialog_frame.top, placed.top);
  EXPECT_FALSE(window_enabled_meanwhile);
  EXPECT_EQ(filter_shown, "fichier texte");
  EXPECT_EQ(script.offered_names, std::vector<std::string>{""});

  // The progress bar, shown over 8000 positions, was given those that
  // change what it shows (at most one for each pixel of its width and its
  // ends), each drawn at once under the hourglass, then went back to 0 and
  // hid; the cursor came back.
  RECT bar{};
  GetClientRect(progress(), &bar);
  EXPECT_GE(watch.sets, 100);
  EXPECT_LE(watch.sets, bar.right + 3);
  EXPECT_EQ(watch.maximum, 8000);
  EXPECT_EQ(watch.undrawn_at_set, 0);
  EXPECT_EQ(watch.hidden_at_set, 0);
  EXPECT_EQ(watch.arrow_at_set, 0);
  EXPECT_GT(watch.paints, 0);
  EXPECT_EQ(watch.last_position, 0);
  EXPECT_FALSE(IsWindowVisible(progress()));
  EXPECT_NE(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
  EXPECT_TRUE(StartsWith(LogLines(log).back(), "ibonl ud=1 v=0"));
  EXPECT_EQ(app.Focus(), Control::kTransferButton);

  // The next dialog opens on the chosen file.
  DialogScript again;
  again.ThenSave("");
  ASSERT_TRUE(Transfer(again));
  ASSERT_EQ(again.offered_names.size(), 1u);
  EXPECT_NE(again.offered_names[0].find("two-channels.txt"), std::string::npos) << again.offered_names[0];
  EXPECT_TRUE(again.unexpected.empty());
}

// Names the ANSI code page cannot hold, typed in the save dialog: each file
// is the Linux runner's, under the very name typed. (Wine's own save dialog
// fails on a path longer than MAX_PATH typed in it: such a path comes from a
// stand-in for the dialog, below.)
TEST_F(WindowTransfer, AnyNameTheFileSystemTakes) {
  SetScenario(ReadFile(ACQ_WINDOW_REFERENCE "/two-channels.scenario"), log);
  SetDecimalSeparator('.');
  app.Click(Control::kSemicolonItem);
  app.Click(Control::kTwoChannelBox);
  app.PumpFor(30);
  const std::filesystem::path base(std::wstring(folder.path().begin(), folder.path().end()));
  std::vector<std::filesystem::path> files;
  for (const std::wstring& name : kUnicodeNames) {
    files.push_back(base / name);
  }
  const std::string linux_file = ReadFile(ACQ_WINDOW_REFERENCE "/two-channels.txt");
  ASSERT_FALSE(linux_file.empty());

  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.native().size());  // which name, by its length
    DialogScript script;
    script.ThenSave(file.native());
    ASSERT_TRUE(Transfer(script));
    EXPECT_TRUE(script.unexpected.empty());
    const std::string bytes = BytesOf(file);
    EXPECT_TRUE(bytes == linux_file) << FirstDifference(bytes, linux_file);
    EXPECT_TRUE(app.window().save_dialog().file_name == file);
  }
  std::vector<std::wstring> expected = kUnicodeNames;
  expected.push_back(L"sim.log");
  std::sort(expected.begin(), expected.end());
  EXPECT_TRUE(NamesIn(base) == expected);  // nothing under a look-alike name
}

// What the stand-in for the system's save dialog answers, and what it was
// asked.
struct DialogAnswer {
  std::wstring chosen;
  int asked = 0;
  DWORD buffer = 0;  // the characters that the request's name buffer takes
  DWORD flags = 0;
  bool owner_enabled = true;  // the window, while the dialog was open
};
DialogAnswer answer;

// Answers as the system's dialog does when the user confirms `chosen`: the
// full path in the name buffer, with the offsets of the name and of its
// extension; a buffer too small for it fails the dialog.
BOOL WINAPI AnswerChosenPath(OPENFILENAMEW* request) {
  ++answer.asked;
  answer.buffer = request->nMaxFile;
  answer.flags = request->Flags;
  answer.owner_enabled = IsWindowEnabled(request->hwndOwner) != FALSE;
  const std::wstring& chosen = answer.chosen;
  if (chosen.size() + 1 > request->nMaxFile) {
    return FALSE;
  }
  std::copy(chosen.begin(), chosen.end(), request->lpstrFile);
  request->lpstrFile[chosen.size()] = L'\0';
  const std::size_t name = chosen.rfind(L'\\') + 1;
  const std::size_t dot = chosen.rfind(L'.');
  request->nFileOffset = static_cast<WORD>(name);
  request->nFileExtension = static_cast<WORD>(dot == std::wstring::npos || dot < name ? 0 : dot + 1);
  return TRUE;
}

// A path of more than 300 characters, through folders that the test makes
// and whose names are outside ASCII. Wine's own save dialog copies the name
// into buffers of MAX_PATH characters, so the dialog's answer comes from a
// stand-in that answers as the system's does; the rest is the window's own:
// its request and name buffer, the file made and held against other writers
// under that name, its bytes, the name kept for the next dialog, and the
// preview that reads the file and names it.
TEST_F(WindowTransfer, PathLongerThanMaxPath) {
  const std::string scenario = ReadFile(ACQ_WINDOW_REFERENCE "/two-channels.scenario");
  SetScenario(scenario, log);
  SetDecimalSeparator('.');
  app.Click(Control::kSemicolonItem);
  app.Click(Control::kTwoChannelBox);
  app.PumpFor(30);
  const std::filesystem::path base(std::wstring(folder.path().begin(), folder.path().end()));

  // The same transfer under a short name, through the system's dialog.
  const std::filesystem::path short_file = base / L"court.txt";
  DialogScript short_script;
  short_script.ThenSave(short_file.native());
  ASSERT_TRUE(Transfer(short_script));
  const std::string short_bytes = BytesOf(short_file);
  const std::string linux_file = ReadFile(ACQ_WINDOW_REFERENCE "/two-channels.txt");
  ASSERT_FALSE(linux_file.empty());
  EXPECT_TRUE(short_bytes == linux_file) << FirstDifference(short_bytes, linux_file);

  const std::filesystem::path long_file = LongFileBelow(base / L"long");
  MakeFolders(long_file.parent_path());
  ASSERT_GT(long_file.native().size(), 300u);
  answer = DialogAnswer{long_file.native()};
  app.window().save_dialog().system_dialog = &AnswerChosenPath;
  const auto transfer_to_long_file = [&](DialogScript& script) {
    const int asked = answer.asked;
    app.Click(Control::kTransferButton);
    return app.PumpUntil(
        [&] { return answer.asked > asked && script.Finished() && !IsWindowVisible(progress()); },
        60000);
  };

  // While the transfer runs (a notice of the instrument's model keeps it
  // waiting), the file is there under its name and no other writer may
  // open it.
  SetScenario(scenario + ";model=2", log);
  bool held = false;
  DialogScript notice;
  notice.Then([&](HWND box) {
    HANDLE other = CreateFileW(SystemPath(long_file).c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    held = other == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION;
    if (other != INVALID_HANDLE_VALUE) {
      CloseHandle(other);
    }
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    return true;
  });
  ASSERT_TRUE(transfer_to_long_file(notice));
  EXPECT_TRUE(held);
  EXPECT_TRUE(notice.unexpected.empty());

  // Written again, with the short name's bytes.
  SetScenario(scenario, log);
  DialogScript nothing_else;
  ASSERT_TRUE(transfer_to_long_file(nothing_else));
  EXPECT_TRUE(nothing_else.unexpected.empty());
  const std::string long_bytes = BytesOf(long_file);
  EXPECT_TRUE(long_bytes == short_bytes) << FirstDifference(long_bytes, short_bytes);
  EXPECT_EQ(NamesIn(long_file.parent_path()), std::vector<std::wstring>{long_file.filename().native()});

  // The request: a name buffer that takes the path, the window's flags, the
  // window disabled meanwhile; the path kept for the next dialog.
  EXPECT_GE(answer.buffer, 32767u);
  EXPECT_EQ(answer.flags, static_cast<DWORD>(win32::SaveDialog::kFlags));
  EXPECT_FALSE(answer.owner_enabled);
  EXPECT_TRUE(app.window().save_dialog().file_name == long_file);

  // The preview reads the file under its name and shows the name.
  ASSERT_TRUE(app.PumpUntil([&] {
    win32::PreviewWindow* preview = win32::TransferPreviewWindow();
    return preview != nullptr && IsWindowVisible(preview->handle()) &&
           preview->Plot().file == long_file;
  }, 20000));
  const plot::AcquisitionPlot& shown = win32::TransferPreviewWindow()->Plot();
  EXPECT_EQ(shown.error, "");
  EXPECT_EQ(shown.SampleCount(), 4000u);
  wchar_t caption[512] = L"";
  GetWindowTextW(win32::TransferPreviewWindow()->handle(), caption, 512);
  const std::wstring caption_text = caption;
  EXPECT_TRUE(caption_text.size() > long_file.filename().native().size() &&
              caption_text.ends_with(long_file.filename().native()));

  // Under a folder that is not there, the file error of such a name, and
  // nothing made.
  const std::filesystem::path missing = long_file.parent_path() / L"absent" / long_file.filename();
  answer.chosen = missing.native();
  DialogScript refused;
  refused.ThenBox();
  ASSERT_TRUE(transfer_to_long_file(refused));
  ASSERT_EQ(refused.boxes.size(), 1u);
  EXPECT_EQ(refused.boxes[0].text, "Nom de fichier incorrect.");
  EXPECT_EQ(NamesIn(long_file.parent_path()), std::vector<std::wstring>{long_file.filename().native()});
}

TEST_F(WindowTransfer, CancelledDialogStartsNothing) {
  SetScenario("", log);
  DialogScript script;
  script.ThenSave("");
  ASSERT_TRUE(Transfer(script));
  app.PumpFor(30);
  EXPECT_EQ(GetFileAttributesA(log.c_str()), INVALID_FILE_ATTRIBUTES);  // the driver untouched
  EXPECT_EQ(app.window().save_dialog().file_name, "");
  EXPECT_TRUE(IsWindowEnabled(app.handle()));
  EXPECT_EQ(GetActiveWindow(), app.handle());
}

TEST_F(WindowTransfer, FirstDialogOpensInTheFolderOfTheLastFileSaved) {
  SetScenario("", log);
  const char* local = std::getenv("LOCALAPPDATA");
  const std::string saved_local = local != nullptr ? local : "";
  TempFolder state;
  _putenv_s("LOCALAPPDATA", state.path().c_str());
  // A folder remembered from an earlier run.
  form::RememberSaveFolder(std::filesystem::path(folder.File("earlier.txt")));
  TempFolder chosen;
  DialogScript script;
  std::wstring shown_folder;
  script.ThenSave(chosen.File("mesure.txt"), [&](HWND dialog) {
    // The dialog is the UTF-16 one: its folder is asked for in UTF-16.
    wchar_t text[MAX_PATH + 1] = {};
    SendMessageW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(text));
    shown_folder = text;
  });
  const bool transferred = Transfer(script);
  const std::filesystem::path remembered = form::LastSaveFolder();
  DeleteFileA(form::StateFilePath().string().c_str());
  RemoveDirectoryA((state.path() + "\\acq3091").c_str());
  _putenv_s("LOCALAPPDATA", saved_local.c_str());
  ASSERT_TRUE(transferred);
  EXPECT_EQ(std::filesystem::path(shown_folder), std::filesystem::path(folder.path()));
  EXPECT_EQ(script.offered_names, std::vector<std::string>{""});  // the name field empty
  // The folder of the file chosen, for the next run.
  EXPECT_EQ(remembered, std::filesystem::path(chosen.path()));
}

TEST_F(WindowTransfer, ExceptionBoxThenEverythingReleased) {
  SetScenario("param.1.1=4142434445", log);  // "ABCDE" where a number is expected
  DialogScript script;
  script.ThenSave(folder.File("broken.txt")).ThenBox();
  ASSERT_TRUE(Transfer(script));

  ASSERT_EQ(script.boxes.size(), 1u);
  const SeenBox& box = script.boxes[0];
  EXPECT_EQ(box.caption, "Nicolet 3091");
  EXPECT_EQ(box.icon, win32::BoxIcon::kStop);
  EXPECT_EQ(box.text, "'ABCDE' n'est pas une valeur enti\xe8re correcte.");
  EXPECT_FALSE(box.wait_cursor);  // the arrow over the box

  // Released after the box: the bar reset and hidden, the cursor back, the
  // instrument offline, the file closed; the window usable again.
  EXPECT_FALSE(IsWindowVisible(progress()));
  EXPECT_EQ(SendMessageA(progress(), PBM_GETPOS, 0, 0), 0);
  EXPECT_NE(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
  EXPECT_TRUE(StartsWith(LogLines(log).back(), "ibonl ud=1 v=0"));
  EXPECT_TRUE(DeleteFileA(folder.File("broken.txt").c_str()));
  EXPECT_TRUE(IsWindowEnabled(app.handle()));
  EXPECT_EQ(GetActiveWindow(), app.handle());
  EXPECT_FALSE(app.Closed());
}

// Close requests that arrive while a box of the transfer is open: the window
// and the driver stay until the transfer has ended and released what it
// took; then the window closes once.
TEST_F(WindowTransfer, CloseAskedDuringATransferWaitsForItsEnd) {
  SetScenario("model=2", log);  // the notice "Mauvais modèle", and the transfer goes on
  DialogScript script;
  bool window_kept = false;
  bool asked = false;
  script.ThenSave(folder.File("held.txt")).Then([&](HWND notice) {
    if (!asked) {
      // As another program or the task bar would ask; the box's message
      // loop takes the requests before the next tick.
      PostMessageA(app.handle(), WM_CLOSE, 0, 0);
      PostMessageA(app.handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
      script.boxes.push_back(DescribeBox(notice));
      asked = true;
      return false;
    }
    window_kept = IsWindow(app.handle()) && IsWindowVisible(app.handle());
    PostMessageA(notice, WM_COMMAND, IDOK, 0);
    return true;
  });
  app.Click(Control::kTransferButton);
  ASSERT_TRUE(app.PumpUntil([&] { return app.Closed(); }, 60000));
  app.PumpFor(30);

  ASSERT_EQ(script.boxes.size(), 1u);
  EXPECT_EQ(script.boxes[0].text, "Mauvais mod\xe8le");
  EXPECT_TRUE(window_kept);
  EXPECT_TRUE(app.QuitPosted());
  // The transfer ran to its end, then the driver was released, once.
  const std::vector<std::string> lines = LogLines(log);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_TRUE(StartsWith(lines[lines.size() - 2], "ibonl ud=1 v=0"));
  EXPECT_EQ(lines.back(), "unload");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "unload"), 1);
  const std::string held = ReadFile(folder.File("held.txt"));
  EXPECT_EQ(std::count(held.begin(), held.end(), '\n'), 8 + 4000);  // the whole file
}

// Closing by any means runs the close handler once: the driver that a
// transfer loaded is released once.
struct CloseRow {
  const char* name;
  void (*close)(WindowApp& app);
};

// clang-format off
const CloseRow kCloseRows[] = {
    {"Quitter", [](WindowApp& app) { app.Click(Control::kQuitButton); }},
    {"FrameCloseButton", [](WindowApp& app) { PostMessageA(app.handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    {"AltF4", [](WindowApp&) { Press({VK_MENU, VK_F4}); }},
    {"TwoRequestsAtOnce", [](WindowApp& app) {
      PostMessageA(app.handle(), WM_CLOSE, 0, 0);
      PostMessageA(app.handle(), WM_CLOSE, 0, 0);
    }}};
// clang-format on

TEST(ClosingAfterATransfer, ReleasesTheDriverOnceWhateverCloses) {
  for (const CloseRow& row : kCloseRows) {
    SCOPED_TRACE(row.name);
    WindowTransfer::ReleaseEveryDriver();
    WindowApp app;
    TempFolder folder;
    const std::string log = folder.File("sim.log");
    // A transfer that loads the driver and ends early: the channel digit
    // "x" is no number.
    SetScenario("channels=x", log);
    DialogScript script;
    script.ThenSave(folder.File("one.txt")).ThenBox();
    app.Click(Control::kTransferButton);
    ASSERT_TRUE(app.PumpUntil([&] { return script.Finished(); }, 20000));
    app.PumpFor(50);
    row.close(app);
    ASSERT_TRUE(app.PumpUntil([&] { return app.Closed() && app.QuitPosted(); }, 5000));
    const std::vector<std::string> lines = LogLines(log);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "unload"), 1);
    EXPECT_EQ(lines.back(), "unload");
  }
  _putenv_s("ACQ3091_SIM", "");
}

}  // namespace
}  // namespace acq::test
