// SPDX-License-Identifier: MIT
// The window starts with a lab's settings file: each case of the shared
// table, the window's first state where the file is refused, and a refused
// file's one box at the transfer, which touches neither the file nor the bus.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "main_window.hpp"
#include "modal_script.hpp"
#include "support/lab_settings_cases.hpp"
#include "support/sim_scenario.hpp"
#include "test_window.hpp"
#include "ui_test_main.hpp"

namespace acq::test {

// Runs the main window against settings files written into a private configuration folder. Each
// test writes the file first and then creates the window, whose first state is compared with the
// case's expected options. The cleanup after each test drops the window and deletes the file, so
// no case inherits another's settings. The second test also clicks the transfer button, with a
// script answering the modal windows.
class LabSettingsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<MainWindow> form_;
  ScratchFolder settings_;  // XDG_CONFIG_HOME: acq3091/acq3091.conf inside

  std::string SettingsFile() const { return settings_.File("acq3091/acq3091.conf"); }

  void WriteSettings(const std::string& bytes) {
    // QFile creates the file but not its parent folder; mkpath also succeeds when the folder is
    // already there.
    QDir().mkpath(QString::fromStdString(settings_.File("acq3091")));
    QFile file(QString::fromStdString(SettingsFile()));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }

 private slots:
  void initTestCase() { qputenv("XDG_CONFIG_HOME", settings_.Path().string().c_str()); }

  void cleanup() {
    DropWindow(form_);
    // Removing a file that does not exist is no error here, so this also holds after a test that
    // stopped before writing it.
    std::filesystem::remove(SettingsFile());
  }

  void starts_with_the_file_options_data() {
    QTest::addColumn<int>("index");
    const std::vector<LabSettingsCase> cases = LabSettingsCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
      // The row carries only the index, and the test looks the case up again, so
      // LabSettingsCases() must give the same order at each call.
      QTest::newRow(cases[i].name.c_str()) << static_cast<int>(i);
    }
  }

  void starts_with_the_file_options() {
    QFETCH(int, index);
    const LabSettingsCase c = LabSettingsCases().at(static_cast<std::size_t>(index));
    WriteSettings(c.file);
    QVERIFY(ShowNewWindow(form_));
    // A refused file leaves the window's own first state.
    const bool refused = !c.refusal.empty();
    // A refused file is expected to leave item 0 selected, whatever item the case names; the free
    // separator field is then empty and disabled, since only item 4 enables it.
    const int item = refused ? 0 : c.item;
    QCOMPARE(form_->SelectedItem(), item);
    QVERIFY(form_->separator_item(item)->isChecked());
    QCOMPARE(form_->other_separator_edit()->text(),
             QString::fromStdString(refused ? std::string() : c.special));
    QCOMPARE(form_->other_separator_edit()->isEnabled(), item == 4);
    QCOMPARE(form_->raw_box()->isChecked(), !refused && c.raw);
    QCOMPARE(form_->two_channel_box()->isChecked(), !refused && c.two_channels);
    // The focus stays where the window puts it.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form_->transfer_button()));
  }

  void refused_file_is_one_box_at_the_transfer() {
    // The table's last case must be a refused one: the box expected below shows its refusal.
    const LabSettingsCase c = LabSettingsCases().back();
    WriteSettings(c.file);
    QVERIFY(ShowNewWindow(form_));
    SimScenario sim;
    ScratchFolder folder;
    const std::string path = folder.File("garde.txt");
    { std::ofstream(path, std::ios::binary) << "ancien"; }
    // Must exist before the click, whose dialogs run nested event loops that the script's timer
    // answers.
    ModalScript script;
    script.ThenSave(QString::fromStdString(path)).ThenBox();
    QTest::mouseClick(form_->transfer_button(), Qt::LeftButton);
    QVERIFY2(script.Done(), qPrintable(script.Report()));
    QCOMPARE(script.boxes.size(), std::size_t{1});
    QCOMPARE(script.boxes.at(0).caption, QStringLiteral("Nicolet 3091"));
    QCOMPARE(script.boxes.at(0).text,
             QString::fromStdString(
                 RefusalAt(c, SettingsFile() + ", ligne " + std::to_string(c.line)) + "."));
    QCOMPARE(ReadFileBytes(path), std::string("ancien"));
    QVERIFY(sim.Calls().empty());
  }
};

}  // namespace acq::test

ACQ_UI_TEST_MAIN(acq::test::LabSettingsTest)
#include "lab_settings_test.moc"
