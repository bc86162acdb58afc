// SPDX-License-Identifier: MIT
#include "save_dialog.hpp"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QShowEvent>
#include <QStringList>

#include "form_text.hpp"
#include "french_file_texts.hpp"
#include "placement.hpp"
#include "ui/form/last_save_folder.hpp"
#include "ui/form/main_form.hpp"
#include "ui/form/screen_position.hpp"

namespace acq {
namespace {

// Placed as the system's dialog is: across the middle, a third of the way down.
using PlacedFileDialog = PlacedAtFirstShow<QFileDialog>;

}  // namespace

// Keeps the order of the form's entries, because filter_index is a position in this list counted
// from 1.
QStringList SaveDialog::NameFilters() {
  QStringList filters;
  for (const form::FilterEntry& entry : form::FilterEntries(form::kFilter)) {
    filters << FormText(entry.label) + QStringLiteral(" (") + FormText(entry.pattern) +
                   QLatin1Char(')');
  }
  return filters;
}

// Starts the dialog from file_name and filter_index and writes both back only after a confirmed
// choice, so that each showing resumes from the last answers.
bool SaveDialog::Execute(QWidget* owner) {
  PlacedFileDialog dialog(form::kSaveDialogTopDivisor, owner);
  dialog.setObjectName(FormText(form::kSaveDialogName));
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite |
                    QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setProxyModel(new FrenchFileTexts(&dialog));
  const QStringList filters = NameFilters();
  dialog.setNameFilters(filters);
  // Counted from 1: an index of 2 selects filters[1]. An index out of range leaves the dialog's
  // own selection.
  if (filter_index >= 1 && filter_index <= filters.size()) {
    dialog.selectNameFilter(filters[filter_index - 1]);
  }
  dialog.setDefaultSuffix(FormText(form::DialogDefaultExt(form::kDefaultExt)));
  if (file_name.isEmpty()) {
    // The name field empty, in the folder of the last file saved.
    const std::filesystem::path last = form::LastSaveFolder();
    dialog.setDirectory(last.empty() ? QDir::currentPath()
                                     : QFile::decodeName(QByteArray::fromStdString(last.string())));
  } else {
    dialog.selectFile(file_name);
  }

  // Both early returns come before any member is written, which is what keeps the previous answers
  // after a cancel.
  if (ExecModal(dialog) != QDialog::Accepted) {
    return false;
  }
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.first().isEmpty()) {
    return false;
  }
  file_name = QFileInfo(chosen.first()).absoluteFilePath();
  // Remembered on confirmation, before the caller has written anything to the file.
  form::RememberSaveFolder(QFile::encodeName(file_name).toStdString());
  // The dialog names its filter by its label alone when it hides the patterns.
  const QString selected = dialog.selectedNameFilter();
  // Stands when no filter matches the dialog's answer.
  filter_index = form::kFirstFilterIndex;
  for (qsizetype i = 0; i < filters.size(); ++i) {
    // With the patterns hidden, "fichier texte" has to match "fichier texte (*.txt)"; at i = 0
    // that gives index 1. The added " (" keeps a label from matching a longer one that begins with
    // the same words.
    if (selected == filters[i] || filters[i].startsWith(selected + QStringLiteral(" ("))) {
      filter_index = static_cast<int>(i) + 1;
      break;
    }
  }
  return true;
}

}  // namespace acq
