#include "main_window.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QFont>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QToolTip>

#include <cstdint>
#include <vector>

#include "common/boxes.hpp"
#include "gpib/gpib_driver.hpp"
#include "output/decimal_separator.hpp"
#include "placement.hpp"

namespace acq {
namespace {

constexpr int kClientWidth = 367;
constexpr int kClientHeight = 203;
constexpr int kButtonTopFromBottom = 74;  // FormResize: outer height minus this
constexpr int kItemLeft = 8;
constexpr int kItemTop = 18;
constexpr int kItemWidth = 175;
constexpr int kItemHeight = 17;  // the font's line height plus two

const char* const kItemCaptions[5] = {"&Espace", "&Virgule", "&Point virgule", "Tab&ulation",
                                      "&Autre"};

// The letter behind the first "&" of a caption ("&&" stands for "&" itself),
// in lower case; 0 when there is none.
QChar AcceleratorOf(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&')) {
      if (caption[i + 1] == QLatin1Char('&')) {
        ++i;
        continue;
      }
      return caption[i + 1].toLower();
    }
  }
  return QChar();
}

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

bool CanTakeFocus(const QWidget* widget) {
  return widget != nullptr && widget->isVisible() && widget->isEnabled();
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Acquisition du Nicolet 3091"));

  // Bold Arial, 12 pixels high, black; every control takes it from the window.
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(12);
  font.setBold(true);
  setFont(font);
  QPalette colours = palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
      colours.setColor(group, role, Qt::black);
    }
  }
  setPalette(colours);

  // A fixed client area: no resizing, and no maximize button to offer it.
  setFixedSize(kClientWidth, kClientHeight);
  setFocusPolicy(Qt::NoFocus);

  // The controls, in creation order.
  Button1 = new QPushButton(QStringLiteral("&Transfert"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(104, 158, 89, 32);
  Button1->setDefault(true);
  Button1->setToolTip(QStringLiteral("Début du transfert"));
  Button1->setToolTipDuration(2500);

  Button2 = new QPushButton(QStringLiteral("&Quitter"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setGeometry(200, 158, 89, 32);

  Button3 = new QPushButton(QStringLiteral("&A propos"), this);
  Button3->setObjectName(QStringLiteral("Button3"));
  Button3->setGeometry(8, 158, 89, 32);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(8, 128, 305, 16);
  ProgressBar1->setRange(0, 4000);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setFocusPolicy(Qt::NoFocus);
  ProgressBar1->setVisible(false);

  CheckBox1 = new WholeAreaButton<QCheckBox>(QStringLiteral("Données &brutes"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setGeometry(200, 32, 130, 17);

  CheckBox2 = new WholeAreaButton<QCheckBox>(QStringLiteral("&Deux voies"), this);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  CheckBox2->setGeometry(200, 80, 105, 17);

  Separat = new QGroupBox(QStringLiteral("Séparateur"), this);
  Separat->setObjectName(QStringLiteral("Separat"));
  Separat->setGeometry(0, 8, 185, 109);
  Separat->setFocusPolicy(Qt::NoFocus);
  for (int i = 0; i < 5; ++i) {
    auto* item = new WholeAreaButton<QRadioButton>(QString::fromUtf8(kItemCaptions[i]), Separat);
    item->setObjectName(QStringLiteral("Separat%1").arg(i));
    item->setGeometry(kItemLeft, kItemTop + i * kItemHeight, kItemWidth, kItemHeight);
    items_[static_cast<std::size_t>(i)] = item;
  }
  // Selected while the window is built: no click event.
  Item(0)->setChecked(true);

  Special = new QLineEdit(this);
  Special->setObjectName(QStringLiteral("Special"));
  Special->setGeometry(120, 88, 41, 23);
  Special->setEnabled(false);
  Special->raise();  // over the group, beside "&Autre"

  // The window reads its accelerators itself (see HandleKey): Qt's own
  // mnemonic shortcuts would cycle among controls sharing a letter.
  for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
    button->setShortcut(QKeySequence());
  }

  connect(Button1, &QPushButton::clicked, this, [this] { RunHandler([this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { RunHandler([this] { Button2Click(); }); });
  connect(Button3, &QPushButton::clicked, this, [this] { RunHandler([this] { Button3Click(); }); });
  for (QRadioButton* item : items_) {
    connect(item, &QRadioButton::toggled, this, [this](bool checked) {
      if (checked) {
        RunHandler([this] { SeparatClick(); });
      }
    });
  }
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now != nullptr && now->window() == this) {
      UpdateDefaultButton();
    }
  });

  Button1->setFocus(Qt::OtherFocusReason);
  qApp->installEventFilter(this);
}

TForm1::~TForm1() {
  if (wait_cursor_) {
    QApplication::restoreOverrideCursor();
  }
}

int TForm1::ItemIndex() const {
  for (int i = 0; i < 5; ++i) {
    if (Item(i)->isChecked()) {
      return i;
    }
  }
  return -1;
}

// ---------------------------------------------------------------- handlers

void TForm1::Button2Click() { close(); }

void TForm1::Button1Click() { TransferCommand(*this); }

void TForm1::Button3Click() { ShowInformationBox(kAboutText); }

void TForm1::FormResize() {
  const int top = frameGeometry().height() - kButtonTopFromBottom;
  for (QPushButton* button : {Button3, Button1, Button2}) {
    button->move(button->x(), top);
  }
}

void TForm1::FormClose() { ReleaseGpibDriver(); }

void TForm1::SeparatClick() { Special->setEnabled(ItemIndex() == 4); }

// ------------------------------------------------ services for the transfer

bool TForm1::AskOutputFile(std::string& path) {
  if (!SaveDialog1.Execute(this)) {
    return false;
  }
  path = QFile::encodeName(SaveDialog1.FileName).toStdString();
  return true;
}

int TForm1::SeparatorItem() { return ItemIndex(); }

std::string TForm1::SpecialText() { return Special->text().toLocal8Bit().toStdString(); }

bool TForm1::RawFlag() { return CheckBox1->isChecked(); }

bool TForm1::TwoChannelFlag() { return CheckBox2->isChecked(); }

void TForm1::SetProgressVisible(bool visible) {
  ProgressBar1->setVisible(visible);
  // No event loop runs during a transfer: draw the change now.
  if (visible) {
    ProgressBar1->repaint();
  } else {
    repaint(ProgressBar1->geometry());
  }
}

void TForm1::SetProgressMax(int max) {
  ProgressBar1->setMaximum(static_cast<std::uint16_t>(max));
}

void TForm1::SetProgressPosition(int position) {
  // QProgressBar::setValue repaints at once whenever the drawn bar changes.
  ProgressBar1->setValue(static_cast<std::uint16_t>(position));
}

void TForm1::SetWaitCursor(bool wait) {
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

void TForm1::RedrawNow() { repaint(); }

// ---------------------------------------------------------------- keyboard

QPushButton* TForm1::EnterButton() const {
  QWidget* focus = focusWidget();
  if (focus == Button2) {
    return Button2;
  }
  if (focus == Button3) {
    return Button3;
  }
  return Button1;
}

void TForm1::UpdateDefaultButton() {
  QPushButton* target = EnterButton();
  for (QPushButton* button : {Button1, Button2, Button3}) {
    button->setDefault(button == target);
  }
}

// Where the focus stands in the tab order: on an item, the group's place.
QWidget* TForm1::FocusSlot(QWidget* focus) const {
  for (QRadioButton* item : items_) {
    if (focus == item) {
      const int index = ItemIndex();
      return index >= 0 ? Item(index) : focus;
    }
  }
  return focus;
}

void TForm1::MoveFocus(bool forward) {
  std::vector<QWidget*> stops;
  const int index = ItemIndex();
  for (QWidget* widget : std::initializer_list<QWidget*>{
           Button1, Button2, Button3, CheckBox1, CheckBox2,
           index >= 0 ? static_cast<QWidget*>(Item(index)) : nullptr, Special}) {
    if (CanTakeFocus(widget)) {
      stops.push_back(widget);
    }
  }
  if (stops.empty()) {
    return;
  }
  const QWidget* current = FocusSlot(focusWidget());
  const auto count = static_cast<int>(stops.size());
  int next = forward ? 0 : count - 1;
  for (int i = 0; i < count; ++i) {
    if (stops[static_cast<std::size_t>(i)] == current) {
      next = (i + (forward ? 1 : count - 1)) % count;
      break;
    }
  }
  stops[static_cast<std::size_t>(next)]->setFocus(forward ? Qt::TabFocusReason
                                                          : Qt::BacktabFocusReason);
}

void TForm1::SelectItemFromKeyboard(int index) {
  QRadioButton* item = Item(index);
  item->setFocus(Qt::TabFocusReason);
  item->setChecked(true);  // raises SeparatClick when the selection changes
}

bool TForm1::HandleAccelerator(char letter, bool act) {
  const QChar wanted = QLatin1Char(letter);
  std::vector<QAbstractButton*> controls = {Button1, Button2, Button3, CheckBox1, CheckBox2};
  controls.insert(controls.end(), items_.begin(), items_.end());
  for (QAbstractButton* control : controls) {
    if (AcceleratorOf(control->text()) != wanted || !CanTakeFocus(control)) {
      continue;
    }
    if (!act) {
      return true;
    }
    if (qobject_cast<QPushButton*>(control) != nullptr) {
      control->click();  // the focus stays where it is
    } else if (qobject_cast<QCheckBox*>(control) != nullptr) {
      control->setFocus(Qt::ShortcutFocusReason);
      control->click();
    } else {
      control->setFocus(Qt::ShortcutFocusReason);
      control->setChecked(true);
    }
    return true;
  }
  return false;
}

bool TForm1::HandleKey(const QKeyEvent& key, bool act) {
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  const bool alt = modifiers.testFlag(Qt::AltModifier);
  const bool control = modifiers.testFlag(Qt::ControlModifier) || modifiers.testFlag(Qt::MetaModifier);
  QWidget* focus = focusWidget();

  switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (alt || control) {
        return false;
      }
      if (act) {
        MoveFocus(key.key() == Qt::Key_Tab && !modifiers.testFlag(Qt::ShiftModifier));
      }
      return true;

    case Qt::Key_Return:
    case Qt::Key_Enter:
      // With Shift, Ctrl or Alt, Enter clicks nothing (Qt's default button
      // would take it otherwise).
      if (act && modifiers == Qt::NoModifier) {
        EnterButton()->click();
      }
      return true;

    case Qt::Key_Escape:
      return true;  // does nothing, and never closes the window

    case Qt::Key_F4:
      if (modifiers != Qt::AltModifier) {
        return false;
      }
      if (act) {
        close();
      }
      return true;

    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Right: {
      if (alt || control || focus == Special) {
        return false;  // the edit box moves its caret
      }
      const bool forward = key.key() == Qt::Key_Down || key.key() == Qt::Key_Right;
      for (int i = 0; i < 5; ++i) {
        if (focus == Item(i)) {
          if (act) {
            SelectItemFromKeyboard((i + (forward ? 1 : 4)) % 5);
          }
          return true;
        }
      }
      if (act) {
        MoveFocus(forward);
      }
      return true;
    }

    default:
      break;
  }

  if (key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z) {
    if (control || (!alt && focus == Special)) {
      return false;  // the edit box takes letters as text
    }
    const char letter = static_cast<char>('a' + (key.key() - Qt::Key_A));
    // Alt with a letter that no control has does nothing either.
    return HandleAccelerator(letter, act) || alt;
  }
  return false;
}

// ------------------------------------------------------------------ events

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::ToolTip && watched == Button1) {
    // The hint shows just below the button, not at the mouse pointer.
    const auto& help = static_cast<const QHelpEvent&>(*event);
    QToolTip::showText(Button1->mapToGlobal(QPoint(help.pos().x(), Button1->height())),
                       Button1->toolTip(), Button1, QRect(), Button1->toolTipDuration());
    return true;
  }
  if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (type == QEvent::ShortcutOverride) {
      // Keep Qt's shortcuts off the keys the window handles.
      if (HandleKey(key, false)) {
        event->accept();
        return true;
      }
      return false;
    }
    bool handled = false;
    RunHandler([&] { handled = HandleKey(key, true); });
    return handled;
  }
  return QWidget::eventFilter(watched, event);
}

bool TForm1::event(QEvent* event) {
  placement_.Seen(*this, *event);
  return QWidget::event(event);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  placement_.Shown(*this, *event);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only the sizes the windowing system reports, once the window is built.
  if (placement_.ShownBefore() && event->spontaneous()) {
    RunHandler([this] { FormResize(); });
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  RunHandler([this] { FormClose(); });
  event->accept();
  emit formClosed();
}

void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) {
    ReadDecimalSeparator();
  }
  QWidget::changeEvent(event);
}

}  // namespace acq
