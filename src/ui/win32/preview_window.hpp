// SPDX-License-Identifier: MIT
#pragma once
// The viewer's window on Windows: the picture of one acquisition file drawn
// with GDI, double-buffered. Files come from the command line, a drop or
// Ctrl+O, each replacing the one before; Ctrl+S saves the SVG, Ctrl+C
// copies the picture as a bitmap, Échap closes.

#include <windows.h>

#include <string>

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

  // `path` in the ANSI code page.
  void OpenFile(const std::string& path);
  const plot::AcquisitionPlot& Plot() const { return plot_; }
  plot::PlotScene Scene() const;
  // Ctrl+S with its answer: false, with a box, when it cannot be written.
  bool SavePicture(const std::string& path);
  void CopyPicture();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();
  void OnKey(WPARAM key);
  double Scale() const;

  HINSTANCE instance_;
  bool quits_;
  HWND window_ = nullptr;
  plot::AcquisitionPlot plot_;
  bool has_file_ = false;
};

// Draws the scene at `scale` (device pixels per scene pixel).
void PaintScene(HDC dc, const plot::PlotScene& scene, double scale);

}  // namespace acq::win32
