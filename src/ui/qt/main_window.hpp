// SPDX-License-Identifier: MIT
#pragma once
// The main window in Qt: the separator and the two options, the transfer
// with its progress bar, the about text and the way out. What the window is
// (its controls, texts, geometry and keyboard rules) comes from ui/form; this
// class builds it with Qt's widgets and runs its handlers.

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "acquisition/transfer_command.hpp"
#include "placement.hpp"
#include "save_dialog.hpp"
#include "ui/form/main_form.hpp"
#include "ui/form/progress_drawing.hpp"
#include "ui/form/screen_position.hpp"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace acq {

class WindowKeyboard;

class MainWindow final : public QWidget, public TransferWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  QPushButton* transfer_button() const { return transfer_button_; }
  QPushButton* quit_button() const { return quit_button_; }
  QPushButton* about_button() const { return about_button_; }
  QProgressBar* progress_bar() const { return progress_bar_; }
  SaveDialog& save_dialog() { return save_dialog_; }
  QCheckBox* raw_box() const { return raw_box_; }
  QCheckBox* two_channel_box() const { return two_channel_box_; }
  QGroupBox* separator_group() const { return separator_group_; }
  QRadioButton* separator_item(int index) const;
  QLineEdit* other_separator_edit() const { return other_separator_edit_; }

  // The index of the selected separator item, 0 to 4; -1 for none.
  int SelectedItem() const;

  // The widget of one of the form's controls, and back (kNone for a widget
  // that is none of them).
  QWidget* Widget(form::Control control) const;
  form::Control ControlOf(const QWidget* widget) const;

  // Enters one of the window's event handlers, through RunHandler. When the
  // outermost one returns while an interruption is pending, the window
  // closes: the program has been asked to end.
  void Handle(const std::function<void()>& handler);

  // An interruption (SIGINT, SIGTERM, SIGHUP) has come: a box or the save
  // dialog that is open closes as if cancelled, so that the handler that
  // opened it goes on to its end, and the window closes once no handler runs.
  void OnInterruption();

  // Event handlers.
  void OnQuitClicked();
  void OnTransferClicked();
  void OnAboutClicked();
  void OnResized();
  void OnClosed();
  void OnSeparatorChanged();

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

 signals:
  // After OnClosed has run.
  void closed();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void CreateControls();
  // Gives the bar the last position the window was given, without drawing
  // it, and takes note of its range, of the length of its filled part when
  // full and of the screen's frame.
  void SyncProgress();
  // Sets the bar's value without drawing it or planning a drawing.
  void GiveBar(int value);

  std::array<QWidget*, form::kControlCount> controls_{};  // in the form's order
  QPushButton* transfer_button_ = nullptr;
  QPushButton* quit_button_ = nullptr;
  QPushButton* about_button_ = nullptr;
  QProgressBar* progress_bar_ = nullptr;
  SaveDialog save_dialog_;
  QCheckBox* raw_box_ = nullptr;
  QCheckBox* two_channel_box_ = nullptr;
  QGroupBox* separator_group_ = nullptr;
  QButtonGroup* separator_items_ = nullptr;  // the five items, by index
  QLineEdit* other_separator_edit_ = nullptr;
  form::ProgressDrawing progress_{form::LengthRounding::kDown};  // as Qt's styles draw

  std::unique_ptr<WindowKeyboard> keyboard_;
  int handlers_running_ = 0;
  bool wait_cursor_ = false;
  FirstShowPlacement placement_{form::kCentredTopDivisor};  // centred at its first showing
};

}  // namespace acq
