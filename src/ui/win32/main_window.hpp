// SPDX-License-Identifier: MIT
#pragma once
// The main window in Win32: the separator and the two options, the transfer
// with its progress bar, the about text and the way out. What the window is
// (its controls, texts, geometry and keyboard rules) comes from ui/form; this
// class builds it with the system's controls and runs its handlers.

#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "acquisition/transfer_command.hpp"
#include "hint.hpp"
#include "save_dialog.hpp"
#include "ui/form/main_form.hpp"
#include "ui/form/progress_drawing.hpp"

namespace acq::win32 {

class WindowKeyboard;

class MainWindow final : public TransferWindow {
 public:
  // Builds the window and its controls, hidden. RegisterWindowClass first.
  MainWindow();
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  static void RegisterWindowClass(HINSTANCE instance);
  static constexpr const char* kClassName = form::kWindowName;

  // Shows the window for the first time, centred on the screen and active,
  // the focus on "&Transfert".
  void Show();

  HWND handle() const { return window_; }
  int dpi() const { return dpi_; }
  HWND Control(form::Control control) const;
  form::Control ControlOf(HWND control) const;
  HWND hint_window() const { return hint_->window(); }
  SaveDialog& save_dialog() { return save_dialog_; }

  // The index of the selected separator item, 0 to 4.
  int SelectedItem() const { return selected_item_; }
  // Selects an item as a click on it does: the others cleared, OnSeparatorChanged
  // run when the selection changes.
  void SelectItem(int index);

  // A message taken from the queue before it is dispatched: true when the
  // window's keyboard took it.
  bool PreTranslate(MSG& message);

  // Draws as the default button the one that Enter would click.
  void UpdateDefaultButton();

  // What the transfer command uses of the window.
  bool AskOutputFile(std::filesystem::path& path) override;
  int SeparatorItem() override;
  std::string SpecialText() override;
  bool RawFlag() override;
  bool TwoChannelFlag() override;
  void SetProgressVisible(bool visible) override;
  void SetProgressMax(int max) override;
  void SetProgressPosition(int position) override;
  void SetWaitCursor(bool wait) override;
  void RedrawNow() override;

  // Destroys the window without its close handler (the program's stop).
  void DestroyWithoutClosing();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void CreateControls();
  // Lays the window out at `dpi`: the font, every control's place and size
  // and the window's size, scaled from the design's 96 dpi.
  void ApplyDpi(int dpi);
  // Sizes the window so that its client area is `width` x `height`.
  void SizeClientArea(int width, int height);
  // Gives the bar the last position the window was given, and takes note of
  // its range and of the length of its filled part when full.
  void SyncProgress();
  static LRESULT CALLBACK ProgressProc(HWND bar, UINT message, WPARAM wparam, LPARAM lparam,
                                       UINT_PTR id, DWORD_PTR data);
  void OnCommand(int id, int code);
  void OnCloseRequest();
  void CloseNow();

  // Event handlers, each entered through RunHandler.
  void OnQuitClicked();
  void OnTransferClicked();
  void OnAboutClicked();
  void OnResized();
  void OnClosed();
  void OnSeparatorChanged();

  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  int dpi_ = form::kDesignDpi;  // of the monitor the window is on
  std::array<HWND, form::kControlCount> controls_{};  // in the form's order
  std::unique_ptr<Hint> hint_;
  std::unique_ptr<WindowKeyboard> keyboard_;
  SaveDialog save_dialog_;
  form::ProgressDrawing progress_{form::LengthRounding::kNearest};  // as the control rounds
  int selected_item_ = form::kInitialItem;
  HWND focus_before_deactivation_ = nullptr;
  bool built_ = false;
  bool size_reported_ = false;  // the system has reported the window's size
  bool transfer_running_ = false;
  bool close_pending_ = false;  // asked while a transfer ran
  bool closed_ = false;
};

}  // namespace acq::win32
