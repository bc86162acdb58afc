// SPDX-License-Identifier: MIT
#include "message_box.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "display_dpi.hpp"
#include "modal_scope.hpp"
#include "screen_placement.hpp"
#include "ui/form/display_scale.hpp"
#include "ui/form/screen_position.hpp"

namespace acq::win32 {
namespace {

// Layout in pixels at 96 dpi, scaled to the box's; the font is the system's
// message font at that dpi.
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kIconGap = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

struct BoxRequest {
  const char* caption;
  BoxIcon icon;
  std::string lines;
  HFONT font;
  int dpi;
  HICON icon_image = nullptr;  // loaded at the box's size, destroyed after it
};

LPCSTR SystemIcon(BoxIcon icon) { return icon == BoxIcon::kStop ? IDI_HAND : IDI_ASTERISK; }

HWND AddControl(HWND box, const char* kind, const char* text, DWORD style, int id, HFONT font) {
  HWND control = CreateWindowExA(0, kind, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, box,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleA(nullptr), nullptr);
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

SIZE TextSize(HWND box, const BoxRequest& request, int wrap_width) {
  HDC dc = GetDC(box);
  HGDIOBJ old = SelectObject(dc, request.font);
  RECT rect{0, 0, wrap_width, 0};
  DrawTextA(dc, request.lines.c_str(), static_cast<int>(request.lines.size()), &rect,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, old);
  ReleaseDC(box, dc);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

// Builds the box's controls, sizes it around them and centres it on the screen.
void LayOut(HWND box, BoxRequest& request) {
  const auto scaled = [&](int pixels) { return form::Scaled(pixels, request.dpi); };
  const int margin = scaled(kMargin);
  const int icon_size = scaled(kIconSize);
  const int button_width = scaled(kButtonWidth);
  const int button_height = scaled(kButtonHeight);
  SetWindowTextA(box, request.caption);
  const int screen_width = GetSystemMetrics(SM_CXSCREEN);
  const SIZE text = TextSize(box, request, screen_width / 2);

  int text_left = margin;
  int content_height = text.cy;
  if (request.icon != BoxIcon::kNone) {
    HWND icon = AddControl(box, "STATIC", nullptr, SS_ICON, kBoxIconId, request.font);
    // The system's icon drawn at the box's size, not stretched.
    request.icon_image = static_cast<HICON>(
        LoadImageA(nullptr, SystemIcon(request.icon), IMAGE_ICON, icon_size, icon_size, 0));
    SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(request.icon_image), 0);
    SetWindowPos(icon, nullptr, margin, margin, icon_size, icon_size, SWP_NOZORDER);
    text_left += icon_size + scaled(kIconGap);
    content_height = std::max<int>(content_height, icon_size);
  }
  HWND label = AddControl(box, "STATIC", request.lines.c_str(), SS_LEFT | SS_NOPREFIX, kBoxTextId,
                          request.font);
  const int text_top = margin + (content_height - text.cy) / 2;
  SetWindowPos(label, nullptr, text_left, text_top, text.cx, text.cy, SWP_NOZORDER);

  const int client_width = std::max<int>(text_left + text.cx, button_width) + margin;
  const int button_top = margin + content_height + margin;
  HWND ok = AddControl(box, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, request.font);
  SetWindowPos(ok, nullptr, (client_width - button_width) / 2, button_top, button_width,
               button_height, SWP_NOZORDER);
  SendMessageA(box, DM_SETDEFID, IDOK, 0);

  const SIZE outer = OuterSize(client_width, button_top + button_height + margin,
                               static_cast<DWORD>(GetWindowLongPtrA(box, GWL_STYLE)),
                               static_cast<DWORD>(GetWindowLongPtrA(box, GWL_EXSTYLE)), request.dpi);
  SetWindowPos(box, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER);
  PlaceOnScreen(box, form::kCentredTopDivisor);
  SetFocus(ok);
}

INT_PTR CALLBACK BoxProc(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      LayOut(box, *reinterpret_cast<BoxRequest*>(lparam));
      return FALSE;  // the focus is set
    case WM_COMMAND:
      // OK, Enter (the default button) and Escape (IDCANCEL) close it alike.
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
        EndDialog(box, IDOK);
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:  // the frame's close button
      EndDialog(box, IDOK);
      return TRUE;
    default:
      return FALSE;
  }
}

// A dialog with no controls of its own: LayOut adds them. The template's
// strings are UTF-16; the caption is set as text of the program's code page.
std::vector<std::uint16_t> EmptyDialogTemplate() {
  std::vector<std::uint16_t> words(sizeof(DLGTEMPLATE) / 2 + 3, 0);  // no menu, class, title
  auto* header = reinterpret_cast<DLGTEMPLATE*>(words.data());
  header->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  header->cdit = 0;
  return words;
}

}  // namespace

std::string BoxLines(const std::string& text) {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    lines += text[i];
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) {
      lines += '\n';
    }
  }
  return lines;
}

void ShowMessageBox(HWND owner, const char* caption, BoxIcon icon, const std::string& text) {
  // Centred on the primary screen: at its dpi, the system's.
  const int dpi = SystemDpi();
  const LOGFONTA message_font = MessageFontAt(dpi);
  HFONT font = CreateFontIndirectA(&message_font);
  BoxRequest request{caption, icon, BoxLines(text), font, dpi};
  {
    ModalScope modal;
    const std::vector<std::uint16_t> dialog = EmptyDialogTemplate();
    DialogBoxIndirectParamA(GetModuleHandleA(nullptr),
                            reinterpret_cast<const DLGTEMPLATE*>(dialog.data()), owner, BoxProc,
                            reinterpret_cast<LPARAM>(&request));
  }
  if (request.icon_image != nullptr) {
    DestroyIcon(request.icon_image);
  }
  DeleteObject(font);
}

}  // namespace acq::win32
