#include "save_dialog.hpp"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QShowEvent>
#include <QStringList>

#include "placement.hpp"

namespace acq {
namespace {

// Placed as the system's dialog is: across the middle, a third of the way down.
using PlacedFileDialog = PlacedAtFirstShow<QFileDialog>;

}  // namespace

QStringList SaveDialog::NameFilters() const {
  QStringList filters;
  const QStringList parts = Filter.split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
  }
  return filters;
}

bool SaveDialog::Execute(QWidget* owner) {
  PlacedFileDialog dialog(3, owner);
  dialog.setObjectName(QStringLiteral("SaveDialog1"));
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite |
                    QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setWindowModality(Qt::ApplicationModal);
  const QStringList filters = NameFilters();
  dialog.setNameFilters(filters);
  if (FilterIndex >= 1 && FilterIndex <= filters.size()) {
    dialog.selectNameFilter(filters[FilterIndex - 1]);
  }
  dialog.setDefaultSuffix(DefaultExt.left(3));
  if (FileName.isEmpty()) {
    dialog.setDirectory(QDir::currentPath());
  } else {
    dialog.selectFile(FileName);
  }

  if (ExecModal(dialog) != QDialog::Accepted) {
    return false;
  }
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.first().isEmpty()) {
    return false;
  }
  const QFileInfo file(chosen.first());
  FileName = file.absoluteFilePath();
  // The dialog names its filter by its label alone when it hides the patterns.
  const QString selected = dialog.selectedNameFilter();
  FilterIndex = 1;
  for (qsizetype i = 0; i < filters.size(); ++i) {
    if (selected == filters[i] || filters[i].startsWith(selected + QStringLiteral(" ("))) {
      FilterIndex = static_cast<int>(i) + 1;
      break;
    }
  }
  QDir::setCurrent(file.absolutePath());
  return true;
}

}  // namespace acq
