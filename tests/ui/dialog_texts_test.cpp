// SPDX-License-Identifier: MIT
// Every text of the save dialog is French, whatever the user's locale: the
// tests run under LC_ALL=C.UTF-8, where Qt's own locale is C, with English
// names and data sizes. Every text the dialog shows is gathered (its
// caption, labels, buttons, tool tips, menu actions, lists and the file
// list's cells and headers) and searched for English words; the file list's
// sizes, types and dates are checked as they must read. The numbers of the
// acquisition file still follow the user's locale.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <string>
#include <utility>

#include "main_window.hpp"
#include "modal_script.hpp"
#include "output/decimal_separator.hpp"
#include "support/sim_scenario.hpp"
#include "ui_test_main.hpp"

using acq::test::ModalScript;
using acq::test::ScratchFolder;

namespace {

// Words that Qt shows in English when its texts follow a C or English
// locale: data sizes, types, the file list's columns, the dialog's buttons,
// tool tips and menus, and the dates' month names and AM/PM.
const QRegularExpression kEnglishWord(QStringLiteral(
    "\\b(bytes?|[KMGT]i?B|Folders?|Files?|plain|text|Name|Size|Kind|Modified|Look|Back|Forward|Up|"
    "Directory|Create|New|List|Detail|View|Save|Cancel|Open|Rename|Delete|Show|hidden|"
    "Drive|Computer|Recent|Unknown|Shortcut)\\b"),
                                      QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kEnglishDate(
    QStringLiteral("\\b(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec|AM|PM)\\b"));

// One file list row's texts, by the file system model's columns.
struct Row {
  QString name, size, type, date;
};

const QDateTime kModified(QDate(2024, 7, 22), QTime(15, 0));

// A data folder: a sub-folder, a file of 2000 bytes and one of 3, the files
// modified at kModified.
void FillFolder(const ScratchFolder& folder) {
  QVERIFY(QDir().mkdir(QString::fromStdString(folder.File("essais"))));
  for (const auto& [name, size] : {std::pair{"grand.txt", 2000}, std::pair{"petit.txt", 3}}) {
    QFile file(QString::fromStdString(folder.File(name)));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(kModified, QFileDevice::FileModificationTime));
  }
}

// The rows of the dialog's file list, once its model has them all with
// their types (which a thread of Qt's finds).
QList<Row> FileRows(QFileDialog& dialog, int expected) {
  auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
  if (list == nullptr) {
    return {};
  }
  const QAbstractItemModel& model = *list->model();
  auto rows = [&] {
    QList<Row> found;
    for (int r = 0; r < model.rowCount(list->rootIndex()); ++r) {
      auto text = [&](int column) {
        return model.index(r, column, list->rootIndex()).data().toString();
      };
      found.push_back({text(0), text(1), text(2), text(3)});
    }
    return found;
  };
  [[maybe_unused]] const bool complete = QTest::qWaitFor(
      [&] {
        const QList<Row> found = rows();
        return found.size() == expected &&
               std::all_of(found.begin(), found.end(), [](const Row& row) { return !row.type.isEmpty(); });
      },
      10000);
  return rows();
}

// Every text the dialog shows: the file paths of its "Voir dans" list and
// its name field are left out (the test's folder names are not words).
QStringList ShownTexts(QFileDialog& dialog) {
  QStringList texts{dialog.windowTitle()};
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    texts << label->text() << label->toolTip();
  }
  for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
    texts << button->text() << button->toolTip() << button->whatsThis();
  }
  for (QAction* action : dialog.findChildren<QAction*>()) {
    texts << action->text() << action->toolTip();
  }
  for (QComboBox* combo : dialog.findChildren<QComboBox*>()) {
    for (int i = 0; i < combo->count(); ++i) {
      if (!combo->itemText(i).startsWith(QLatin1Char('/'))) {
        texts << combo->itemText(i);
      }
    }
  }
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
    texts << edit->placeholderText() << edit->toolTip();
  }
  for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) {
    const QAbstractItemModel* model = view->model();
    if (model == nullptr) continue;
    for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
      texts << model->headerData(c, Qt::Horizontal).toString();
      for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
        texts << model->index(r, c, view->rootIndex()).data().toString();
      }
    }
  }
  texts.removeAll(QString());
  return texts;
}

}  // namespace

class DialogTextsTest : public QObject {
  Q_OBJECT

 private slots:
  void every_text_is_french() {
    ScratchFolder folder;
    FillFolder(folder);
    if (QTest::currentTestFailed()) return;
    acq::MainWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.save_dialog().file_name = QString::fromStdString(folder.File("mesure.txt"));

    QList<Row> rows;
    QStringList texts;
    ModalScript script;
    script.ThenDialog([&](QFileDialog& dialog) {
      rows = FileRows(dialog, 3);
      texts = ShownTexts(dialog);
      dialog.reject();
    });
    std::filesystem::path path;
    QVERIFY(!form.AskOutputFile(path));
    QVERIFY2(script.Done(), qPrintable(script.Report()));

    QMap<QString, Row> by_name;
    for (const Row& row : rows) {
      by_name[row.name] = row;
    }
    QCOMPARE(by_name.keys(), (QStringList{"essais", "grand.txt", "petit.txt"}));
    const Row& folder_row = by_name[QStringLiteral("essais")];
    const Row& big = by_name[QStringLiteral("grand.txt")];
    const Row& small = by_name[QStringLiteral("petit.txt")];
    QCOMPARE(folder_row.size, QString());
    QCOMPARE(folder_row.type, QStringLiteral("Dossier"));
    QCOMPARE(big.size, QStringLiteral("1,95 Kio"));
    QCOMPARE(small.size, QStringLiteral("3 octets"));
    // The MIME database's own name for the type, in French.
    QCOMPARE(big.type, QStringLiteral("document texte brut"));
    QCOMPARE(big.date, QStringLiteral("22/07/2024 15:00"));
    QCOMPARE(small.date, big.date);

    QVERIFY(texts.contains(QStringLiteral("Enregistrer sous")));
    QVERIFY(texts.contains(QStringLiteral("Taille")));
    for (const QString& text : texts) {
      QVERIFY2(!kEnglishWord.match(text).hasMatch(), qPrintable(text));
      QVERIFY2(!kEnglishDate.match(text).hasMatch(), qPrintable(text));
    }

    // Qt's locale is French for the dialog's sake; the file's decimal
    // separator is still the user's (a full stop under C.UTF-8).
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    QCOMPARE(acq::SystemDecimalSeparator(), '.');
  }
};

ACQ_UI_TEST_MAIN(DialogTextsTest)
#include "dialog_texts_test.moc"
