// SPDX-License-Identifier: MIT
#include "main_window.hpp"

#include <commctrl.h>

#include <algorithm>
#include <cstddef>

#include "acquisition/lab_settings.hpp"
#include "common/shell.hpp"
#include "display_dpi.hpp"
#include "output/decimal_separator.hpp"
#include "program_cursor.hpp"
#include "screen_placement.hpp"
#include "transfer_preview.hpp"
#include "ui/form/keyboard.hpp"
#include "ui/form/screen_position.hpp"
#include "window_keyboard.hpp"

namespace acq::win32 {
namespace {

// A fixed single frame with the system menu and the minimize button: the
// window can be neither resized nor maximized.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kWindowExStyle = 0;

// Every control tells the window when it gets the focus (BS_NOTIFY,
// EN_SETFOCUS), and none draws over a sibling that lies above it.
DWORD ControlStyle(form::ControlKind kind) {
  constexpr DWORD kChild = WS_CHILD | WS_CLIPSIBLINGS;
  switch (kind) {
    case form::ControlKind::kPushButton:
      return kChild | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY;
    case form::ControlKind::kProgressBar:
      return kChild;  // hidden until a transfer shows it
    case form::ControlKind::kCheckBox:
      return kChild | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | BS_NOTIFY;
    case form::ControlKind::kGroupBox:
      return kChild | WS_VISIBLE | BS_GROUPBOX;
    case form::ControlKind::kRadioButton:
      // The window selects the items itself (SelectItem).
      return kChild | WS_VISIBLE | BS_RADIOBUTTON | BS_NOTIFY;
    case form::ControlKind::kEditBox:
      break;
  }
  return kChild | WS_VISIBLE | WS_TABSTOP | WS_DISABLED | ES_AUTOHSCROLL;
}

const char* ControlClass(form::ControlKind kind) {
  switch (kind) {
    case form::ControlKind::kProgressBar:
      return PROGRESS_CLASSA;
    case form::ControlKind::kEditBox:
      return "EDIT";
    default:
      return "BUTTON";
  }
}

// The edit box's height: the font's line height and eight thin borders.
int EditHeight(HWND edit, HFONT font, int dpi) {
  HDC dc = GetDC(edit);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(edit, dc);
  return metrics.tmHeight + 8 * MetricAt(SM_CYBORDER, dpi);
}

// The length of the bar's filled part when full: its client area less the
// frame it draws, the theme's content margins when it has a theme (uxtheme
// is loaded then, by the controls themselves), a pixel on each side
// otherwise.
int FillWidth(HWND bar) {
  RECT client{};
  GetClientRect(bar, &client);
  if (HMODULE uxtheme = GetModuleHandleW(L"uxtheme.dll")) {
    using WindowTheme = HANDLE(WINAPI*)(HWND);
    using ContentRect = HRESULT(WINAPI*)(HANDLE, HDC, int, int, const RECT*, RECT*);
    const auto window_theme =
        reinterpret_cast<WindowTheme>(reinterpret_cast<void*>(GetProcAddress(uxtheme, "GetWindowTheme")));
    const auto content_rect = reinterpret_cast<ContentRect>(
        reinterpret_cast<void*>(GetProcAddress(uxtheme, "GetThemeBackgroundContentRect")));
    HANDLE theme = window_theme != nullptr ? window_theme(bar) : nullptr;
    constexpr int kBarPart = 1;  // PP_BAR
    RECT content{};
    if (theme != nullptr && content_rect != nullptr &&
        SUCCEEDED(content_rect(theme, nullptr, kBarPart, 0, &client, &content))) {
      return content.right - content.left;
    }
  }
  return client.right - client.left - 2;
}

}  // namespace

void MainWindow::RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIconA(instance, "MAINICON");
  window_class.hIconSm = static_cast<HICON>(LoadImageA(instance, "MAINICON", IMAGE_ICON,
                                                       GetSystemMetrics(SM_CXSMICON),
                                                       GetSystemMetrics(SM_CYSMICON), 0));
  window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kClassName;
  RegisterClassExA(&window_class);
}

MainWindow::MainWindow() {
  const SIZE outer = OuterSize(form::kClientWidth, form::kClientHeight, kWindowStyle,
                               kWindowExStyle, form::kDesignDpi);
  window_ = CreateWindowExA(kWindowExStyle, kClassName, form::kWindowCaption, kWindowStyle,
                            CW_USEDEFAULT, CW_USEDEFAULT, outer.cx, outer.cy, nullptr, nullptr,
                            GetModuleHandleA(nullptr), this);
  CreateControls();
  ApplyDpi(WindowDpi(window_));

  hint_ = std::make_unique<Hint>(window_, Control(form::kHintControl), form::kHintText,
                                 form::kHintDelayMs, form::kHintDurationMs);
  keyboard_ = std::make_unique<WindowKeyboard>(*this);
  built_ = true;
}

MainWindow::~MainWindow() {
  hint_.reset();
  if (IsWindow(window_)) {
    DestroyWindow(window_);
  }
  DeleteObject(font_);
}

// The controls in the form's order: each one created later lies above the
// ones before it, so the items lie on the group's frame and the edit box
// over the group.
void MainWindow::CreateControls() {
  for (const form::ControlEntry& entry : form::kControls) {
    HWND control = CreateWindowExA(
        entry.kind == form::ControlKind::kEditBox ? WS_EX_CLIENTEDGE : 0, ControlClass(entry.kind),
        entry.caption, ControlStyle(entry.kind), 0, 0, 0, 0, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(entry.id)), GetModuleHandleA(nullptr),
        nullptr);
    SetWindowPos(control, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    controls_[static_cast<std::size_t>(entry.control)] = control;
  }

  HWND progress = Control(form::Control::kProgressBar);
  SendMessageA(progress, PBM_SETRANGE32, form::kProgressMinimum, form::kProgressMaximum);
  SendMessageA(progress, PBM_SETPOS, form::kProgressMinimum, 0);
  SetWindowSubclass(progress, &MainWindow::ProgressProc, 1, reinterpret_cast<DWORD_PTR>(this));

  // The options a lab's settings give, else the window's first state; set
  // while the window is built: OnSeparatorChanged does not run.
  const LabSettings start = WindowStartSettings();
  selected_item_ = start.SeparatorItem();
  HWND first = Control(form::ItemControl(selected_item_));
  SendMessageA(first, BM_SETCHECK, BST_CHECKED, 0);
  SetWindowLongPtrA(first, GWL_STYLE, GetWindowLongPtrA(first, GWL_STYLE) | WS_TABSTOP);
  HWND edit = Control(form::Control::kOtherSeparatorEdit);
  SetWindowTextA(edit, start.special.c_str());
  EnableWindow(edit, form::SeparatorEditEnabled(selected_item_));
  SendMessageA(Control(form::Control::kRawBox), BM_SETCHECK,
               start.raw ? BST_CHECKED : BST_UNCHECKED, 0);
  SendMessageA(Control(form::Control::kTwoChannelBox), BM_SETCHECK,
               start.two_channels ? BST_CHECKED : BST_UNCHECKED, 0);
}

void MainWindow::ApplyDpi(int dpi) {
  dpi_ = dpi;
  // Bold Arial with characters 12 pixels high at 96 dpi.
  HFONT previous_font = font_;
  font_ = CreateFontA(-form::Scaled(form::kFontPixelHeight, dpi), 0, 0, 0,
                      form::kFontBold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_DONTCARE, form::kFontFamily);
  SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  SizeClientArea(form::Scaled(form::kClientWidth, dpi), form::Scaled(form::kClientHeight, dpi));

  RECT outer;
  GetWindowRect(window_, &outer);
  for (const form::ControlEntry& entry : form::kControls) {
    HWND control = Control(entry.control);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    form::Rect rect = form::Scaled(form::RectInWindow(entry.control), dpi);
    if (entry.kind == form::ControlKind::kEditBox) {
      rect.height = EditHeight(control, font_, dpi);
    }
    // The button row where the size last reported puts it.
    const bool in_row = std::find(form::kButtonRow.begin(), form::kButtonRow.end(),
                                  entry.control) != form::kButtonRow.end();
    if (in_row && size_reported_) {
      rect.top = form::ButtonRowTop(outer.bottom - outer.top, dpi);
    }
    SetWindowPos(control, nullptr, rect.left, rect.top, rect.width, rect.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (previous_font != nullptr) {
    DeleteObject(previous_font);
  }
  InvalidateRect(window_, nullptr, TRUE);
  SyncProgress();  // the bar's width has changed
}

void MainWindow::SizeClientArea(int width, int height) {
  const SIZE outer = OuterSize(width, height, kWindowStyle, kWindowExStyle, dpi_);
  SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Where the frame the system draws is not the one it foretold (a dpi
  // change that the frame has not followed), the outer size is mended.
  RECT client;
  GetClientRect(window_, &client);
  if (client.right != width || client.bottom != height) {
    SetWindowPos(window_, nullptr, 0, 0, outer.cx + width - client.right,
                 outer.cy + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void MainWindow::Show() {
  PlaceOnScreen(window_, form::kCentredTopDivisor);  // centred at its first showing
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
  SetFocus(Control(form::InitialFocus()));
  UpdateDefaultButton();
  UpdateWindow(window_);
}

HWND MainWindow::Control(form::Control control) const {
  return control == form::Control::kNone ? nullptr : controls_[static_cast<std::size_t>(control)];
}

form::Control MainWindow::ControlOf(HWND control) const {
  for (const form::ControlEntry& entry : form::kControls) {
    if (control != nullptr && Control(entry.control) == control) {
      return entry.control;
    }
  }
  return form::Control::kNone;
}

void MainWindow::SelectItem(int index) {
  if (index == selected_item_) {
    return;  // the item already selected: no change
  }
  for (int item = 0; item < form::kItemCount; ++item) {
    HWND button = Control(form::ItemControl(item));
    SendMessageA(button, BM_SETCHECK, item == index ? BST_CHECKED : BST_UNCHECKED, 0);
    // The selected item is the group's only tab stop.
    const LONG_PTR style = GetWindowLongPtrA(button, GWL_STYLE);
    SetWindowLongPtrA(button, GWL_STYLE, item == index ? style | WS_TABSTOP : style & ~WS_TABSTOP);
  }
  selected_item_ = index;
  RunHandler([this] { OnSeparatorChanged(); });
}

bool MainWindow::PreTranslate(MSG& message) {
  if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
    hint_->Hide();
  }
  return keyboard_->PreTranslate(message);
}

void MainWindow::UpdateDefaultButton() {
  if (!IsWindow(window_)) {
    return;
  }
  const form::Control target = form::EnterTarget(ControlOf(GetFocus()));
  for (const form::ControlEntry& entry : form::kControls) {
    if (entry.kind == form::ControlKind::kPushButton) {
      SendMessageA(Control(entry.control), BM_SETSTYLE,
                   (entry.control == target ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY, TRUE);
    }
  }
}

// ---------------------------------------------------------------- handlers

void MainWindow::OnQuitClicked() { SendMessageA(window_, WM_CLOSE, 0, 0); }

void MainWindow::OnTransferClicked() {
  const TransferResult result = TransferCommand(*this);
  EndProgramIfStopped(result);
  if (result.outcome == TransferOutcome::kCompleted) {
    ShowTransferPreview(window_, save_dialog_.file_name);
  }
}

void MainWindow::OnAboutClicked() { ShowInformationBox(form::kAboutText); }

void MainWindow::OnResized() {
  RECT outer;
  GetWindowRect(window_, &outer);
  const int top = form::ButtonRowTop(outer.bottom - outer.top, dpi_);
  for (form::Control control : form::kButtonRow) {
    HWND button = Control(control);
    RECT rect;
    GetWindowRect(button, &rect);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rect), 2);
    SetWindowPos(button, nullptr, rect.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void MainWindow::OnClosed() { ReleaseBusAtClose(); }

void MainWindow::OnSeparatorChanged() {
  EnableWindow(Control(form::Control::kOtherSeparatorEdit),
               form::SeparatorEditEnabled(selected_item_));
}

// ------------------------------------------------------------------ events

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self == nullptr) {
    return DefWindowProcA(window, message, wparam, lparam);
  }
  return self->Handle(message, wparam, lparam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wparam), HIWORD(wparam));
      return 0;

    case WM_NOTIFY: {
      LRESULT result = 0;
      if (hint_ != nullptr && hint_->OnNotify(*reinterpret_cast<const NMHDR*>(lparam), result)) {
        return result;
      }
      break;
    }

    case WM_DPICHANGED: {
      // Moved to a monitor of another dpi, or its scale changed: laid out
      // again at the new dpi, where the system suggests.
      ApplyDpi(HIWORD(wparam));
      const RECT& suggested = *reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window_, nullptr, suggested.left, suggested.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }

    case WM_SIZE:
      // The sizes the system reports once the window is built; a minimized
      // window has none of its own.
      if (built_ && wparam != SIZE_MINIMIZED) {
        size_reported_ = true;
        RunHandler([this] { OnResized(); });
      }
      return 0;

    case WM_ACTIVATE:
      // The focus goes back where it was when the window is active again.
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window_, focus)) {
          focus_before_deactivation_ = focus;
        }
      } else if (focus_before_deactivation_ != nullptr && IsWindow(focus_before_deactivation_) &&
                 HIWORD(wparam) == 0) {
        SetFocus(focus_before_deactivation_);
        return 0;
      }
      break;

    case WM_SETCURSOR:
      if (ProgramCursor::OnSetCursor()) {
        return TRUE;
      }
      break;

    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT: {
      // The form's text colour is black.
      HDC dc = reinterpret_cast<HDC>(wparam);
      SetTextColor(dc, RGB(0, 0, 0));
      if (message == WM_CTLCOLOREDIT) {
        break;
      }
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }

    case WM_SETTINGCHANGE:  // WM_WININICHANGE
      ReadDecimalSeparator();
      break;

    case WM_GETFONT:  // the font that the window and every control use
      return reinterpret_cast<LRESULT>(font_);

    case WM_SYSCOMMAND:
      // Neither through the system menu nor by a request of another program.
      if ((wparam & 0xFFF0) == SC_MAXIMIZE || (wparam & 0xFFF0) == SC_SIZE) {
        return 0;
      }
      break;

    case WM_CLOSE:
      OnCloseRequest();
      return 0;

    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;

    case WM_NCDESTROY: {
      HWND window = window_;
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      window_ = nullptr;
      return DefWindowProcA(window, message, wparam, lparam);
    }

    default:
      break;
  }
  return DefWindowProcA(window_, message, wparam, lparam);
}

void MainWindow::OnCommand(int id, int code) {
  const form::Control control = form::ControlWithId(id);
  if (code == BN_SETFOCUS || code == EN_SETFOCUS) {
    UpdateDefaultButton();
    return;
  }
  // A transfer takes the window's input for itself: a click that reaches
  // the window meanwhile (through a box's message loop) starts nothing.
  if (code != BN_CLICKED || transfer_running_) {
    return;
  }
  switch (control) {
    case form::Control::kTransferButton: {
      transfer_running_ = true;
      RunHandler([this] { OnTransferClicked(); });
      transfer_running_ = false;
      // A close asked for while the transfer ran is carried out now that
      // the transfer has released what it took.
      if (close_pending_) {
        CloseNow();
      }
      break;
    }
    case form::Control::kQuitButton:
      RunHandler([this] { OnQuitClicked(); });
      break;
    case form::Control::kAboutButton:
      RunHandler([this] { OnAboutClicked(); });
      break;
    default:
      if (const int item = form::ItemIndexOf(control); item >= 0) {
        SelectItem(item);
      }
      break;
  }
}

void MainWindow::OnCloseRequest() {
  if (transfer_running_) {
    close_pending_ = true;  // the window and the driver stay until it ends
    return;
  }
  CloseNow();
}

void MainWindow::CloseNow() {
  if (closed_) {
    return;
  }
  closed_ = true;
  RunHandler([this] { OnClosed(); });
  DestroyWindow(window_);
}

void MainWindow::DestroyWithoutClosing() {
  closed_ = true;
  if (IsWindow(window_)) {
    DestroyWindow(window_);
  }
}

// ------------------------------------------------ services for the transfer

bool MainWindow::AskOutputFile(std::filesystem::path& path) {
  if (!save_dialog_.Execute(window_)) {
    return false;
  }
  path = save_dialog_.file_name;
  return true;
}

int MainWindow::SeparatorItem() { return selected_item_; }

std::string MainWindow::SpecialText() {
  HWND edit = Control(form::Control::kOtherSeparatorEdit);
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
  return text;
}

bool MainWindow::RawFlag() {
  return SendMessageA(Control(form::Control::kRawBox), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool MainWindow::TwoChannelFlag() {
  return SendMessageA(Control(form::Control::kTwoChannelBox), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindow::SetProgressVisible(bool visible) {
  SyncProgress();
  HWND progress = Control(form::Control::kProgressBar);
  ShowWindow(progress, visible ? SW_SHOWNA : SW_HIDE);
  // No message loop runs during a transfer: draw the change now.
  UpdateWindow(visible ? progress : window_);
}

void MainWindow::SetProgressMax(int max) {
  SendMessageA(Control(form::Control::kProgressBar), PBM_SETRANGE32, form::kProgressMinimum,
               form::ProgressValue(max));
  SyncProgress();
}

void MainWindow::SetProgressPosition(int position) {
  // Only a position that changes what the bar shows reaches it, and it is
  // drawn at once: no message loop runs during a transfer.
  if (!progress_.Take(form::ProgressValue(position))) {
    return;
  }
  HWND progress = Control(form::Control::kProgressBar);
  SendMessageA(progress, PBM_SETPOS, static_cast<WPARAM>(progress_.held()), 0);
  UpdateWindow(progress);
}

void MainWindow::SyncProgress() {
  HWND progress = Control(form::Control::kProgressBar);
  const int maximum = static_cast<int>(SendMessageA(progress, PBM_GETRANGE, FALSE, 0));
  const int position = std::clamp(progress_.position(), form::kProgressMinimum, maximum);
  const bool pending = position != progress_.held();
  progress_.Reset(FillWidth(progress), maximum, position);
  if (pending) {
    SendMessageA(progress, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  }
}

// Whoever reads the bar's position reads the last one the window was given.
LRESULT CALLBACK MainWindow::ProgressProc(HWND bar, UINT message, WPARAM wparam, LPARAM lparam,
                                          UINT_PTR, DWORD_PTR data) {
  auto& self = *reinterpret_cast<MainWindow*>(data);
  if (message == PBM_GETPOS && self.progress_.held() != self.progress_.position()) {
    self.SyncProgress();  // the same look: nothing to draw again
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(bar, &MainWindow::ProgressProc, 1);
  }
  return DefSubclassProc(bar, message, wparam, lparam);
}

void MainWindow::SetWaitCursor(bool wait) { ProgramCursor::SetWait(wait); }

void MainWindow::RedrawNow() {
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

}  // namespace acq::win32
