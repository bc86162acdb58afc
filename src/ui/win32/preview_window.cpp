// SPDX-License-Identifier: MIT
#include "preview_window.hpp"

#include <commdlg.h>
#include <shellapi.h>

#include <cmath>
#include <vector>

#include "output/decimal_separator.hpp"
#include "plot/preview_placement.hpp"
#include "plot/svg_writer.hpp"

namespace acq::win32 {

namespace {

constexpr const char* kClassName = "Acq3091Apercu";
constexpr const wchar_t* kCaption = L"Aper\u00e7u";

std::wstring Wide(const std::string& text, UINT code_page) {
  const int size = MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

COLORREF ColourOf(plot::Ink ink) {
  const std::uint32_t rgb = plot::InkColour(ink);
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

int Px(double value, double scale) { return static_cast<int>(std::lround(value * scale)); }

// The answer of the system's file dialog, empty when cancelled.
std::string AskFile(HWND owner, bool save, const std::string& start) {
  char name[MAX_PATH] = "";
  if (start.size() < sizeof name) start.copy(name, start.size());
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFile = name;
  dialog.nMaxFile = sizeof name;
  if (save) {
    dialog.lpstrFilter = "Images SVG (*.svg)\0*.svg\0Tous les fichiers (*.*)\0*.*\0";
    dialog.lpstrDefExt = "svg";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    if (!GetSaveFileNameA(&dialog)) return {};
  } else {
    dialog.lpstrFilter = "Fichiers texte (*.txt)\0*.txt\0Tous les fichiers (*.*)\0*.*\0";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    if (!GetOpenFileNameA(&dialog)) return {};
  }
  return name;
}

}  // namespace

void PaintScene(HDC dc, const plot::PlotScene& scene, double scale) {
  RECT all{0, 0, Px(scene.width, scale), Px(scene.height, scale)};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  const HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  auto with_pen = [&](plot::Ink ink, int width, auto draw) {
    HPEN pen = CreatePen(PS_SOLID, width, ColourOf(ink));
    SelectObject(dc, pen);
    draw();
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
      Rectangle(dc, Px(frame.x, scale), Px(frame.y, scale), Px(frame.x + frame.width, scale) + 1,
                Px(frame.y + frame.height, scale) + 1);
    });
  }
  for (const plot::Trace& trace : scene.traces) {
    std::vector<POINT> points;
    points.reserve(trace.points.size());
    for (const plot::Point& point : trace.points) points.push_back({Px(point.x, scale), Px(point.y, scale)});
    with_pen(trace.ink, std::max(1, Px(1, scale)),
             [&] { Polyline(dc, points.data(), static_cast<int>(points.size())); });
  }
  SetBkMode(dc, TRANSPARENT);
  for (const plot::Label& label : scene.labels) {
    HFONT font = CreateFontW(-Px(scene.font_size, scale), 0, label.vertical ? 900 : 0,
                             label.vertical ? 900 : 0, label.bold ? FW_BOLD : FW_NORMAL, FALSE,
                             FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
    const HGDIOBJ old_font = SelectObject(dc, font);
    SetTextColor(dc, ColourOf(label.ink));
    SetTextAlign(dc, TA_BASELINE | (label.anchor == plot::Anchor::kStart    ? TA_LEFT
                                    : label.anchor == plot::Anchor::kMiddle ? TA_CENTER
                                                                            : TA_RIGHT));
    // The program's narrow texts are in the ANSI code page.
    const std::wstring text = Wide(label.text, CP_ACP);
    TextOutW(dc, Px(label.at.x, scale), Px(label.at.y, scale), text.c_str(), static_cast<int>(text.size()));
    SelectObject(dc, old_font);
    DeleteObject(font);
  }
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
}

PreviewWindow::PreviewWindow(HINSTANCE instance, bool quits) : instance_(instance), quits_(quits) {
  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof window_class;
  if (!GetClassInfoExA(instance, kClassName, &window_class)) {
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = WindowProc;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconA(instance, "MAINICON");
    window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
    window_class.lpszClassName = kClassName;
    RegisterClassExA(&window_class);
  }
  plot_.notice = "Ouvrez un fichier d'acquisition (Ctrl+O) ou déposez-le dans cette fenêtre.";
}

PreviewWindow::~PreviewWindow() {
  if (window_ != nullptr) {
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

void PreviewWindow::Show(int show) {
  if (window_ == nullptr) {
    window_ = CreateWindowExA(WS_EX_ACCEPTFILES, kClassName, "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, plot::kPreviewWidth, plot::kPreviewHeight, nullptr, nullptr, instance_, this);
    SetWindowTextW(window_, kCaption);
    DragAcceptFiles(window_, TRUE);
  }
  if (!IsWindowVisible(window_)) ShowWindow(window_, show);
}

double PreviewWindow::Scale() const {
  HDC dc = GetDC(window_);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(window_, dc);
  return dpi > 0 ? dpi / 96.0 : 1.0;
}

void PreviewWindow::OpenFile(const std::string& path) {
  char full[MAX_PATH] = "";
  const DWORD size = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  const std::string absolute = size > 0 && size < sizeof full ? std::string(full, size) : path;
  plot_ = plot::ReadAcquisitionFile(absolute);
  has_file_ = true;
  if (window_ != nullptr) {
    const std::size_t slash = absolute.find_last_of("\\/");
    SetWindowTextW(window_, (std::wstring(kCaption) + L" \u2014 " +
                            Wide(absolute.substr(slash == std::string::npos ? 0 : slash + 1), CP_ACP))
                               .c_str());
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
  return plot::BuildScene(plot_, client.right / scale, client.bottom / scale, options);
}

bool PreviewWindow::SavePicture(const std::string& path) {
  const std::string failure = plot::WriteSvgFile(plot_, path, DecimalSeparator());
  if (failure.empty()) return true;
  MessageBoxW(window_, Wide(failure, CP_ACP).c_str(), kCaption, MB_OK | MB_ICONSTOP);
  return false;
}

void PreviewWindow::CopyPicture() {
  const double scale = Scale();
  const plot::PlotScene scene = Scene();
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, Px(scene.width, scale), Px(scene.height, scale));
  const HGDIOBJ old = SelectObject(memory, bitmap);
  PaintScene(memory, scene, scale);
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (OpenClipboard(window_)) {
    EmptyClipboard();
    if (SetClipboardData(CF_BITMAP, bitmap) != nullptr) bitmap = nullptr;  // the clipboard's now
    CloseClipboard();
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
}

void PreviewWindow::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  RECT client{};
  GetClientRect(window_, &client);
  // Drawn off the screen, then copied in one piece: no flicker at any size.
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max(1L, client.right), std::max(1L, client.bottom));
  const HGDIOBJ old = SelectObject(memory, bitmap);
  PaintScene(memory, Scene(), Scale());
  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  EndPaint(window_, &paint);
}

void PreviewWindow::OnKey(WPARAM key) {
  const bool control = GetKeyState(VK_CONTROL) < 0;
  if (key == VK_ESCAPE && !control) {
    DestroyWindow(window_);
  } else if (control && key == 'O') {
    const std::string path = AskFile(window_, false, {});
    if (!path.empty()) OpenFile(path);
  } else if (control && key == 'S' && has_file_) {
    std::string start = plot_.path;
    const std::size_t dot = start.find_last_of('.');
    if (dot != std::string::npos && start.find_first_of("\\/", dot) == std::string::npos) start.resize(dot);
    const std::string path = AskFile(window_, true, start + ".svg");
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
      PaintScene(reinterpret_cast<HDC>(wparam), Scene(), Scale());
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
      char path[MAX_PATH] = "";
      if (DragQueryFileA(drop, 0, path, sizeof path) > 0) OpenFile(path);
      DragFinish(drop);
      return 0;
    }
    case WM_DESTROY:
      window_ = nullptr;
      if (quits_) PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window_, message, wparam, lparam);
  }
}

LRESULT CALLBACK PreviewWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<PreviewWindow*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<PreviewWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcA(window, message, wparam, lparam);
  return self->Handle(message, wparam, lparam);
}

}  // namespace acq::win32
