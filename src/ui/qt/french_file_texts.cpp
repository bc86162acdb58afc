// SPDX-License-Identifier: MIT
#include "french_file_texts.hpp"

#include <QFileSystemModel>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace acq {
namespace {

// The columns of QFileSystemModel.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

}  // namespace

QLocale FrenchLocale() { return QLocale(QLocale::French, QLocale::France); }

QVariant FrenchFileTexts::data(const QModelIndex& index, int role) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  if (role != Qt::DisplayRole || files == nullptr || !index.isValid()) {
    return QIdentityProxyModel::data(index, role);
  }
  const QModelIndex source = mapToSource(index);
  switch (index.column()) {
    case kSizeColumn:
      if (files->isDir(source)) {
        break;  // no size for a folder
      }
      return FrenchLocale().formattedDataSize(files->size(source));
    case kTypeColumn:
      // The dialog lists folders (the computer's root among them, a "Drive"
      // to Qt) and files only; a file's type comes from the MIME database.
      if (files->isDir(source)) {
        return QStringLiteral("Dossier");
      }
      break;
    case kDateColumn:
      return FrenchLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    default:
      break;
  }
  return QIdentityProxyModel::data(index, role);
}

QVariant FrenchFileTexts::headerData(int section, Qt::Orientation orientation, int role) const {
  QVariant header = QIdentityProxyModel::headerData(section, orientation, role);
  // The file system model gives the name column a blank image, new at each
  // call, and the header makes an icon of it each time it measures or paints
  // itself, which Qt's pixmap cache keeps under a key of that icon's own.
  // One icon for the whole run is found in the cache again. It stays until
  // the process ends, as the cache does.
  if (role == Qt::DecorationRole && header.typeId() == QMetaType::QImage) {
    static const QIcon* const blank = new QIcon(QPixmap::fromImage(header.value<QImage>()));
    return *blank;
  }
  return header;
}

}  // namespace acq
