// SPDX-License-Identifier: MIT
#pragma once
// The viewer's window on Windows: the picture of one acquisition file drawn
// with GDI, double-buffered. Files come from the command line, a drop or
// Ctrl+O, each replacing the one before; Ctrl+S saves the SVG, Ctrl+C
// copies the picture as a bitmap, Échap closes. File names are UTF-16
// throughout: any name the file system takes opens and saves.

#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "plot/acquisition_plot.hpp"
#include "plot/plot_scene.hpp"

namespace acq::win32 {

class PreviewWindow {
 public:
  // Registers the class once; `quits` posts WM_QUIT when the window goes
  // (the viewer program), else the window only goes.
  PreviewWindow(HINSTANCE instance, bool quits);
  ~PreviewWindow();
  PreviewWindow(const PreviewWindow&) = delete;
  PreviewWindow& operator=(const PreviewWindow&) = delete;

  // Creates the window if it is gone, and shows it with `show` (SW_SHOW,
  // SW_SHOWNOACTIVATE) when it is hidden.
  void Show(int show);
  HWND handle() const { return window_; }

  // A relative `path` is taken from the current folder; the plot's path is
  // then the full path as the program's text (plot::PathText).
  void OpenFile(const std::filesystem::path& path);
  const plot::AcquisitionPlot& Plot() const { return plot_; }
  // The full path of the file shown, empty before the first.
  const std::filesystem::path& File() const { return plot_.file; }
  plot::PlotScene Scene() const;
  // Ctrl+S with its answer: false, with a box, when it cannot be written.
  bool SavePicture(const std::filesystem::path& path);
  void CopyPicture();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();
  void OnKey(WPARAM key);
  double Scale() const;
  std::wstring Caption() const;  // "Aperçu — NAME"

  HINSTANCE instance_;
  bool quits_;
  HWND window_ = nullptr;
  plot::AcquisitionPlot plot_;
  bool has_file_ = false;
};

// Draws the scene at `scale` (device pixels per scene pixel). The scene's
// texts are the program's, in the ANSI code page; `title`, when not empty,
// is drawn for its title instead: the file's path in UTF-16, which that
// code page may lack.
void PaintScene(HDC dc, const plot::PlotScene& scene, double scale, std::wstring_view title = {});

}  // namespace acq::win32
