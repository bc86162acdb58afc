// SPDX-License-Identifier: MIT
#pragma once
// Drives the program's windows the way a user does, under Wine's null
// display driver: keys and the pointer through SendInput, clicks as the
// controls' own (BM_CLICK), and a timer that answers every dialog (the
// boxes, the save dialog) that an action opens. Dialogs are found by their
// class, "#32770", never by a caption, which follows Wine's language.

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "application.hpp"
#include "common/shell.hpp"
#include "main_window.hpp"
#include "message_box.hpp"
#include "support/windows_paths.hpp"
#include "ui/form/main_form.hpp"
#include "win32_shell.hpp"

namespace acq::test {

// The desktop this process works on (own_desktop.cpp).
std::string OwnDesktopName();

inline std::string ClassOf(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof(name));
  return name;
}

// A window's text, also when the window is another process's.
inline std::string TextOf(HWND window) {
  char text[2048] = "";
  const LRESULT length =
      SendMessageA(window, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text));
  return std::string(text, static_cast<std::size_t>(length > 0 ? length : 0));
}

inline RECT ScreenRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// The visible dialogs of this thread, or of the process `process_id`.
struct DialogSearch {
  DWORD process_id;
  HWND found;

  static BOOL CALLBACK Visit(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<DialogSearch*>(data);
    DWORD owner_process = 0;
    GetWindowThreadProcessId(window, &owner_process);
    if ((search.process_id == 0 || owner_process == search.process_id) && IsWindowVisible(window) &&
        ClassOf(window) == "#32770") {
      search.found = window;
      return FALSE;
    }
    return TRUE;
  }
};

inline HWND FindDialog(DWORD process_id = 0) {
  DialogSearch search{process_id, nullptr};
  if (process_id == 0) {
    EnumThreadWindows(GetCurrentThreadId(), DialogSearch::Visit, reinterpret_cast<LPARAM>(&search));
  } else {
    EnumWindows(DialogSearch::Visit, reinterpret_cast<LPARAM>(&search));
  }
  return search.found;
}

// The program's message box has a label of its own; the save dialog has not.
inline bool IsMessageBox(HWND dialog) { return GetDlgItem(dialog, win32::kBoxTextId) != nullptr; }

// The save dialog's name field (a combo box in the Explorer style).
inline HWND NameField(HWND dialog) {
  HWND field = GetDlgItem(dialog, cmb13);
  return field != nullptr ? field : GetDlgItem(dialog, edt1);
}

// What a test saw of one message box while it was open.
struct SeenBox {
  std::string caption;
  std::string text;  // as the label shows it
  win32::BoxIcon icon = win32::BoxIcon::kNone;
  std::vector<std::string> buttons;
  bool ok_is_default = false;
  int icon_size = 0;  // of the icon's control, 0 without one
  RECT ok{};          // the OK button, on the screen
  RECT frame{};
  RECT label{};
  HWND owner = nullptr;
  bool wait_cursor = false;  // the hourglass showed while it was open
};

inline std::vector<HWND> ChildrenOfClass(HWND parent, const char* class_name) {
  std::vector<HWND> found;
  for (HWND child = FindWindowExA(parent, nullptr, class_name, nullptr); child != nullptr;
       child = FindWindowExA(parent, child, class_name, nullptr)) {
    found.push_back(child);
  }
  return found;
}

// What `draw` draws on a `width` x `height` bitmap, in 32-bit pixels.
template <typename Draw>
std::vector<std::uint32_t> DrawnPixels(int width, int height, Draw draw) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  draw(dc);
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  std::vector<std::uint32_t> drawn(pixels, pixels + width * height);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return drawn;
}

// The icon as it draws at `size` x `size`.
inline std::vector<std::uint32_t> IconPixels(HICON icon, int size) {
  return DrawnPixels(size, size, [&](HDC dc) { DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL); });
}

// Whether `shown` is the system's icon `which` at the size of its control.
inline bool IsSystemIcon(HICON shown, LPCSTR which, int size) {
  HICON system = static_cast<HICON>(LoadImageA(nullptr, which, IMAGE_ICON, size, size, 0));
  const bool same = system != nullptr && IconPixels(shown, size) == IconPixels(system, size);
  DestroyIcon(system);
  return same;
}

inline SeenBox DescribeBox(HWND box) {
  SeenBox seen;
  seen.caption = TextOf(box);
  seen.text = TextOf(GetDlgItem(box, win32::kBoxTextId));
  if (HWND icon = GetDlgItem(box, win32::kBoxIconId)) {
    const auto shown = reinterpret_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0));
    const RECT place = ScreenRect(icon);
    seen.icon_size = place.right - place.left;
    seen.icon = IsSystemIcon(shown, IDI_HAND, seen.icon_size)       ? win32::BoxIcon::kStop
                : IsSystemIcon(shown, IDI_ASTERISK, seen.icon_size) ? win32::BoxIcon::kInformation
                                                                    : win32::BoxIcon::kNone;
  }
  for (HWND button : ChildrenOfClass(box, "Button")) {
    seen.buttons.push_back(TextOf(button));
  }
  const LRESULT default_id = SendMessageA(box, DM_GETDEFID, 0, 0);
  seen.ok_is_default = HIWORD(default_id) == DC_HASDEFID && LOWORD(default_id) == IDOK;
  seen.frame = ScreenRect(box);
  seen.ok = ScreenRect(GetDlgItem(box, IDOK));
  seen.label = ScreenRect(GetDlgItem(box, win32::kBoxTextId));
  seen.owner = GetWindow(box, GW_OWNER);
  seen.wait_cursor = GetCursor() == LoadCursor(nullptr, IDC_WAIT);
  return seen;
}

// Keys as the user types them: each key of `chord` goes down in order, then
// up in the reverse order.
inline void Press(std::initializer_list<WORD> chord) {
  std::vector<INPUT> inputs;
  for (WORD key : chord) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    inputs.push_back(input);
  }
  for (auto it = chord.end(); it != chord.begin();) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = *--it;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The pointer moved to a point of the screen, as the mouse moves it.
inline void MovePointer(POINT to) {
  SetCursorPos(to.x, to.y);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_MOVE;  // a move of nothing: the controls see the pointer
  SendInput(1, &input, sizeof(INPUT));
}

// Answers the dialogs that open, in order, from a timer that runs inside
// whichever dialog's message loop is running. A step gets the open dialog
// and returns true once it has done with it (closed it); returning false, it
// gets the same dialog at the next tick. A dialog that no step expects, or
// that a step keeps open too long, is noted and closed.
class DialogScript {
 public:
  using Step = std::function<bool(HWND dialog)>;

  DialogScript() {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 20, &DialogScript::Tick);
  }
  ~DialogScript() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

  DialogScript& Then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
  }
  // A message box, described in `boxes`, then closed with OK.
  DialogScript& ThenBox() {
    return Then([this](HWND box) {
      boxes.push_back(DescribeBox(box));
      PostMessageA(box, WM_COMMAND, IDOK, 0);
      return true;
    });
  }
  // The save dialog, looked at by `inspect`, then answered with `name`
  // (cancelled when empty): in the ANSI code page, or in UTF-16.
  DialogScript& ThenSave(const std::string& name, std::function<void(HWND)> inspect = {}) {
    std::wstring wide(name.size(), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(
        CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), static_cast<int>(wide.size()))));
    return ThenSave(wide, std::move(inspect));
  }
  DialogScript& ThenSave(const std::wstring& name, std::function<void(HWND)> inspect = {}) {
    return Then([this, name, inspect](HWND dialog) {
      if (inspect) {
        inspect(dialog);
      }
      offered_names.push_back(TextOf(NameField(dialog)));
      if (name.empty()) {
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      } else {
        SendMessageW(NameField(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
      }
      return true;
    });
  }

  bool Finished() const { return steps_.empty(); }

  std::vector<SeenBox> boxes;
  std::vector<std::string> offered_names;  // the save dialog's name field as it opened
  std::vector<std::string> unexpected;     // dialogs no step was there for

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current_ != nullptr) {
      current_->Poll();
    }
  }
  void Poll() {
    HWND dialog = FindDialog();
    if (dialog == nullptr || dialog == last_closed_) {
      return;
    }
    if (steps_.empty()) {
      unexpected.push_back(IsMessageBox(dialog) ? TextOf(GetDlgItem(dialog, win32::kBoxTextId))
                                                : "save dialog");
      PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      last_closed_ = dialog;
      return;
    }
    Step step = steps_.front();
    if (step(dialog)) {
      steps_.pop_front();
      last_closed_ = dialog;
      ticks_on_step_ = 0;
    } else if (++ticks_on_step_ > kTicksBeforeForcing) {
      unexpected.push_back("left open by its step");
      PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      steps_.pop_front();
      last_closed_ = dialog;
      ticks_on_step_ = 0;
    }
  }

  // How long a step may keep its dialog open: 10 s.
  static constexpr int kTicksBeforeForcing = 500;
  int ticks_on_step_ = 0;

  static inline DialogScript* current_ = nullptr;
  UINT_PTR timer_ = 0;
  std::deque<Step> steps_;
  HWND last_closed_ = nullptr;
};

// The program's window in this process, with the program's shell, shown as
// at start. Pump runs its messages as its message loop does.
class WindowApp {
 public:
  WindowApp() {
    previous_shell_ = SetShell(&shell_);
    window_ = std::make_unique<win32::MainWindow>();
    shell_.SetMainWindow(window_.get());
    handle_ = window_->handle();
    window_->Show();
    PumpFor(30);
  }
  ~WindowApp() {
    shell_.SetMainWindow(nullptr);
    window_.reset();
    PumpFor(10);
    SetShell(previous_shell_);
  }
  WindowApp(const WindowApp&) = delete;
  WindowApp& operator=(const WindowApp&) = delete;

  win32::MainWindow& window() { return *window_; }
  HWND handle() const { return handle_; }
  HWND Control(form::Control control) const { return window_->Control(control); }
  bool Closed() const { return !IsWindow(handle_); }
  bool QuitPosted() const { return quit_posted_; }

  // The control clicked as the mouse clicks it (the focus moves to it).
  void Click(form::Control control) { PostMessageA(Control(control), BM_CLICK, 0, 0); }

  bool Checked(form::Control control) const {
    return SendMessageA(Control(control), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  form::Control Focus() const { return window_->ControlOf(GetFocus()); }

  // Runs the messages until `done` holds or `timeout_ms` has passed; true
  // when `done` held.
  bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms = 10000) {
    const DWORD start = GetTickCount();
    for (;;) {
      MSG message;
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
          quit_posted_ = true;
          continue;
        }
        if (window_ == nullptr || !window_->PreTranslate(message)) {
          TranslateMessage(&message);
          DispatchMessageA(&message);
        }
      }
      if (done()) {
        return true;
      }
      if (GetTickCount() - start >= timeout_ms) {
        return false;
      }
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
  }
  void PumpFor(DWORD ms) { PumpUntil([] { return false; }, ms); }

  // Keys typed, then the messages run until the input has been taken.
  void Type(std::initializer_list<WORD> chord) {
    Press(chord);
    PumpFor(60);
  }

 private:
  win32::Win32Shell shell_;
  Shell* previous_shell_ = nullptr;
  std::unique_ptr<win32::MainWindow> window_;
  HWND handle_ = nullptr;
  bool quit_posted_ = false;
};

// A folder of its own for a test's files, removed with what it holds.
class TempFolder {
 public:
  TempFolder() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    path_ = std::string(base) + "acq3091-window-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(counter_++);
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~TempFolder() {
    // The save dialog moves the current folder to where the file was chosen.
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    SetCurrentDirectoryA(base);
    RemoveTree(std::filesystem::path(path_));  // files of any name, folders too
  }
  std::string File(const std::string& name) const { return path_ + "\\" + name; }
  const std::string& path() const { return path_; }

 private:
  static inline int counter_ = 0;
  std::string path_;
};

}  // namespace acq::test
