#pragma once
// The main window, Form1: the separator and the two options, the transfer
// with its progress bar, the about text and the way out.

#include <QWidget>

#include <array>
#include <string>

#include "acquisition/transfer_command.hpp"
#include "placement.hpp"
#include "save_dialog.hpp"

class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace acq {

// The about text: three lines joined by a carriage return alone.
inline constexpr const char* kAboutText =
    "Programme de transfert depuis \rle Nicolet NIC 3091\rsous Win32 par GPIB";

class TForm1 final : public QWidget, public TransferWindow {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The controls, in creation order (which is also the tab order).
  QPushButton* Button1;       // "&Transfert"
  QPushButton* Button2;       // "&Quitter"
  QPushButton* Button3;       // "&A propos"
  QProgressBar* ProgressBar1;
  SaveDialog SaveDialog1;
  QCheckBox* CheckBox1;       // "Données &brutes"
  QCheckBox* CheckBox2;       // "&Deux voies"
  QGroupBox* Separat;         // "Séparateur"
  QLineEdit* Special;

  // The group's items, 0 to 4, and the index of the selected one.
  QRadioButton* Item(int index) const { return items_[static_cast<std::size_t>(index)]; }
  int ItemIndex() const;

  // Event handlers. The window enters each of them through RunHandler.
  void Button2Click();
  void Button1Click();
  void Button3Click();
  void FormResize();
  void FormClose();
  void SeparatClick();

  // What the transfer command uses of the window.
  bool AskOutputFile(std::string& path) override;
  int SeparatorItem() override;
  std::string SpecialText() override;
  bool RawFlag() override;
  bool TwoChannelFlag() override;
  void SetProgressVisible(bool visible) override;
  void SetProgressMax(int max) override;
  void SetProgressPosition(int position) override;
  void SetWaitCursor(bool wait) override;
  void RedrawNow() override;

  // The push button that Enter would click with the focus where it is now.
  QPushButton* EnterButton() const;

 signals:
  // After FormClose has run.
  void formClosed();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // A key meant for this window: true when the window handles it itself.
  // With `act` false, only tells whether it would.
  bool HandleKey(const QKeyEvent& key, bool act);
  bool HandleAccelerator(char letter, bool act);
  void MoveFocus(bool forward);
  void SelectItemFromKeyboard(int index);
  void UpdateDefaultButton();
  QWidget* FocusSlot(QWidget* focus) const;

  std::array<QRadioButton*, 5> items_{};
  bool wait_cursor_ = false;
  FirstShowPlacement placement_{2};  // centred at its first showing
};

}  // namespace acq
