// SPDX-License-Identifier: MIT
#pragma once
// The save-file dialog of the main window: its settings (ui/form), what the
// user's answers change, and showing it.

#include <QString>
#include <QStringList>

#include "ui/form/save_dialog_settings.hpp"

class QWidget;

namespace acq {

class SaveDialog {
 public:
  // Changed by each confirmed showing.
  QString file_name;  // full path of the last file chosen, empty at start
  int filter_index = form::kFirstFilterIndex;

  // Shows the dialog (Qt's own, not the desktop's) over every window of the
  // program, placed on the screen; true when the user confirms, with
  // file_name set to the full path chosen. Cancel or failure gives false and
  // leaves file_name as it was. Choosing an existing file asks no question; a
  // name typed without an extension gets the default one. The dialog opens on
  // file_name; when there is none yet, with an empty name in the folder of
  // the last file saved (remembered between runs, form/last_save_folder),
  // or on the current folder when that is gone. The folder of the chosen
  // file is remembered. The
  // process's current folder stays as it is: the driver library may be found
  // through a path relative to it. Every text of the dialog is French.
  bool Execute(QWidget* owner);

  // The form's filter in Qt's form: "fichier texte (*.txt)".
  static QStringList NameFilters();
};

}  // namespace acq
