// SPDX-License-Identifier: MIT
#include "preview_window.hpp"

#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include "french_file_texts.hpp"
#include "output/decimal_separator.hpp"
#include "plot/preview_placement.hpp"
#include "plot/svg_writer.hpp"
#include "scene_painter.hpp"

namespace acq {

namespace {

// Shows one acquisition at a time. Key presses, drops and command-line names all lead to OpenFile,
// which replaces plot_ as a whole and asks for a repaint. Painting and copying build a fresh scene
// from plot_ at the window's present size, while saving hands plot_ itself to the SVG writer.
// has_file_, false until the first OpenFile, decides the scene's title, the folder the open dialog
// starts in and whether Ctrl+S does anything.
constexpr const char* kCaption = "Aperçu";

// The one local file a drop carries, or an empty text.
QString DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) return {};
  // Only the first URL counts: when it is not local the drop is refused, even if a later one is a
  // local file.
  const QUrl url = data->urls().first();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

// Runs one modal file dialog and gives the chosen path, or an empty text when it is cancelled.
// `start` is either a folder to open in or a full file name to propose.
QString FileDialogAnswer(QWidget* owner, QFileDialog::AcceptMode mode, const QString& caption,
                         const QString& filter, const QString& start) {
  QFileDialog dialog(owner, caption);
  dialog.setObjectName(mode == QFileDialog::AcceptOpen ? QStringLiteral("ouvrirFichier")
                                                       : QStringLiteral("enregistrerImage"));
  // The proxy model set below acts only in Qt's own dialog; a native one would ignore it.
  dialog.setOptions(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  // The dialog is the proxy's parent and deletes it on return.
  dialog.setProxyModel(new FrenchFileTexts(&dialog));
  dialog.setNameFilters({filter, QStringLiteral("Tous les fichiers (*)")});
  // A name typed without an extension gets this one: "essai" comes back as "essai.svg".
  if (mode == QFileDialog::AcceptSave) dialog.setDefaultSuffix(QStringLiteral("svg"));
  // Opening passes a folder. Saving passes a suggested file, whose folder and name selectFile both
  // takes up.
  if (QFileInfo(start).isDir()) {
    dialog.setDirectory(start);
  } else {
    dialog.selectFile(start);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

}  // namespace

PreviewWindow::PreviewWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("apercu"));
  setWindowTitle(QString::fromUtf8(kCaption));
  setAcceptDrops(true);
  setMinimumSize(plot::kPreviewMinimumWidth, plot::kPreviewMinimumHeight);
  resize(plot::kPreviewWidth, plot::kPreviewHeight);
  setFocusPolicy(Qt::StrongFocus);
  // The scene fills the whole window with its own white: the window's
  // background is not painted under it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Stays until the first OpenFile, which overwrites plot_ and this notice with it.
  plot_.notice = "Ouvrez un fichier d'acquisition (Ctrl+O) ou déposez-le dans cette fenêtre.";
}

void PreviewWindow::OpenFile(const QString& path) {
  const QString full = QFileInfo(path).absoluteFilePath();
  plot_ = plot::ReadAcquisitionFile(QFile::encodeName(full).toStdString());
  // Means that a file was asked for, not that it could be read: it is set whatever the reader
  // returned.
  has_file_ = true;
  setWindowTitle(QString::fromUtf8(kCaption) + QStringLiteral(" — ") + QFileInfo(full).fileName());
  update();
}

void PreviewWindow::OpenNamedFiles(const QStringList& arguments) {
  // Word 0 is the program, so without any file name the loop does not run and the opening notice
  // stays.
  for (qsizetype i = 1; i < arguments.size(); ++i) OpenFile(arguments[i]);
}

plot::PlotScene PreviewWindow::Scene() const {
  plot::SceneOptions options;
  options.title = has_file_ ? plot_.path : std::string(kCaption);
  options.decimal_separator = DecimalSeparator();
  return plot::BuildScene(plot_, width(), height(), options);
}

void PreviewWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The scene is rebuilt at each painting, so a resized window needs no handling of its own.
  PaintScene(painter, Scene());
}

bool PreviewWindow::SavePicture(const QString& path) {
  // The window's size is not passed on, unlike for the screen and the clipboard. An empty result
  // means success; otherwise it is the message to show.
  const std::string failure = plot::WriteSvgFile(plot_, QFile::encodeName(path).toStdString(),
                                                 DecimalSeparator());
  if (failure.empty()) return true;
  QMessageBox::warning(this, QString::fromUtf8(kCaption), QString::fromUtf8(failure));
  return false;
}

void PreviewWindow::CopyPicture() {
  // The scene keeps the window's logical size and the image is scaled to the screen's pixels: 800
  // × 600 at a ratio of 2 gives 1600 × 1200.
  QGuiApplication::clipboard()->setImage(SceneImage(Scene(), devicePixelRatioF()));
}

QString PreviewWindow::AskFileToOpen() {
  const QString start = has_file_ ? QFileInfo(QString::fromStdString(plot_.path)).absolutePath()
                                  : QDir::currentPath();
  return FileDialogAnswer(this, QFileDialog::AcceptOpen,
                          QStringLiteral("Ouvrir un fichier d'acquisition"),
                          QStringLiteral("Fichiers texte (*.txt)"), start);
}

QString PreviewWindow::AskPictureFile(const QString& suggested) {
  return FileDialogAnswer(this, QFileDialog::AcceptSave, QStringLiteral("Enregistrer l'image"),
                          QStringLiteral("Images SVG (*.svg)"), suggested);
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Open)) {
    const QString path = AskFileToOpen();
    if (!path.isEmpty()) OpenFile(path);
  } else if (event->matches(QKeySequence::Save)) {
    // Without a file there is no name to suggest; the key is swallowed without reaching the base
    // class.
    if (!has_file_) return;
    const QFileInfo data(QString::fromStdString(plot_.path));
    // Only the last extension is replaced, in the data file's own folder: "essai.1.txt" suggests
    // "essai.1.svg".
    const QString path = AskPictureFile(data.absolutePath() + QLatin1Char('/') +
                                        data.completeBaseName() + QStringLiteral(".svg"));
    if (!path.isEmpty()) SavePicture(path);
  } else if (event->matches(QKeySequence::Copy)) {
    CopyPicture();
  } else if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
  } else {
    QWidget::keyPressEvent(event);
  }
}

void PreviewWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Qt sends the drop only if the drag was accepted here, so anything but a local file is turned
  // away at the window's edge.
  if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void PreviewWindow::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  OpenFile(path);
}

}  // namespace acq
