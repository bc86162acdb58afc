// SPDX-License-Identifier: MIT
// The preview that follows the main window's transfers: shown after a
// completed transfer, never taking the focus, reused, and off with the
// settings file's apercu=non.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "main_window.hpp"
#include "modal_script.hpp"
#include "preview_window.hpp"
#include "support/sim_scenario.hpp"
#include "test_window.hpp"
#include "transfer_preview.hpp"
#include "ui_test_main.hpp"

namespace acq::test {

class PreviewFollowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<MainWindow> form_;
  ScratchFolder settings_;  // XDG_CONFIG_HOME: acq3091/acq3091.conf inside
  ScratchFolder folder_;

  // One transfer through the window's button, its save dialog answered.
  void Transfer(const QString& path) {
    SimScenario sim;
    ModalScript script;
    script.ThenSave(path);
    QTest::mouseClick(form_->transfer_button(), Qt::LeftButton);
    QVERIFY2(script.Done(), qPrintable(script.Report()));
  }

  void WriteSettings(const QByteArray& text) {
    QDir().mkpath(QString::fromStdString(settings_.File("acq3091")));
    QFile file(QString::fromStdString(settings_.File("acq3091/acq3091.conf")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }

  static QString ShownPath() {
    PreviewWindow* preview = TransferPreviewWindow();
    return preview != nullptr && preview->isVisible()
               ? QString::fromStdString(preview->Plot().path)
               : QString();
  }

 private slots:
  void initTestCase() { qputenv("XDG_CONFIG_HOME", settings_.Path().string().c_str()); }

  void init() { QVERIFY(ShowNewWindow(form_)); }

  void cleanup() { DropWindow(form_); }

  void follows_each_transfer_without_taking_the_focus() {
    WriteSettings("# réglages\nbus=driver\n");
    const QString first = QString::fromStdString(folder_.File("premier.txt"));
    const QString second = QString::fromStdString(folder_.File("second.txt"));
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused != nullptr && form_->isAncestorOf(focused));

    Transfer(first);
    // Nothing of the transfer waited for it: it comes once the loop is back.
    QCOMPARE(ShownPath(), QString());
    QTRY_COMPARE(ShownPath(), first);
    PreviewWindow* preview = TransferPreviewWindow();
    QVERIFY(preview->testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(preview->Plot().error, std::string());
    QCOMPARE(preview->Plot().SampleCount(), std::size_t{4000});
    // The offscreen platform activates every window it shows; the main
    // window gets the activation back at once.
    QTRY_COMPARE(QApplication::activeWindow(), form_.get());
    QTest::qWait(300);
    QCOMPARE(QApplication::activeWindow(), form_.get());
    QCOMPARE(QApplication::focusWidget(), focused);

    // The keyboard still goes to the main window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(form_->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(QApplication::focusWidget() != focused);

    // The same window shows the next transfer's file.
    Transfer(second);
    QTRY_COMPARE(ShownPath(), second);
    QCOMPARE(TransferPreviewWindow(), preview);
    QCOMPARE(QApplication::activeWindow(), form_.get());

    // It goes with the main window.
    QPointer<PreviewWindow> watched(preview);
    DropWindow(form_);
    QVERIFY(watched.isNull());
    QVERIFY(ShowNewWindow(form_));
  }

  void apercu_non_turns_it_off() {
    WriteSettings("[acq3091]\napercu = non\n");
    Transfer(QString::fromStdString(folder_.File("sans-apercu.txt")));
    QTest::qWait(50);
    QCOMPARE(ShownPath(), QString());
    QVERIFY(QFile::exists(QString::fromStdString(folder_.File("sans-apercu.txt"))));
  }
};

}  // namespace acq::test

ACQ_UI_TEST_MAIN(acq::test::PreviewFollowTest)
#include "preview_follow_test.moc"
