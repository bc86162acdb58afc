// SPDX-License-Identifier: MIT
// Long use of the window in one process: the save dialog opened and
// cancelled again and again, and whole transfers with a cancelled dialog
// between them. Whatever one round takes it must give back: the heap in use
// stays flat once the first rounds have filled Qt's caches, no widget is
// left behind, and no descriptor stays open.
//
// The heap is what malloc has handed out and not taken back (mallinfo2,
// every arena), so that neither the allocator's own reserve nor the pages
// the kernel maps count. A fault that keeps memory for each round (each
// dialog left some 20 KB of icons in Qt's pixmap cache) grows it by a few
// megabytes over the rounds; the runs here grow it by a few kilobytes, and
// the margins allow for a hundred more.

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QtTest>

#include <malloc.h>

#include <filesystem>
#include <memory>
#include <string>

#include "main_window.hpp"
#include "modal_script.hpp"
#include "support/file_lines.hpp"
#include "support/sim_scenario.hpp"
#include "test_window.hpp"
#include "ui_test_main.hpp"

using acq::MainWindow;
using acq::test::ModalScript;
using acq::test::ScratchFolder;

namespace {

// AddressSanitizer keeps freed memory in quarantine and has its own
// allocator: the figures are printed, not held to the margins.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAsan = true;
#else
constexpr bool kUnderAsan = false;
#endif

constexpr int kWarmUpRounds = 20;
constexpr int kDialogRounds = 200;
constexpr qint64 kDialogMarginBytes = 128 * 1024;
constexpr int kTransfers = 60;
constexpr qint64 kTransferMarginBytes = 128 * 1024;
// Entries of the folder the dialog shows: enough for its list to fill.
constexpr int kFolderFiles = 150;

qint64 HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<qint64>(info.uordblks + info.hblkhd);
}

int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

// No descriptor stays open; the dialog's own watcher may close some of the
// warm-up's meanwhile (it does under the sanitizers, slower).
void ExpectNoDescriptorLeft(int descriptors_from) {
  const int descriptors_now = OpenDescriptors();
  QVERIFY2(descriptors_now <= descriptors_from,
           qPrintable(QString("%1 open, %2 after the warm-up").arg(descriptors_now).arg(descriptors_from)));
}

// A folder with text files and sub-folders, as a data folder looks.
void FillFolder(const ScratchFolder& folder) {
  for (int i = 0; i < kFolderFiles; ++i) {
    QFile file(QString::fromStdString(folder.File("mesure-" + std::to_string(i) + ".txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100 * i, 'x'));
  }
  for (int i = 0; i < 10; ++i) {
    QVERIFY(QDir().mkdir(QString::fromStdString(folder.File("essai-" + std::to_string(i)))));
  }
}

// Cancels the dialog once its list shows the folder's files, as a user
// would after looking at it.
void CancelOnceShown(QFileDialog& dialog) {
  QAbstractItemView* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
  QVERIFY(list != nullptr);
  QVERIFY(QTest::qWaitFor(
      [&] { return list->model()->rowCount(list->rootIndex()) >= kFolderFiles; }, 10000));
  QTest::qWait(10);  // painted at least once
  dialog.reject();
}

QString Kib(qint64 bytes) { return QString::number(static_cast<double>(bytes) / 1024.0, 'f', 1); }

}  // namespace

class SoakTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<MainWindow> form_;

  // One open and cancel of the save dialog, through the window.
  void CancelledDialog() {
    ModalScript script;
    script.ThenDialog(CancelOnceShown);
    std::filesystem::path path;
    QVERIFY(!form_->AskOutputFile(path));
    QVERIFY2(script.Done(), qPrintable(script.Report()));
  }

 private slots:
  void init() { QVERIFY(acq::test::ShowNewWindow(form_)); }

  void cleanup() { acq::test::DropWindow(form_); }

  void dialog_rounds_stay_flat() {
    ScratchFolder folder;
    FillFolder(folder);
    if (QTest::currentTestFailed()) return;
    // The first round chooses a file there: the next ones open on it.
    {
      ModalScript script;
      script.ThenSave(QString::fromStdString(folder.File("choisi.txt")));
      std::filesystem::path path;
      QVERIFY(form_->AskOutputFile(path));
      QVERIFY2(script.Done(), qPrintable(script.Report()));
    }

    qint64 heap_from = 0;
    int widgets_from = 0;
    int descriptors_from = 0;
    for (int round = 1; round <= kDialogRounds; ++round) {
      CancelledDialog();
      if (QTest::currentTestFailed()) return;
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      if (round == kWarmUpRounds) {
        heap_from = HeapInUse();
        widgets_from = static_cast<int>(QApplication::allWidgets().size());
        descriptors_from = OpenDescriptors();
      }
    }
    const qint64 growth = HeapInUse() - heap_from;
    qInfo("[soak] %d dialog rounds: heap in use %s KiB after round %d, %+.1f KiB after round %d",
          kDialogRounds, qPrintable(Kib(heap_from)), kWarmUpRounds,
          static_cast<double>(growth) / 1024.0, kDialogRounds);
    QCOMPARE(static_cast<int>(QApplication::allWidgets().size()), widgets_from);
    ExpectNoDescriptorLeft(descriptors_from);
    if (!kUnderAsan) {
      QVERIFY2(growth <= kDialogMarginBytes, qPrintable(Kib(growth) + " KiB"));
    }
  }

  void transfers_stay_flat() {
    ScratchFolder folder;
    FillFolder(folder);
    if (QTest::currentTestFailed()) return;
    acq::test::SimScenario sim;
    const QString path = QString::fromStdString(folder.File("acquisition.txt"));

    qint64 heap_from = 0;
    int widgets_from = 0;
    int descriptors_from = 0;
    for (int transfer = 1; transfer <= kTransfers; ++transfer) {
      const bool two = transfer % 2 == 0;
      form_->two_channel_box()->setChecked(two);
      {
        ModalScript script;
        script.ThenSave(path);
        QTest::mouseClick(form_->transfer_button(), Qt::LeftButton);
        QVERIFY2(script.Done(), qPrintable(script.Report()));
      }
      QCOMPARE(acq::test::SplitLines(acq::test::ReadFileBytes(path.toStdString())).size(),
               std::size_t{two ? 4016u : 4008u});
      CancelledDialog();
      if (QTest::currentTestFailed()) return;
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      if (transfer == kWarmUpRounds / 2) {
        heap_from = HeapInUse();
        widgets_from = static_cast<int>(QApplication::allWidgets().size());
        descriptors_from = OpenDescriptors();
      }
    }
    const qint64 growth = HeapInUse() - heap_from;
    qInfo("[soak] %d transfers, each with a cancelled dialog: heap in use %s KiB after "
          "transfer %d, %+.1f KiB after transfer %d",
          kTransfers, qPrintable(Kib(heap_from)), kWarmUpRounds / 2,
          static_cast<double>(growth) / 1024.0, kTransfers);
    QCOMPARE(static_cast<int>(QApplication::allWidgets().size()), widgets_from);
    ExpectNoDescriptorLeft(descriptors_from);
    if (!kUnderAsan) {
      QVERIFY2(growth <= kTransferMarginBytes, qPrintable(Kib(growth) + " KiB"));
    }
  }
};

ACQ_UI_TEST_MAIN(SoakTest)
#include "soak_test.moc"
