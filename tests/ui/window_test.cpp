// SPDX-License-Identifier: MIT
// The main window on its own: its look, its controls, its initial state, the
// separator items, the keyboard, the hint, the resize rule, the ways of
// closing it, the save dialog and the services the transfer command uses.
// No transfer reaches the instrument here: every save dialog is cancelled.

#include <QBackingStore>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolTip>
#include <QWindow>
#include <QtTest>

#include <dlfcn.h>

#include <memory>
#include <string_view>

#include "gpib/gpib_driver.hpp"
#include "framed_group.hpp"
#include "main_window.hpp"
#include "library_probe.hpp"
#include "modal_script.hpp"
#include "test_window.hpp"
#include "ui/form/last_save_folder.hpp"
#include "ui_test_main.hpp"

using acq::MainWindow;
using acq::test::CloseBy;
using acq::test::ModalScript;
using acq::test::OverrideShape;

namespace {

// What a key or a click did, as far as the window shows it.
enum class Effect {
  kNothing,   // no window opened, the window stays open
  kTransfer,  // a transfer started: its save dialog opened (and was cancelled)
  kAbout,     // the about text
  kClose,     // the window closed
};

using acq::test::LibraryMapped;

}  // namespace

Q_DECLARE_METATYPE(Effect)

class WindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<MainWindow> form_;
  int closed_ = 0;

  QWidget* Control(const QString& name) const { return form_->findChild<QWidget*>(name); }

  static QString FocusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus->objectName() : QStringLiteral("<no focus>");
  }

  // Sends a key press and release to the widget that has the focus.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target != nullptr ? target : form_.get(), key, modifiers);
  }

  void Focus(const QString& name) {
    QWidget* widget = Control(name);
    QVERIFY2(widget != nullptr, qPrintable(name));
    widget->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), widget);
  }

  // Runs `action` with the modal answers that `expected` calls for, and
  // checks that exactly that effect came about.
  void ExpectEffect(Effect expected, const std::function<void()>& action) {
    ModalScript script;
    if (expected == Effect::kTransfer) {
      script.ThenCancel();
    } else if (expected == Effect::kAbout) {
      script.ThenBox();
    }
    const int closed_before = closed_;
    action();
    QVERIFY2(script.Done(), qPrintable(script.Report()));
    QCOMPARE(closed_ - closed_before, expected == Effect::kClose ? 1 : 0);
    QCOMPARE(form_->isVisible(), expected != Effect::kClose);
    if (expected == Effect::kTransfer || expected == Effect::kAbout) {
      // The window is activated again once the modal window has gone.
      QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }
    if (expected == Effect::kAbout) {
      QCOMPARE(script.boxes.front().caption, QStringLiteral("Information"));
    }
    // A cancelled save dialog ends the transfer before the driver is bound.
    QVERIFY(!LibraryMapped());
  }

 private slots:
  void init() {
    closed_ = 0;
    // Every test starts as a first run: no folder of a last file saved.
    QFile::remove(QFile::decodeName(QByteArray::fromStdString(acq::form::StateFilePath().string())));
    QVERIFY(acq::test::ShowNewWindow(form_));
    connect(form_.get(), &MainWindow::closed, this, [this] { ++closed_; });
  }

  void cleanup() { acq::test::DropWindow(form_); }

  // ------------------------------------------------------------ the window

  void window_settings() {
    QCOMPARE(form_->objectName(), QStringLiteral("Form1"));
    QVERIFY(QByteArray(form_->metaObject()->className()).endsWith("MainWindow"));
    QCOMPARE(form_->windowTitle(), QStringLiteral("Acquisition du Nicolet 3091"));
    QCOMPARE(form_->size(), QSize(367, 203));

    // A single fixed frame: no resizing and no maximize button.
    QCOMPARE(form_->minimumSize(), QSize(367, 203));
    QCOMPARE(form_->maximumSize(), QSize(367, 203));
    const Qt::WindowFlags flags = form_->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    form_->resize(500, 400);
    QCOMPARE(form_->size(), QSize(367, 203));

    // Bold Arial (or the metric twin fontconfig puts in its place), 12 pixels.
    const QFontInfo font(form_->font());
    QVERIFY2(font.family() == QLatin1String("Arial") ||
                 font.family() == QLatin1String("Liberation Sans"),
             qPrintable(font.family()));
    QCOMPARE(font.pixelSize(), 12);
    QVERIFY(font.bold());
    QCOMPARE(form_->transfer_button()->font(), form_->font());
    QCOMPARE(form_->other_separator_edit()->font(), form_->font());
    QCOMPARE(form_->palette().color(QPalette::WindowText), QColor(Qt::black));

    // Centred on the whole screen, frame included, at its first showing.
    const QRect screen = form_->screen()->geometry();
    const QRect frame = form_->frameGeometry();
    QCOMPARE(frame.left(), qMax(0, (screen.width() - frame.width()) / 2));
    QCOMPARE(frame.top(), qMax(0, (screen.height() - frame.height()) / 2));

    QVERIFY(!QApplication::windowIcon().isNull());
  }

  void creation_order() {
    // Creation order decides the stacking (the edit box lies over the group)
    // and is the order in which the accelerators are asked.
    QStringList names;
    for (QObject* child : form_->children()) {
      if (child->isWidgetType()) {
        names << child->objectName();
      }
    }
    QCOMPARE(names, (QStringList{"Button1", "Button2", "Button3", "ProgressBar1", "CheckBox1",
                                 "CheckBox2", "Separat", "Special"}));
    QStringList items;
    for (QObject* child : form_->separator_group()->children()) {
      if (child->isWidgetType()) {
        items << child->objectName();
      }
    }
    QCOMPARE(items, (QStringList{"Separat0", "Separat1", "Separat2", "Separat3", "Separat4"}));
  }

  void controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QString>("caption");

    QTest::newRow("Button1") << "Button1" << QByteArray("QPushButton") << "&Transfert";
    QTest::newRow("Button2") << "Button2" << QByteArray("QPushButton") << "&Quitter";
    QTest::newRow("Button3") << "Button3" << QByteArray("QPushButton") << "&A propos";
    QTest::newRow("ProgressBar1") << "ProgressBar1" << QByteArray("QProgressBar") << QString();
    QTest::newRow("CheckBox1") << "CheckBox1" << QByteArray("QCheckBox") << "Données &brutes";
    QTest::newRow("CheckBox2") << "CheckBox2" << QByteArray("QCheckBox") << "&Deux voies";
    QTest::newRow("Separat") << "Separat" << QByteArray("QGroupBox") << "Séparateur";
    QTest::newRow("Special") << "Special" << QByteArray("QLineEdit") << QString();
    const char* const items[] = {"&Espace", "&Virgule", "&Point virgule", "Tab&ulation",
                                 "&Autre"};
    for (int i = 0; i < 5; ++i) {
      const QString name = QStringLiteral("Separat%1").arg(i);
      QTest::newRow(qPrintable(name)) << name << QByteArray("QRadioButton")
                                      << QString::fromUtf8(items[i]);
    }
  }

  void controls() {
    QFETCH(QString, name);
    QFETCH(QByteArray, kind);
    QFETCH(QString, caption);

    QWidget* control = Control(name);
    QVERIFY2(control != nullptr, qPrintable(name));
    QVERIFY(control->inherits(kind.constData()));
    // Where the form's table puts it, in its parent's client area.
    const acq::form::ControlEntry* entry = nullptr;
    for (const acq::form::ControlEntry& each : acq::form::kControls) {
      if (name == QLatin1String(each.name)) entry = &each;
    }
    QVERIFY(entry != nullptr);
    QCOMPARE(control->geometry(),
             QRect(entry->rect.left, entry->rect.top, entry->rect.width, entry->rect.height));
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      QCOMPARE(button->text(), caption);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
      QCOMPARE(group->title(), caption);
    }
  }

  void separator_caption_in_frame() {
    // The group draws its frame with the caption in it, a few pixels in from
    // the frame's left edge, as the system's group box does; Qt's own draws
    // the caption above the frame, at the window's edge.
    auto* group = dynamic_cast<acq::FramedGroup*>(form_->separator_group());
    QVERIFY(group != nullptr);
    const QRect caption = group->CaptionRect();
    QVERIFY(caption.left() >= 4);
    QVERIFY(caption.right() < group->width() - 4);
    QVERIFY(group->FrameTop() > 0 && group->FrameTop() < caption.bottom());
    // The radio items lie below the caption, inside the frame.
    QVERIFY(form_->separator_item(0)->geometry().top() > caption.bottom());

    const QImage image = group->grab().toImage();
    const qreal scale = image.devicePixelRatio();
    const auto dark = [&](int x, int y) {  // in the group's pixels
      return qGray(image.pixel(qRound(x * scale), qRound(y * scale))) < 128;
    };
    // No ink left of the caption's text on its rows but the frame's own
    // edge, and ink within the caption.
    bool ink_in_caption = false;
    for (int y = 0; y < caption.height(); ++y) {
      for (int x = 2; x < caption.left(); ++x) {
        QVERIFY2(!dark(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
      }
      for (int x = caption.left(); x <= caption.right(); ++x) {
        ink_in_caption = ink_in_caption || dark(x, y);
      }
    }
    QVERIFY(ink_in_caption);
    // The frame: its top edge beside the caption, its left edge down the side.
    const QColor frame = group->palette().color(QPalette::Mid);
    QCOMPARE(image.pixelColor(qRound(2 * scale), qRound(group->FrameTop() * scale)).rgb(), frame.rgb());
    QCOMPARE(image.pixelColor(0, qRound(group->height() / 2 * scale)).rgb(), frame.rgb());
  }

  void display_scale() {
    // The window follows the screen's scale (QT_SCALE_FACTOR here): its
    // geometry stays the design's in logical pixels, its client area in the
    // screen's pixels is the design's times the scale, no control overlaps
    // another but as designed, and every caption fits its control.
    const qreal expected = qEnvironmentVariableIsSet("ACQ_TEST_SCALE")
                               ? qEnvironmentVariable("ACQ_TEST_SCALE").toDouble()
                               : form_->devicePixelRatioF();
    const qreal scale = form_->devicePixelRatioF();
    QCOMPARE(scale, expected);
    QCOMPARE(form_->size(), QSize(acq::form::kClientWidth, acq::form::kClientHeight));
    const QImage client = form_->grab().toImage();
    QCOMPARE(client.size(), QSize(qRound(acq::form::kClientWidth * scale),
                                  qRound(acq::form::kClientHeight * scale)));

    for (const acq::form::ControlEntry& a : acq::form::kControls) {
      QWidget* control = Control(QString::fromUtf8(a.name));
      const QRect in_window(control->mapTo(form_.get(), QPoint(0, 0)), control->size());
      const acq::form::Rect designed = acq::form::RectInWindow(a.control);
      QCOMPARE(in_window, QRect(designed.left, designed.top, designed.width, designed.height));
      for (const acq::form::ControlEntry& b : acq::form::kControls) {
        QWidget* other = Control(QString::fromUtf8(b.name));
        const QRect other_in_window(other->mapTo(form_.get(), QPoint(0, 0)), other->size());
        const acq::form::Rect rb = acq::form::RectInWindow(b.control);
        const bool designed_overlap =
            QRect(designed.left, designed.top, designed.width, designed.height)
                .intersects(QRect(rb.left, rb.top, rb.width, rb.height));
        if (!designed_overlap) {
          QVERIFY2(!in_window.intersects(other_in_window), qPrintable(QStringLiteral("%1 %2").arg(a.name, b.name)));
        }
      }
      // The caption fits: the text (and the mark of a check box or an item)
      // within the control.
      if (auto* button = qobject_cast<QPushButton*>(control)) {
        const int text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
        QVERIFY2(text + 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin) <= button->width(), a.name);
      } else if (auto* box = qobject_cast<QAbstractButton*>(control)) {
        QVERIFY2(box->sizeHint().width() <= box->width(), a.name);
        QVERIFY2(box->fontMetrics().height() <= box->height(), a.name);
      } else if (auto* group = dynamic_cast<acq::FramedGroup*>(control)) {
        QVERIFY(group->CaptionRect().right() < group->width());
      }
    }
  }

  void edit_box_over_the_group() {
    // Beside "&Autre", its bottom edge level with the bottom of that row.
    QWidget* item = form_->separator_item(4);
    const QRect row(item->mapTo(form_.get(), QPoint(0, 0)), item->size());
    QCOMPARE(form_->other_separator_edit()->geometry().bottom(), row.bottom());
    QCOMPARE(row.bottom() + 1, 111);
    QVERIFY(form_->other_separator_edit()->geometry().intersects(form_->separator_group()->geometry()));
    // Drawn over the group: the topmost control at a point of the edit box.
    QCOMPARE(form_->childAt(form_->other_separator_edit()->geometry().center()), form_->other_separator_edit());
  }

  void initial_state() {
    QCOMPARE(form_->SelectedItem(), 0);
    QVERIFY(form_->separator_item(0)->isChecked());
    QVERIFY(!form_->other_separator_edit()->isEnabled());
    QVERIFY(form_->other_separator_edit()->text().isEmpty());
    QVERIFY(!form_->raw_box()->isChecked());
    QVERIFY(!form_->two_channel_box()->isChecked());
    QVERIFY(!form_->progress_bar()->isVisible());
    QCOMPARE(form_->progress_bar()->minimum(), 0);
    QCOMPARE(form_->progress_bar()->maximum(), 4000);
    QCOMPARE(form_->progress_bar()->value(), 0);
    QCOMPARE(form_->focusWidget(), form_->transfer_button());
    QCOMPARE(QApplication::focusWidget(), form_->transfer_button());
    QVERIFY(form_->transfer_button()->isDefault());
    QVERIFY(!form_->quit_button()->isDefault());
    QVERIFY(!form_->about_button()->isDefault());
    QVERIFY(form_->save_dialog().file_name.isEmpty());
    QCOMPARE(OverrideShape(), Qt::BitmapCursor);
    QVERIFY(!LibraryMapped());
  }

  // ---------------------------------------------------- the separator group

  void separator_items_and_edit_box() {
    QTest::mouseClick(form_->separator_item(4), Qt::LeftButton);
    QCOMPARE(form_->SelectedItem(), 4);
    QVERIFY(form_->other_separator_edit()->isEnabled());

    form_->other_separator_edit()->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(form_->other_separator_edit(), "; x");
    QCOMPARE(form_->other_separator_edit()->text(), QStringLiteral("; x"));

    // Any other item disables the box and keeps its text.
    QTest::mouseClick(form_->separator_item(1), Qt::LeftButton);
    QCOMPARE(form_->SelectedItem(), 1);
    QVERIFY(!form_->separator_item(4)->isChecked());
    QVERIFY(!form_->other_separator_edit()->isEnabled());
    QCOMPARE(form_->other_separator_edit()->text(), QStringLiteral("; x"));

    QTest::mouseClick(form_->separator_item(4), Qt::LeftButton);
    QVERIFY(form_->other_separator_edit()->isEnabled());
    QCOMPARE(form_->other_separator_edit()->text(), QStringLiteral("; x"));
  }

  void pasted_text_keeps_its_first_line_only_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");  // "xy" with the clipboard pasted between x and y
    QTest::addColumn<int>("cursor");
    QTest::newRow("one line") << QStringLiteral("a b") << QStringLiteral("xa by") << 4;
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n") << QStringLiteral("xay") << 2;
    QTest::newRow("LF") << QStringLiteral("\u00e9\nb\nc") << QStringLiteral("x\u00e9y") << 2;
    QTest::newRow("CR") << QStringLiteral(";\rb") << QStringLiteral("x;y") << 2;
    QTest::newRow("line break first") << QStringLiteral("\nb") << QStringLiteral("xy") << 1;
  }

  void pasted_text_keeps_its_first_line_only() {
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QTest::mouseClick(form_->separator_item(4), Qt::LeftButton);
    QLineEdit* edit = form_->other_separator_edit();
    edit->setText(QStringLiteral("xy"));
    edit->setFocus(Qt::MouseFocusReason);
    edit->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(clipboard);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), text);
    QCOMPARE(edit->cursorPosition(), cursor);
    QCOMPARE(form_->SpecialText().find_first_of("\r\n"), std::string::npos);
  }

  void same_item_raises_no_click() {
    // OnSeparatorChanged would set the edit box's state from the item; give
    // the box a state that disagrees with the item, so that a stray run shows.
    form_->other_separator_edit()->setEnabled(true);
    QTest::mouseClick(form_->separator_item(0), Qt::LeftButton);  // already selected
    QVERIFY(form_->other_separator_edit()->isEnabled());
    form_->separator_item(0)->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Space);
    QVERIFY(form_->other_separator_edit()->isEnabled());
    Press(Qt::Key_E, Qt::AltModifier);
    QCOMPARE(form_->focusWidget(), form_->separator_item(0));
    QVERIFY(form_->other_separator_edit()->isEnabled());

    // A real change runs it.
    Press(Qt::Key_Down);
    QCOMPARE(form_->SelectedItem(), 1);
    QVERIFY(!form_->other_separator_edit()->isEnabled());
  }

  // ------------------------------------------------------------ the keyboard
  // The rules are the form's, tested whole in the unit tests (main_form_test);
  // these rows prove that Qt's keys reach them and that their actions are
  // carried out: each key and modifier, each kind of action, from each kind
  // of control, the edit box's own keys among them.

  void tab_order_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QStringList>("forward");  // the stops after "&Transfert", around to it

    QTest::newRow("Espace selected") << 0
                                     << QStringList{"Button2", "Button3", "CheckBox1", "CheckBox2",
                                                    "Separat0", "Button1"};
    QTest::newRow("Autre selected: the edit box too")
        << 4 << QStringList{"Button2", "Button3", "CheckBox1", "CheckBox2", "Separat4", "Special",
                            "Button1"};
  }

  void tab_order() {
    QFETCH(int, item);
    QFETCH(QStringList, forward);

    form_->separator_item(item)->setChecked(true);
    form_->other_separator_edit()->setText(QStringLiteral("abc"));
    const bool special_enabled = form_->other_separator_edit()->isEnabled();

    Focus(QStringLiteral("Button1"));
    for (const QString& name : forward) {
      Press(Qt::Key_Tab);
      QCOMPARE(FocusName(), name);
      if (name == QLatin1String("Special")) {
        // Reached from the keyboard: its whole text is selected.
        QCOMPARE(form_->other_separator_edit()->selectedText(), QStringLiteral("abc"));
      }
    }
    QStringList backward = forward;
    std::reverse(backward.begin(), backward.end());
    backward.removeFirst();
    backward << QStringLiteral("Button1");
    for (const QString& name : backward) {
      Press(Qt::Key_Tab, Qt::ShiftModifier);
      QCOMPARE(FocusName(), name);
    }
    QCOMPARE(form_->SelectedItem(), item);
    QCOMPARE(form_->other_separator_edit()->isEnabled(), special_enabled);
  }

  void enter_key_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("default_button");
    QTest::addColumn<Effect>("effect");

    QTest::newRow("Transfert") << "Button1" << "Button1" << Effect::kTransfer;
    QTest::newRow("A propos") << "Button3" << "Button3" << Effect::kAbout;
    QTest::newRow("Données brutes") << "CheckBox1" << "Button1" << Effect::kTransfer;
    QTest::newRow("edit box") << "Special" << "Button1" << Effect::kTransfer;
  }

  void enter_key() {
    QFETCH(QString, focus);
    QFETCH(QString, default_button);
    QFETCH(Effect, effect);

    form_->separator_item(4)->setChecked(true);  // the edit box can take the focus
    Focus(focus);
    // The button that Enter would click is the one drawn as the default.
    for (QPushButton* button :
         {form_->transfer_button(), form_->quit_button(), form_->about_button()}) {
      QCOMPARE(button->isDefault(), button->objectName() == default_button);
    }
    QWidget* focused = QApplication::focusWidget();
    ExpectEffect(effect, [this] { Press(Qt::Key_Return); });
    if (effect != Effect::kClose) {
      QCOMPARE(QApplication::focusWidget(), focused);
      // The keypad's Enter is the same key.
      ExpectEffect(effect, [this] { Press(Qt::Key_Enter, Qt::KeypadModifier); });
    }
  }

  void enter_with_modifiers_does_nothing() {
    Focus(QStringLiteral("Button1"));
    for (Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier}) {
      ExpectEffect(Effect::kNothing, [&] { Press(Qt::Key_Return, modifier); });
    }
  }

  void escape_does_nothing_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("Transfert") << "Button1";
    QTest::newRow("edit box") << "Special";
  }

  void escape_does_nothing() {
    QFETCH(QString, focus);
    form_->separator_item(4)->setChecked(true);
    form_->other_separator_edit()->setText(QStringLiteral("xy"));
    Focus(focus);
    ExpectEffect(Effect::kNothing, [this] { Press(Qt::Key_Escape); });
    QCOMPARE(FocusName(), focus);
    QCOMPARE(form_->other_separator_edit()->text(), QStringLiteral("xy"));
    QCOMPARE(form_->SelectedItem(), 4);
  }

  void accelerators_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<Effect>("effect");
    QTest::addColumn<QString>("focus_after");
    QTest::addColumn<int>("item_after");     // the selected separator item
    QTest::addColumn<QString>("checked");    // the check box toggled on, if any
    QTest::addColumn<QString>("typed");      // the edit box's text afterwards

    const int none = Qt::NoModifier;
    const int alt = Qt::AltModifier;
    // Every row starts with "&Autre" selected and the edit box empty.
    QTest::newRow("Alt+T in the edit box") << "Special" << int(Qt::Key_T) << alt
                                           << Effect::kTransfer << "Special" << 4 << "" << "";
    QTest::newRow("T in the edit box is text") << "Special" << int(Qt::Key_T) << none
                                               << Effect::kNothing << "Special" << 4 << "" << "t";
    QTest::newRow("A on Transfert") << "Button1" << int(Qt::Key_A) << none << Effect::kAbout
                                    << "Button1" << 4 << "" << "";
    QTest::newRow("Alt+A on an item, never Autre")
        << "Separat1" << int(Qt::Key_A) << alt << Effect::kAbout << "Separat1" << 4 << "" << "";
    QTest::newRow("B on Transfert") << "Button1" << int(Qt::Key_B) << none << Effect::kNothing
                                    << "CheckBox1" << 4 << "CheckBox1" << "";
    QTest::newRow("Alt+V in the edit box") << "Special" << int(Qt::Key_V) << alt
                                           << Effect::kNothing << "Separat1" << 1 << "" << "";
    QTest::newRow("P on a check box") << "CheckBox1" << int(Qt::Key_P) << none
                                      << Effect::kNothing << "Separat2" << 2 << "" << "";
  }

  void accelerators() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(Effect, effect);
    QFETCH(QString, focus_after);
    QFETCH(int, item_after);
    QFETCH(QString, checked);
    QFETCH(QString, typed);

    QTest::mouseClick(form_->separator_item(4), Qt::LeftButton);
    QVERIFY(form_->other_separator_edit()->isEnabled());
    Focus(focus);
    ExpectEffect(effect, [&] {
      Press(static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
    });
    if (effect == Effect::kClose) {
      return;
    }
    QCOMPARE(FocusName(), focus_after);
    QCOMPARE(form_->SelectedItem(), item_after);
    // The selection of another item went through OnSeparatorChanged.
    QCOMPARE(form_->other_separator_edit()->isEnabled(), item_after == 4);
    QCOMPARE(form_->raw_box()->isChecked(), checked == QLatin1String("CheckBox1"));
    QCOMPARE(form_->two_channel_box()->isChecked(), checked == QLatin1String("CheckBox2"));
    QCOMPARE(form_->other_separator_edit()->text(), typed);
  }

  void accelerator_toggles_back() {
    Focus(QStringLiteral("Button1"));
    Press(Qt::Key_D);
    QVERIFY(form_->two_channel_box()->isChecked());
    Press(Qt::Key_D, Qt::AltModifier);
    QVERIFY(!form_->two_channel_box()->isChecked());
    QCOMPARE(QApplication::focusWidget(), form_->two_channel_box());
  }

  void space_on_controls() {
    Focus(QStringLiteral("CheckBox1"));
    Press(Qt::Key_Space);
    QVERIFY(form_->raw_box()->isChecked());
    Focus(QStringLiteral("Button3"));
    ExpectEffect(Effect::kAbout, [this] { Press(Qt::Key_Space); });
  }

  void about_text() {
    ModalScript script;
    script.ThenBox();
    QTest::mouseClick(form_->about_button(), Qt::LeftButton);
    QVERIFY2(script.Done(), qPrintable(script.Report()));
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    const acq::test::SeenBox& box = script.boxes.at(0);
    QCOMPARE(box.caption, QStringLiteral("Information"));
    QCOMPARE(box.icon, QMessageBox::Information);
    // Three lines, the first ending in a blank.
    QCOMPARE(box.text, QStringLiteral("Programme de transfert depuis \nle Nicolet NIC 3091\n"
                                      "sous Win32 par GPIB"));
    QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(QApplication::focusWidget(), form_->about_button());
  }

  void arrow_keys_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus_after");
    QTest::addColumn<int>("item_after");

    QTest::newRow("Up from the first item wraps") << "Separat0" << int(Qt::Key_Up) << "Separat4"
                                                  << 4;
    QTest::newRow("Down") << "Separat1" << int(Qt::Key_Down) << "Separat2" << 2;
    QTest::newRow("Right on a button: next control") << "Button1" << int(Qt::Key_Right)
                                                     << "Button2" << -1;
    QTest::newRow("Left on a check box: previous control") << "CheckBox2" << int(Qt::Key_Left)
                                                           << "CheckBox1" << -1;
  }

  void arrow_keys() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, focus_after);
    QFETCH(int, item_after);

    const int start = focus.startsWith(QLatin1String("Separat")) ? focus.right(1).toInt() : 1;
    form_->separator_item(start)->setChecked(true);
    Focus(focus);
    ExpectEffect(Effect::kNothing, [&] { Press(static_cast<Qt::Key>(key)); });
    QCOMPARE(FocusName(), focus_after);
    const int expected_item = item_after >= 0 ? item_after : start;
    QCOMPARE(form_->SelectedItem(), expected_item);
    QCOMPARE(form_->other_separator_edit()->isEnabled(), expected_item == 4);
  }

  void arrows_in_the_edit_box_move_the_caret() {
    form_->separator_item(4)->setChecked(true);
    form_->other_separator_edit()->setText(QStringLiteral("abc"));
    form_->other_separator_edit()->setFocus(Qt::MouseFocusReason);
    form_->other_separator_edit()->setCursorPosition(3);
    Press(Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), form_->other_separator_edit());
    QCOMPARE(form_->other_separator_edit()->cursorPosition(), 2);
    QCOMPARE(form_->SelectedItem(), 4);
  }

  // ------------------------------------------------------- hint and resize

  void hint_on_transfer_only() {
    QCOMPARE(form_->transfer_button()->toolTip(), QStringLiteral("Début du transfert"));
    QCOMPARE(form_->transfer_button()->toolTipDuration(), 2500);
    for (QWidget* widget : form_->findChildren<QWidget*>()) {
      if (widget != form_->transfer_button()) {
        QVERIFY2(widget->toolTip().isEmpty(), qPrintable(widget->objectName()));
      }
    }
    QVERIFY(form_->toolTip().isEmpty());
    QPushButton* button = form_->transfer_button();
    QCOMPARE(button->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, button), 500);
  }

  void hint_shows_just_below_the_button() {
    QPushButton* button = form_->transfer_button();
    const QPoint inside(20, 5);
    QHelpEvent help(QEvent::ToolTip, inside, button->mapToGlobal(inside));
    QApplication::sendEvent(button, &help);
    QWidget* tip = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->inherits("QTipLabel") && widget->isVisible()) tip = widget;
    }
    QVERIFY(tip != nullptr);
    QCOMPARE(QToolTip::text(), QStringLiteral("Début du transfert"));
    // Below the button's bottom edge, not over it at the mouse pointer.
    QVERIFY2(tip->geometry().top() >= button->mapToGlobal(QPoint(0, button->height())).y(),
             qPrintable(QStringLiteral("%1").arg(tip->geometry().top())));
    QToolTip::hideText();
  }

  void resize_places_the_buttons() {
    // No size report came while the window was built and shown here: the
    // stored top edge holds.
    for (QPushButton* button :
         {form_->transfer_button(), form_->quit_button(), form_->about_button()}) {
      QCOMPARE(button->y(), 158);
    }
    // A size that the window's own code sets is no report of the system.
    QResizeEvent own(form_->size(), form_->size());
    QApplication::sendEvent(form_.get(), &own);
    QCOMPARE(form_->transfer_button()->y(), 158);

    // The system reports the window's size.
    QResizeEvent report(form_->size(), form_->size());
    QSpontaneKeyEvent::setSpontaneous(&report);
    qApp->notify(form_.get(), &report);  // sendEvent would make it non-spontaneous
    const int outer_height = form_->frameGeometry().height();
    QVERIFY(outer_height > form_->height());  // the frame is counted
    const QRect expected[] = {{104, outer_height - 74, 89, 32},
                              {200, outer_height - 74, 89, 32},
                              {8, outer_height - 74, 89, 32}};
    QCOMPARE(form_->transfer_button()->geometry(), expected[0]);
    QCOMPARE(form_->quit_button()->geometry(), expected[1]);
    QCOMPARE(form_->about_button()->geometry(), expected[2]);
  }

  // ---------------------------------------------------------------- closing

  void closing_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("library_loaded");

    for (bool loaded : {true, false}) {
      const char* suffix = loaded ? "" : ", no library loaded";
      for (const char* way : {"Quitter clicked", "Enter on Quitter", "Q", "Alt+F4",
                              "frame close button", "QWidget::close"}) {
        if (!loaded && std::string_view(way) != "Quitter clicked") {
          continue;  // with nothing to let go of, one way of closing is enough
        }
        QTest::newRow(qPrintable(QString::fromLatin1(way) + QString::fromLatin1(suffix)))
            << QString::fromLatin1(way) << loaded;
      }
    }
  }

  void closing() {
    QFETCH(QString, way);
    QFETCH(bool, library_loaded);

    if (library_loaded) {
      // Bound as a transfer binds it (a failure here would stop the program).
      void* probe = dlopen(acq::kGpibLibraryFile, RTLD_NOW);
      QVERIFY2(probe != nullptr, "the simulated driver is not on LD_LIBRARY_PATH");
      dlclose(probe);
      acq::OpenBus(acq::BusChoice{});  // its reference kept, as after a transfer
      QVERIFY(LibraryMapped());
    }
    ModalScript script;
    if (way == QLatin1String("Quitter clicked")) {
      QTest::mouseClick(form_->quit_button(), Qt::LeftButton);
    } else if (way == QLatin1String("Enter on Quitter")) {
      Focus(QStringLiteral("Button2"));
      Press(Qt::Key_Return);
    } else if (way == QLatin1String("Q")) {
      Press(Qt::Key_Q);
    } else if (way == QLatin1String("Alt+F4")) {
      Press(Qt::Key_F4, Qt::AltModifier);
    } else if (way == QLatin1String("frame close button")) {
      form_->windowHandle()->close();
    } else {
      form_->close();
    }
    QVERIFY2(script.Done(), qPrintable(script.Report()));
    QCOMPARE(closed_, 1);
    QVERIFY(!form_->isVisible());
    // OnClosed released the driver library that the transfer had loaded.
    QVERIFY(!LibraryMapped());
  }

  // ------------------------------------------------------------ save dialog

  void save_dialog_settings() {
    ModalScript script;
    script.ThenCancel();
    QTest::mouseClick(form_->transfer_button(), Qt::LeftButton);
    QVERIFY2(script.Done(), qPrintable(script.Report()));
    const acq::test::SeenDialog& dialog = script.dialogs.at(0);
    QCOMPARE(dialog.name_filters, QStringList{QStringLiteral("fichier texte (*.txt)")});
    QCOMPARE(dialog.selected_filter, QStringLiteral("fichier texte"));  // patterns hidden
    QCOMPARE(dialog.default_suffix, QStringLiteral("txt"));
    QVERIFY(dialog.save_mode);
    QVERIFY(dialog.any_file);
    QVERIFY(!dialog.confirms_overwrite);
    QCOMPARE(dialog.modality, Qt::ApplicationModal);
    // The platform's own title and buttons, in French.
    QCOMPARE(dialog.title, QStringLiteral("Enregistrer sous"));
    QCOMPARE(dialog.accept_label, QStringLiteral("&Enregistrer"));
    // The first showing opens on the current folder, with no name.
    QCOMPARE(dialog.directory, QDir::currentPath());
    QVERIFY(QFileInfo(dialog.offered).isDir() || dialog.offered.isEmpty());

    // Cancelling started nothing: no name kept, the driver not bound.
    QVERIFY(form_->save_dialog().file_name.isEmpty());
    QVERIFY(!LibraryMapped());
    QCOMPARE(OverrideShape(), Qt::BitmapCursor);
    QVERIFY(!form_->progress_bar()->isVisible());
  }

  void save_dialog_answers() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString existing = folder.filePath(QStringLiteral("ancien.txt"));
    {
      QFile file(existing);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("contenu\r\n");
    }

    const QString start = QDir::currentPath();
    // A name typed without an extension gets ".txt".
    std::filesystem::path path;
    {
      ModalScript script;
      script.ThenDialog([&](QFileDialog& dialog) {
        dialog.setDirectory(folder.path());
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name != nullptr);
        name->setText(QStringLiteral("mesure"));
        static_cast<QDialog&>(dialog).accept();
      });
      QVERIFY(form_->AskOutputFile(path));
      QVERIFY2(script.Done(), qPrintable(script.Report()));
    }
    const QString typed = folder.filePath(QStringLiteral("mesure.txt"));
    QCOMPARE(QString::fromLocal8Bit(path.c_str()), typed);
    QCOMPARE(form_->save_dialog().file_name, typed);
    // The process's current folder stays where it was.
    QCOMPARE(QDir::currentPath(), start);
    QVERIFY(!QFile::exists(typed));  // the dialog creates nothing

    // The next showing offers the previous full path; an existing file is
    // taken without a question and left as it is.
    {
      ModalScript script;
      script.ThenSave(existing);
      QVERIFY(form_->AskOutputFile(path));
      QVERIFY2(script.Done(), qPrintable(script.Report()));
      QCOMPARE(script.dialogs.at(0).offered, typed);
    }
    QCOMPARE(QString::fromLocal8Bit(path.c_str()), existing);
    QFile file(existing);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("contenu\r\n"));

    // Cancelling gives false and keeps the name.
    {
      ModalScript script;
      script.ThenCancel();
      path.clear();
      QVERIFY(!form_->AskOutputFile(path));
      QVERIFY2(script.Done(), qPrintable(script.Report()));
      QCOMPARE(script.dialogs.at(0).offered, existing);
    }
    QVERIFY(path.empty());
    QCOMPARE(form_->save_dialog().file_name, existing);
    QCOMPARE(form_->save_dialog().filter_index, 1);
  }

  void save_dialog_last_folder() {
    // The folder of the last file saved, remembered from an earlier run,
    // with an empty name field.
    QTemporaryDir earlier;
    QVERIFY(earlier.isValid());
    acq::form::RememberSaveFolder(
        QFile::encodeName(earlier.filePath(QStringLiteral("a.txt"))).toStdString());
    const auto first_showing = [&] {
      if (!acq::test::ShowNewWindow(form_)) {  // a new run: nothing chosen yet
        return acq::test::SeenDialog{};
      }
      ModalScript script;
      script.ThenCancel();
      std::filesystem::path path;
      if (form_->AskOutputFile(path) || !script.Done()) {
        return acq::test::SeenDialog{};
      }
      return script.dialogs.at(0);
    };
    acq::test::SeenDialog dialog = first_showing();
    QCOMPARE(dialog.directory, earlier.path());
    QVERIFY(dialog.offered.isEmpty() || dialog.offered == earlier.path());

    // Confirming remembers the folder of the file chosen, for the next run.
    QTemporaryDir chosen;
    QVERIFY(chosen.isValid());
    {
      ModalScript script;
      script.ThenSave(chosen.filePath(QStringLiteral("b.txt")));
      std::filesystem::path path;
      QVERIFY(form_->AskOutputFile(path));
      QVERIFY2(script.Done(), qPrintable(script.Report()));
    }
    QCOMPARE(first_showing().directory, chosen.path());

    // A folder that is gone: the dialog's own choice, the current folder.
    QVERIFY(chosen.remove());
    QCOMPARE(first_showing().directory, QDir::currentPath());
  }

  // ------------------------------------------ services for the transfer

  void options_for_the_transfer() {
    QCOMPARE(form_->SeparatorItem(), 0);
    QVERIFY(!form_->RawFlag());
    QVERIFY(!form_->TwoChannelFlag());
    QTest::mouseClick(form_->separator_item(4), Qt::LeftButton);
    QTest::mouseClick(form_->raw_box(), Qt::LeftButton);
    QTest::mouseClick(form_->two_channel_box(), Qt::LeftButton);
    // Typed text as an input method hands it over, then read in the
    // locale's 8-bit encoding, byte for byte.
    QInputMethodEvent typing;
    typing.setCommitString(QStringLiteral("µ€;"));
    form_->other_separator_edit()->setFocus(Qt::MouseFocusReason);
    QApplication::sendEvent(form_->other_separator_edit(), &typing);
    QCOMPARE(form_->other_separator_edit()->text(), QStringLiteral("µ€;"));
    QCOMPARE(form_->SeparatorItem(), 4);
    QCOMPARE(form_->SpecialText(), std::string("\xC2\xB5\xE2\x82\xAC;"));
    QVERIFY(form_->RawFlag());
    QVERIFY(form_->TwoChannelFlag());
  }

  void wait_cursor() {
    QCOMPARE(OverrideShape(), Qt::BitmapCursor);
    form_->SetWaitCursor(true);
    QCOMPARE(OverrideShape(), Qt::WaitCursor);
    // Set twice, ended once: the wait cursor does not stack.
    form_->SetWaitCursor(true);
    form_->SetWaitCursor(false);
    QCOMPARE(OverrideShape(), Qt::BitmapCursor);
    form_->SetWaitCursor(false);
    QCOMPARE(OverrideShape(), Qt::BitmapCursor);
    // The window leaves no wait cursor behind when it goes.
    form_->SetWaitCursor(true);
    form_.reset();
    QCOMPARE(OverrideShape(), Qt::BitmapCursor);
  }

  void progress_bar_draws_itself() {
    // No event loop runs during a transfer: every change must be drawn by
    // the call that makes it.
    int paints = 0;
    auto counter = std::make_unique<PaintCounter>(&paints);
    form_->progress_bar()->installEventFilter(counter.get());

    form_->SetProgressVisible(true);
    QVERIFY(form_->progress_bar()->isVisible());
    QVERIFY(paints > 0);
    form_->SetProgressMax(8000);
    QCOMPARE(form_->progress_bar()->maximum(), 8000);
    paints = 0;
    // At every position the bar shows what a bar given that position shows,
    // though only the positions that change its look reach it.
    QProgressBar reference(form_.get());
    reference.setGeometry(form_->progress_bar()->geometry());
    reference.setTextVisible(false);
    reference.setRange(0, 8000);
    reference.lower();
    int given = 0;
    for (int n = 1; n <= 8000; ++n) {
      const int before = form_->progress_bar()->value();
      form_->SetProgressPosition(n);
      given += form_->progress_bar()->value() != before ? 1 : 0;
      reference.setValue(n);
      QVERIFY2(form_->progress_bar()->grab().toImage() == reference.grab().toImage(),
               qPrintable(QString::number(n)));
    }
    QCOMPARE(form_->progress_bar()->value(), 8000);
    QVERIFY2(given <= form_->progress_bar()->width() + 2, qPrintable(QString::number(given)));
    QVERIFY2(paints >= given && paints >= 100, qPrintable(QString::number(paints)));

    int form_paints = 0;
    PaintCounter form_counter(&form_paints);
    form_->installEventFilter(&form_counter);
    form_->SetProgressPosition(0);
    form_->SetProgressVisible(false);
    QVERIFY(!form_->progress_bar()->isVisible());
    QVERIFY(form_paints > 0);  // the place it leaves is drawn again

    form_paints = 0;
    form_->RedrawNow();
    QVERIFY(form_paints > 0);
    form_->removeEventFilter(&form_counter);
  }

  void progress_bar_shown_again() {
    // Shown again for the second channel: the bar stays as it is, and is not
    // drawn again for nothing.
    form_->SetProgressVisible(true);
    form_->SetProgressMax(8000);
    form_->SetProgressPosition(1);
    QCOMPARE(form_->progress_bar()->value(), 1);
    int paints = 0;
    PaintCounter counter(&paints);
    form_->progress_bar()->installEventFilter(&counter);
    form_->SetProgressVisible(true);
    QCOMPARE(paints, 0);
    QVERIFY(form_->progress_bar()->isVisible());
    QCOMPARE(form_->progress_bar()->maximum(), 8000);
    QCOMPARE(form_->progress_bar()->value(), 1);
    // A position held back still reaches the bar before it is drawn.
    form_->SetProgressPosition(4000);
    form_->SetProgressVisible(true);
    QVERIFY(form_->progress_bar()->isVisible());
    form_->progress_bar()->repaint();
    QCOMPARE(form_->progress_bar()->value(), 4000);
    form_->progress_bar()->removeEventFilter(&counter);
  }

  void redraw_now_shows_the_window_as_it_stands() {
    // Changes made while no event loop runs, as during a transfer: after a
    // redraw now, the picture of the window that Qt gives the screen (its
    // backing store) is the window as a drawing of every control shows it.
    const auto on_screen = [this] {
      QPaintDevice* picture = form_->backingStore()->paintDevice();
      return picture->devType() == QInternal::Image
                 ? static_cast<QImage*>(picture)->convertToFormat(QImage::Format_RGB32)
                 : QImage();
    };
    const auto drawn_whole = [this] {
      QImage drawn = form_->grab().toImage();
      return drawn.convertToFormat(QImage::Format_RGB32);
    };
    form_->RedrawNow();
    QCOMPARE(on_screen(), drawn_whole());

    form_->separator_item(4)->setChecked(true);  // the edit box enabled
    form_->other_separator_edit()->setText(QStringLiteral("µ;"));
    form_->raw_box()->setChecked(true);
    form_->two_channel_box()->setChecked(true);
    form_->transfer_button()->setDown(true);
    form_->RedrawNow();
    QCOMPARE(on_screen(), drawn_whole());

    form_->transfer_button()->setDown(false);
    form_->separator_item(1)->setChecked(true);  // the edit box greyed again
    form_->raw_box()->setChecked(false);
    form_->SetProgressVisible(true);
    form_->RedrawNow();
    QCOMPARE(on_screen(), drawn_whole());
    // The bar's looks that every transfer draws (empty, the first
    // movement, full), drawn on the window as a drawing of it shows them,
    // the second time too.
    for (int round = 0; round < 2; ++round) {
      form_->SetProgressVisible(true);
      QCOMPARE(on_screen(), drawn_whole());
      form_->SetProgressMax(8000);
      form_->SetProgressPosition(1);
      QCOMPARE(form_->progress_bar()->value(), 1);
      QCOMPARE(on_screen(), drawn_whole());
      form_->SetProgressPosition(8000);
      QCOMPARE(form_->progress_bar()->value(), 8000);
      QCOMPARE(on_screen(), drawn_whole());
      form_->SetProgressPosition(0);
      form_->SetProgressVisible(false);
      QCOMPARE(on_screen(), drawn_whole());
    }
    form_->RedrawNow();
    QCOMPARE(on_screen(), drawn_whole());
  }

 private:
  class PaintCounter : public QObject {
   public:
    explicit PaintCounter(int* count) : count_(count) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) {
        ++*count_;
      }
      return false;
    }

   private:
    int* count_;
  };
};

ACQ_UI_TEST_MAIN(WindowTest)
#include "window_test.moc"
