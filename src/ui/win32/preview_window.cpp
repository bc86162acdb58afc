// SPDX-License-Identifier: MIT
#include "preview_window.hpp"

#include <commdlg.h>
#include <shellapi.h>

#include <cmath>
#include <vector>

#include "common/wide_text.hpp"
#include "output/decimal_separator.hpp"
#include "plot/preview_placement.hpp"
#include "plot/svg_writer.hpp"

namespace acq::win32 {

namespace {

// Shows one acquisition file as a picture drawn with GDI, and answers the window's keys, drops and
// paint messages. Messages enter through WindowProc, which finds the object in the window's user
// data and passes them to Handle. A key or a drop can lead to OpenFile, which replaces plot_ and
// invalidates the window; the next WM_PAINT builds a scene from plot_ and the client size. Screen,
// clipboard and WM_PRINTCLIENT all draw through PaintScene. The object outlives its window:
// window_ goes back to null when the window is destroyed, and Show can then create another.
constexpr const wchar_t* kClassName = L"Acq3091Apercu";
constexpr const wchar_t* kCaption = L"Aper\u00e7u";
// The name buffer of the file dialogs: the longest path the system's
// UTF-16 calls take, and two zero characters.
constexpr std::size_t kNameCharacters = 32767;

// The ink's colour holds red in its high byte, while a COLORREF holds it in the low one: 0x102030
// becomes 0x302010.
COLORREF ColourOf(plot::Ink ink) {
  const std::uint32_t rgb = plot::InkColour(ink);
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Rounds to the nearest pixel, halves away from zero: 3 at scale 1.5 is 4.5, so 5.
int Px(double value, double scale) { return static_cast<int>(std::lround(value * scale)); }

// The answer of the system's file dialog, empty when cancelled.
std::filesystem::path AskFile(HWND owner, bool save, const std::filesystem::path& start) {
  // Two characters longer than the most that is copied in, so the name ends with a zero even when
  // a longer path is cut.
  std::vector<wchar_t> name(kNameCharacters + 2, L'\0');
  start.native().copy(name.data(), kNameCharacters);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(kNameCharacters);
  BOOL chosen;
  if (save) {
    // Pairs of label and pattern, each ended by a zero; the literal's own closing zero is the
    // second one that ends the list.
    dialog.lpstrFilter = L"Images SVG (*.svg)\0*.svg\0Tous les fichiers (*.*)\0*.*\0";
    dialog.lpstrDefExt = L"svg";
    // The system itself asks before an existing file is chosen. The current folder is kept,
    // because OpenFile resolves relative paths against it.
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    chosen = GetSaveFileNameW(&dialog);
  } else {
    dialog.lpstrFilter = L"Fichiers texte (*.txt)\0*.txt\0Tous les fichiers (*.*)\0*.*\0";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    chosen = GetOpenFileNameW(&dialog);
  }
  // The call also returns zero when the dialog fails, so a failure reads as a cancel.
  return chosen ? std::filesystem::path(std::wstring(name.data())) : std::filesystem::path();
}

}  // namespace

// Paints in layers, later ones over earlier ones: white ground, segments, frames, traces, labels.
// The caller's pen and brush are selected again at the end.
void PaintScene(HDC dc, const plot::PlotScene& scene, double scale, std::wstring_view title) {
  RECT all{0, 0, Px(scene.width, scale), Px(scene.height, scale)};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  // Without a fill, Rectangle leaves what was drawn inside the frames visible.
  const HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  auto with_pen = [&](plot::Ink ink, int width, auto draw) {
    HPEN pen = CreatePen(PS_SOLID, width, ColourOf(ink));
    SelectObject(dc, pen);
    draw();
    // The pen has to be out of the device context before it is deleted, so a stock pen takes its
    // place.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
  };
  for (const plot::Segment& segment : scene.segments) {
    with_pen(segment.ink, 1, [&] {
      MoveToEx(dc, Px(segment.from.x, scale), Px(segment.from.y, scale), nullptr);
      LineTo(dc, Px(segment.to.x, scale), Px(segment.to.y, scale));
    });
  }
  for (const plot::Frame& frame : scene.frames) {
    with_pen(plot::Ink::kAxis, 1, [&] {
      // Rectangle leaves out its right and bottom edges, hence the one pixel more: with x 10 and
      // width 100 at scale 1, the right edge passed is 111 and the line falls on column 110.
      Rectangle(dc, Px(frame.x, scale), Px(frame.y, scale), Px(frame.x + frame.width, scale) + 1,
                Px(frame.y + frame.height, scale) + 1);
    });
  }
  for (const plot::Trace& trace : scene.traces) {
    std::vector<POINT> points;
    points.reserve(trace.points.size());
    for (const plot::Point& point : trace.points) points.push_back({Px(point.x, scale), Px(point.y, scale)});
    // Traces thicken with the scale, unlike segments and frames: 2 pixels at 1.5, and never less
    // than 1.
    with_pen(trace.ink, std::max(1, Px(1, scale)),
             [&] { Polyline(dc, points.data(), static_cast<int>(points.size())); });
  }
  SetBkMode(dc, TRANSPARENT);
  for (const plot::Label& label : scene.labels) {
    // A negative height asks for the character height without the internal leading: a size of 12
    // at scale 1.5 gives -18. Angles are in tenths of a degree, so 900 turns the text to read
    // upwards.
    HFONT font = CreateFontW(-Px(scene.font_size, scale), 0, label.vertical ? 900 : 0,
                             label.vertical ? 900 : 0, label.bold ? FW_BOLD : FW_NORMAL, FALSE,
                             FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
    const HGDIOBJ old_font = SelectObject(dc, font);
    SetTextColor(dc, ColourOf(label.ink));
    // The label's point lies on the text's baseline, at its start, middle or end according to the
    // anchor.
    SetTextAlign(dc, TA_BASELINE | (label.anchor == plot::Anchor::kStart    ? TA_LEFT
                                    : label.anchor == plot::Anchor::kMiddle ? TA_CENTER
                                                                            : TA_RIGHT));
    // The program's narrow texts are in the ANSI code page.
    const std::wstring text = label.is_title && !title.empty() ? std::wstring(title)
                                                                : WideFromCodePage(label.text, CP_ACP);
    TextOutW(dc, Px(label.at.x, scale), Px(label.at.y, scale), text.c_str(), static_cast<int>(text.size()));
    SelectObject(dc, old_font);
    DeleteObject(font);
  }
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
}

// Creates no window; Show does that, so a file can be opened first.
PreviewWindow::PreviewWindow(HINSTANCE instance, bool quits) : instance_(instance), quits_(quits) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  // The call fails while the class is unknown to this instance, so the first object registers it
  // and later ones find it.
  if (!GetClassInfoExW(instance, kClassName, &window_class)) {
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = WindowProc;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconW(instance, L"MAINICON");
    window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
    window_class.lpszClassName = kClassName;
    RegisterClassExW(&window_class);
  }
  // Stays in the plot until OpenFile replaces plot_ as a whole.
  plot_.notice = "Ouvrez un fichier d'acquisition (Ctrl+O) ou déposez-le dans cette fenêtre.";
}

PreviewWindow::~PreviewWindow() {
  if (window_ != nullptr) {
    // Cuts the link to the object first, so the messages of the destruction get the default
    // handling. WM_DESTROY then does not reach Handle, and no quit message is posted from here.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

// A window already visible is left as it is, whatever `show` says. SW_HIDE creates a missing
// window without showing it, which lets a caller place it first.
void PreviewWindow::Show(int show) {
  if (window_ == nullptr) {
    window_ = CreateWindowExW(WS_EX_ACCEPTFILES, kClassName, kCaption, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, plot::kPreviewWidth, plot::kPreviewHeight, nullptr, nullptr, instance_, this);
    // The file may have been opened before this window existed, or in an earlier one.
    if (has_file_) SetWindowTextW(window_, Caption().c_str());
    DragAcceptFiles(window_, TRUE);
  }
  if (!IsWindowVisible(window_)) ShowWindow(window_, show);
}

// 96 dots per inch is scale 1, so 144 gives 1.5. The same factor divides the client size in Scene
// and multiplies the coordinates in PaintScene.
double PreviewWindow::Scale() const {
  HDC dc = GetDC(window_);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(window_, dc);
  return dpi > 0 ? dpi / 96.0 : 1.0;
}

std::wstring PreviewWindow::Caption() const {
  return std::wstring(kCaption) + L" \u2014 " + plot_.file.filename().native();
}

void PreviewWindow::OpenFile(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(path, error);
  // When the full path cannot be formed, the path is used as it was given.
  if (error) full = path;
  plot_ = plot::ReadAcquisitionFile(full);
  has_file_ = true;
  // Without a window the plot is just kept; Show sets the caption later.
  if (window_ != nullptr) {
    SetWindowTextW(window_, Caption().c_str());
    InvalidateRect(window_, nullptr, FALSE);
  }
}

plot::PlotScene PreviewWindow::Scene() const {
  RECT client{};
  if (window_ != nullptr) GetClientRect(window_, &client);
  const double scale = window_ != nullptr ? Scale() : 1.0;
  plot::SceneOptions options;
  options.title = has_file_ ? plot_.path : std::string("Aperçu");
  options.decimal_separator = DecimalSeparator();
  // The scene is measured in unscaled pixels: a client width of 1200 at scale 1.5 makes a scene
  // 800 wide, which PaintScene brings back to 1200. Without a window the size passed is 0 by 0.
  return plot::BuildScene(plot_, client.right / scale, client.bottom / scale, options);
}

bool PreviewWindow::SavePicture(const std::filesystem::path& path) {
  const std::string failure = plot::WriteSvgFile(plot_, path, DecimalSeparator());
  // WriteSvgFile answers with the reason of a failure; an empty text means success.
  if (failure.empty()) return true;
  MessageBoxW(window_, WideFromCodePage(failure, CP_ACP).c_str(), kCaption, MB_OK | MB_ICONSTOP);
  return false;
}

void PreviewWindow::CopyPicture() {
  const double scale = Scale();
  const plot::PlotScene scene = Scene();
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  // Made to match the screen, not the memory context: a new memory context holds a monochrome
  // bitmap, and one matching it would have no colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, Px(scene.width, scale), Px(scene.height, scale));
  const HGDIOBJ old = SelectObject(memory, bitmap);
  PaintScene(memory, scene, scale, plot_.file.native());
  // The bitmap must leave the device context before the clipboard can take it.
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (OpenClipboard(window_)) {
    EmptyClipboard();
    if (SetClipboardData(CF_BITMAP, bitmap) != nullptr) bitmap = nullptr;  // the clipboard's now
    CloseClipboard();
  }
  // Still ours when the clipboard could not be opened or did not accept the bitmap.
  if (bitmap != nullptr) DeleteObject(bitmap);
}

void PreviewWindow::Paint() {
  PAINTSTRUCT paint;
  // BeginPaint validates the window; without it WM_PAINT would keep coming back.
  HDC dc = BeginPaint(window_, &paint);
  RECT client{};
  GetClientRect(window_, &client);
  // Drawn off the screen, then copied in one piece: no flicker at any size.
  HDC memory = CreateCompatibleDC(dc);
  // The client area can be empty, as in a minimised window; the bitmap keeps at least one pixel
  // each way.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max(1L, client.right), std::max(1L, client.bottom));
  const HGDIOBJ old = SelectObject(memory, bitmap);
  PaintScene(memory, Scene(), Scale(), plot_.file.native());
  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  EndPaint(window_, &paint);
}

void PreviewWindow::OnKey(WPARAM key) {
  // The high bit of the key state means "down" and makes the value negative.
  const bool control = GetKeyState(VK_CONTROL) < 0;
  if (key == VK_ESCAPE && !control) {
    // WM_DESTROY is handled within this call, so window_ is already null when it returns.
    DestroyWindow(window_);
  } else if (control && key == 'O') {
    const std::filesystem::path path = AskFile(window_, false, {});
    if (!path.empty()) OpenFile(path);
  } else if (control && key == 'S' && has_file_) {
    // Offered beside the data file, under its name.
    const std::filesystem::path path = AskFile(window_, true, std::filesystem::path(plot_.file).replace_extension(L".svg"));
    if (!path.empty()) SavePicture(path);
  } else if (control && key == 'C') {
    CopyPicture();
  }
}

LRESULT PreviewWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the whole window is painted
    case WM_PRINTCLIENT:
      // Into another's device context (PrintWindow, a capture).
      PaintScene(reinterpret_cast<HDC>(wparam), Scene(), Scale(), plot_.file.native());
      return 0;
    case WM_SIZE:
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
      info->ptMinTrackSize = {plot::kPreviewMinimumWidth, plot::kPreviewMinimumHeight};
      return 0;
    }
    case WM_KEYDOWN:
      OnKey(wparam);
      return 0;
    case WM_DROPFILES: {
      auto* drop = reinterpret_cast<HDROP>(wparam);
      // The first file dropped, at any length.
      const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
      if (length > 0) {
        std::wstring path(length + 1, L'\0');
        // The second call returns the characters copied, again without the zero, so the resize
        // drops it from the path.
        path.resize(DragQueryFileW(drop, 0, path.data(), length + 1));
        if (!path.empty()) OpenFile(path);
      }
      // Frees the memory the system set aside for the drop, whether or not a file was opened.
      DragFinish(drop);
      return 0;
    }
    case WM_DESTROY:
      window_ = nullptr;
      if (quits_) PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window_, message, wparam, lparam);
  }
}

LRESULT CALLBACK PreviewWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<PreviewWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    // Set here because Handle already needs the handle for messages sent before CreateWindowExW
    // returns.
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<PreviewWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Some messages, such as the first WM_GETMINMAXINFO, arrive before WM_NCCREATE has stored the
  // object; others come after the destructor has cleared it.
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  return self->Handle(message, wparam, lparam);
}

}  // namespace acq::win32
