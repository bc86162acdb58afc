// SPDX-License-Identifier: MIT
#pragma once
// The viewer's window: the picture of one acquisition file, its channels,
// axes and statistics, with the file's full path. Files come from the
// command line, a drop or Ctrl+O; a second file replaces the first.
// Ctrl+S saves the picture as SVG, Ctrl+C copies it as an image, Échap
// closes the window.

#include <QString>
#include <QStringList>
#include <QWidget>

#include "plot/acquisition_plot.hpp"
#include "plot/plot_scene.hpp"

namespace acq {

class PreviewWindow : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewWindow(QWidget* parent = nullptr);

  // Reads the file and shows it; a file that cannot be read shows why.
  void OpenFile(const QString& path);
  // The files named on a command line (its first word is the program's),
  // each replacing the one before.
  void OpenNamedFiles(const QStringList& arguments);
  const plot::AcquisitionPlot& Plot() const { return plot_; }
  // The scene as it is drawn at the window's present size.
  plot::PlotScene Scene() const;

  // Ctrl+S: the picture at `path`; false, with the message shown, when it
  // cannot be written.
  bool SavePicture(const QString& path);
  // Ctrl+C.
  void CopyPicture();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QString AskFileToOpen();
  QString AskPictureFile(const QString& suggested);

  plot::AcquisitionPlot plot_;
  bool has_file_ = false;
};

}  // namespace acq
