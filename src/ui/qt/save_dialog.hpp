#pragma once
// The save-file dialog of the main window: its stored settings, and showing it.

#include <QString>

class QWidget;

namespace acq {

class SaveDialog {
 public:
  // Stored settings.
  QString DefaultExt = QStringLiteral("txt");
  QString Filter = QStringLiteral("fichier texte|*.txt");  // pairs of label|pattern
  // Changed by each confirmed showing.
  QString FileName;  // full path of the last file chosen, empty at start
  int FilterIndex = 1;

  // Shows the dialog (Qt's own, not the desktop's) over every window of the
  // program, placed on the screen; true when the user confirms, with FileName
  // set to the full path chosen. Cancel or failure gives false and leaves
  // FileName as it was. Choosing an existing file asks no question; a name
  // typed without an extension gets ".txt". The dialog opens on FileName, or
  // on the current folder when there is none yet; the current folder then
  // follows the folder of the file chosen.
  bool Execute(QWidget* owner);

  // The filter in Qt's form: "fichier texte (*.txt)".
  QStringList NameFilters() const;
};

}  // namespace acq
