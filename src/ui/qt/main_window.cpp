// SPDX-License-Identifier: MIT
#include "main_window.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QBackingStore>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QFile>
#include <QFont>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QToolTip>
#include <QWindow>

#include <cstddef>

#include "acquisition/lab_settings.hpp"
#include "common/shell.hpp"
#include "common/interruption.hpp"
#include "form_text.hpp"
#include "framed_group.hpp"
#include "kept_looks_bar.hpp"
#include "output/decimal_separator.hpp"
#include "single_line_validator.hpp"
#include "transfer_preview.hpp"
#include "ui/form/keyboard.hpp"
#include "window_keyboard.hpp"

namespace acq {
namespace {

// A check box or radio button that a click anywhere in its rectangle
// presses, as the platform's buttons are pressed; Qt's own take clicks only
// on the mark and the caption's text.
template <typename Button>
class WholeAreaButton final : public Button {
 public:
  using Button::Button;

 protected:
  bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

QWidget* NewControl(const form::ControlEntry& entry, QWidget* parent) {
  const QString caption = FormText(entry.caption);
  switch (entry.kind) {
    case form::ControlKind::kPushButton:
      return new QPushButton(caption, parent);
    case form::ControlKind::kProgressBar:
      return new KeptLooksBar(parent);
    case form::ControlKind::kCheckBox:
      return new WholeAreaButton<QCheckBox>(caption, parent);
    case form::ControlKind::kGroupBox:
      return new FramedGroup(caption, parent);
    case form::ControlKind::kRadioButton:
      return new WholeAreaButton<QRadioButton>(caption, parent);
    case form::ControlKind::kEditBox:
      break;
  }
  return new QLineEdit(parent);
}

// The length of the bar's filled part when full: the width of the contents
// that the style draws the bar in.
int FillWidth(const QProgressBar& bar) {
  QStyleOptionProgressBar option;
  option.initFrom(&bar);
  option.minimum = bar.minimum();
  option.maximum = bar.maximum();
  option.progress = bar.value();
  option.textVisible = bar.isTextVisible();
  option.state |= QStyle::State_Horizontal;
  return bar.style()->subElementRect(QStyle::SE_ProgressBarContents, &option, &bar).width();
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(FormText(form::kWindowName));
  setWindowTitle(FormText(form::kWindowCaption));

  // The form's font, in black; every control takes it from the window.
  QFont font(FormText(form::kFontFamily));
  font.setPixelSize(form::kFontPixelHeight);
  font.setBold(form::kFontBold);
  setFont(font);
  QPalette colours = palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
      colours.setColor(group, role, Qt::black);
    }
  }
  setPalette(colours);

  // A fixed client area: no resizing, and no maximize button to offer it.
  setFixedSize(form::kClientWidth, form::kClientHeight);
  setFocusPolicy(Qt::NoFocus);

  CreateControls();

  QWidget* hinted = Widget(form::kHintControl);
  hinted->setToolTip(FormText(form::kHintText));
  hinted->setToolTipDuration(form::kHintDurationMs);
  hinted->installEventFilter(this);

  progress_bar_->setRange(form::kProgressMinimum, form::kProgressMaximum);
  progress_bar_->setValue(form::kProgressMinimum);
  progress_bar_->setTextVisible(false);
  progress_bar_->setVisible(false);
  progress_bar_->installEventFilter(this);
  SyncProgress();

  // The options a lab's settings give, else the window's first state; set
  // while the window is built: no change event.
  const LabSettings start = WindowStartSettings();
  const int first_item = start.SeparatorItem();
  separator_item(first_item)->setChecked(true);
  other_separator_edit_->setText(QString::fromLocal8Bit(start.special));
  other_separator_edit_->setEnabled(form::SeparatorEditEnabled(first_item));
  raw_box_->setChecked(start.raw);
  two_channel_box_->setChecked(start.two_channels);
  other_separator_edit_->raise();  // over the group, beside "&Autre"

  // The window reads its accelerators itself (see WindowKeyboard): Qt's own
  // mnemonic shortcuts would cycle among controls sharing a letter.
  for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
    button->setShortcut(QKeySequence());
  }

  connect(transfer_button_, &QPushButton::clicked, this,
          [this] { Handle([this] { OnTransferClicked(); }); });
  connect(quit_button_, &QPushButton::clicked, this,
          [this] { Handle([this] { OnQuitClicked(); }); });
  connect(about_button_, &QPushButton::clicked, this,
          [this] { Handle([this] { OnAboutClicked(); }); });
  connect(separator_items_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) {
      Handle([this] { OnSeparatorChanged(); });
    }
  });

  keyboard_ = std::make_unique<WindowKeyboard>(*this);
  Widget(form::InitialFocus())->setFocus(Qt::OtherFocusReason);
}

MainWindow::~MainWindow() {
  if (wait_cursor_) {
    QApplication::restoreOverrideCursor();
  }
}

// The controls in the form's order, each placed as the form says.
void MainWindow::CreateControls() {
  separator_items_ = new QButtonGroup(this);
  for (const form::ControlEntry& entry : form::kControls) {
    QWidget* parent = entry.parent == form::Control::kNone ? this : Widget(entry.parent);
    QWidget* control = NewControl(entry, parent);
    control->setObjectName(FormText(entry.name));
    control->setGeometry(entry.rect.left, entry.rect.top, entry.rect.width, entry.rect.height);
    if (!form::TakesFocus(entry.kind)) {
      control->setFocusPolicy(Qt::NoFocus);
    }
    if (const int item = form::ItemIndexOf(entry.control); item >= 0) {
      separator_items_->addButton(qobject_cast<QAbstractButton*>(control), item);
    }
    controls_[static_cast<std::size_t>(entry.control)] = control;
  }
  transfer_button_ = qobject_cast<QPushButton*>(Widget(form::Control::kTransferButton));
  quit_button_ = qobject_cast<QPushButton*>(Widget(form::Control::kQuitButton));
  about_button_ = qobject_cast<QPushButton*>(Widget(form::Control::kAboutButton));
  progress_bar_ = qobject_cast<QProgressBar*>(Widget(form::Control::kProgressBar));
  raw_box_ = qobject_cast<QCheckBox*>(Widget(form::Control::kRawBox));
  two_channel_box_ = qobject_cast<QCheckBox*>(Widget(form::Control::kTwoChannelBox));
  separator_group_ = qobject_cast<QGroupBox*>(Widget(form::Control::kSeparatorGroup));
  other_separator_edit_ = qobject_cast<QLineEdit*>(Widget(form::Control::kOtherSeparatorEdit));
  // The separator goes inside the data lines: no line break may be part of it.
  other_separator_edit_->setValidator(new SingleLineValidator(other_separator_edit_));
}

QWidget* MainWindow::Widget(form::Control control) const {
  return control == form::Control::kNone ? nullptr : controls_[static_cast<std::size_t>(control)];
}

form::Control MainWindow::ControlOf(const QWidget* widget) const {
  for (const form::ControlEntry& entry : form::kControls) {
    if (widget != nullptr && Widget(entry.control) == widget) {
      return entry.control;
    }
  }
  return form::Control::kNone;
}

QRadioButton* MainWindow::separator_item(int index) const {
  return qobject_cast<QRadioButton*>(Widget(form::ItemControl(index)));
}

int MainWindow::SelectedItem() const { return separator_items_->checkedId(); }

// ---------------------------------------------------------------- handlers

void MainWindow::Handle(const std::function<void()>& handler) {
  ++handlers_running_;
  RunHandler(handler);
  --handlers_running_;
  // A transfer that an interruption ended has released everything by now.
  if (handlers_running_ == 0 && InterruptionPending() && isVisible()) {
    close();
  }
}

void MainWindow::OnInterruption() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window != this && window->isVisible() && window->isModal()) {
      if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->reject();
      } else {
        window->close();
      }
    }
  }
  // Closed once only: each close releases the driver library once.
  if (handlers_running_ == 0 && isVisible()) {
    close();
  }
}

void MainWindow::OnQuitClicked() { close(); }

void MainWindow::OnTransferClicked() {
  const TransferResult result = TransferCommand(*this);
  EndProgramIfStopped(result);
  if (result.outcome == TransferOutcome::kCompleted) {
    ShowTransferPreview(*this, save_dialog_.file_name);
  }
}

void MainWindow::OnAboutClicked() { ShowInformationBox(form::kAboutText); }

void MainWindow::OnResized() {
  const int top = form::ButtonRowTop(frameGeometry().height());
  for (form::Control control : form::kButtonRow) {
    QWidget* button = Widget(control);
    button->move(button->x(), top);
  }
}

void MainWindow::OnClosed() { ReleaseBusAtClose(); }

void MainWindow::OnSeparatorChanged() {
  other_separator_edit_->setEnabled(form::SeparatorEditEnabled(SelectedItem()));
}

// ------------------------------------------------ services for the transfer

bool MainWindow::AskOutputFile(std::filesystem::path& path) {
  if (!save_dialog_.Execute(this)) {
    return false;
  }
  path = QFile::encodeName(save_dialog_.file_name).toStdString();  // the name's bytes
  return true;
}

int MainWindow::SeparatorItem() { return SelectedItem(); }

std::string MainWindow::SpecialText() {
  return other_separator_edit_->text().toLocal8Bit().toStdString();
}

bool MainWindow::RawFlag() { return raw_box_->isChecked(); }

bool MainWindow::TwoChannelFlag() { return two_channel_box_->isChecked(); }

void MainWindow::SetProgressVisible(bool visible) {
  if (visible && !progress_bar_->isHidden()) {
    // Shown already (again, for the second channel): nothing of it changes
    // but a position held back, which takes its turn as any other change.
    if (progress_.Take(progress_.position())) {
      GiveBar(progress_.held());
      progress_bar_->repaint();
    }
    return;
  }
  SyncProgress();
  progress_bar_->setVisible(visible);
  // No event loop runs during a transfer: draw the change now.
  if (visible) {
    progress_bar_->repaint();
  } else {
    repaint(progress_bar_->geometry());
  }
}

void MainWindow::SetProgressMax(int max) {
  const form::ProgressLook before = progress_.look();
  progress_bar_->setMaximum(form::ProgressValue(max));
  SyncProgress();
  if (progress_bar_->isVisible() && progress_.look() != before) {
    progress_bar_->repaint();
  }
}

void MainWindow::SetProgressPosition(int position) {
  // Only a position that changes what the bar shows reaches it, at most one
  // a frame of the screen, and it is drawn at once: no event loop runs
  // during a transfer. Qt's own choice of when to draw again is left out.
  const bool was_behind = progress_.behind();
  if (!progress_.Take(form::ProgressValue(position))) {
    if (progress_.behind() && !was_behind) {
      // Whatever draws the bar next (the next frame's position, an event
      // loop after the transfer, a box) shows the last position.
      progress_bar_->update();
    }
    return;
  }
  GiveBar(progress_.held());
  progress_bar_->repaint();
}

void MainWindow::GiveBar(int value) {
  // Drawn by the caller, or by the paint under way: Qt is not to draw it
  // again nor to plan a drawing of its own.
  const bool disabled = progress_bar_->testAttribute(Qt::WA_UpdatesDisabled);
  progress_bar_->setAttribute(Qt::WA_UpdatesDisabled, true);
  progress_bar_->setValue(value);
  progress_bar_->setAttribute(Qt::WA_UpdatesDisabled, disabled);
}

void MainWindow::SyncProgress() {
  GiveBar(progress_.position());  // drawn by the caller
  const QScreen* screen = progress_bar_->screen();
  progress_.SetFrameInterval(form::FrameInterval(screen != nullptr ? screen->refreshRate() : 0));
  progress_.Reset(FillWidth(*progress_bar_), progress_bar_->maximum(), progress_bar_->value());
}

void MainWindow::SetWaitCursor(bool wait) {
  if (wait == wait_cursor_) {
    return;  // override cursors stack in Qt; the program's cursor does not
  }
  wait_cursor_ = wait;
  if (wait) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void MainWindow::RedrawNow() {
  // Qt keeps the window's picture (its backing store), and a control whose
  // look has changed since it was drawn has asked to be drawn again. The
  // window's own surface is drawn now, and with it every control waiting to
  // be drawn (Qt draws all that is pending at once); then the whole picture
  // goes to the screen, the parts a closed dialog uncovered included. The
  // screen shows what drawing every control again would show, without the
  // cost of drawing again the captions and frames that have not changed.
  QRegion surface(rect());
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isVisible()) {
      surface -= child->geometry();
    }
  }
  repaint(surface);
  QBackingStore* picture = backingStore();
  QWindow* shown = windowHandle();
  if (picture != nullptr && shown != nullptr && isVisible() && shown->isExposed()) {
    picture->flush(QRegion(rect()), shown);
  }
}

// ------------------------------------------------------------------ events

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && watched == progress_bar_ && progress_.behind()) {
    // However the bar comes to be drawn, it shows the last position.
    progress_.CatchUp();
    GiveBar(progress_.held());
    return false;
  }
  QWidget* hinted = Widget(form::kHintControl);
  if (event->type() == QEvent::ToolTip && watched == hinted) {
    // The hint shows just below the button, not at the mouse pointer.
    const auto& help = static_cast<const QHelpEvent&>(*event);
    QToolTip::showText(hinted->mapToGlobal(QPoint(help.pos().x(), hinted->height())),
                       hinted->toolTip(), hinted, QRect(), hinted->toolTipDuration());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool MainWindow::event(QEvent* event) {
  placement_.Seen(*this, *event);
  return QWidget::event(event);
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  placement_.Shown(*this, *event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only the sizes the windowing system reports, once the window is built.
  if (placement_.ShownBefore() && event->spontaneous()) {
    Handle([this] { OnResized(); });
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  RunHandler([this] { OnClosed(); });
  event->accept();
  emit closed();
}

void MainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) {
    ReadDecimalSeparator();
  }
  QWidget::changeEvent(event);
}

}  // namespace acq
