// SPDX-License-Identifier: MIT
#pragma once
// The save dialog's file list in French, whatever the user's locale.
//
// Qt's file system model writes sizes and dates in the system locale's
// language and form ("3 bytes", "16 Dec 2026 07:09:20" under C or English),
// and names a folder's type "Folder", which Qt's French translation lacks.
// The model between it and the dialog's views gives those texts in French;
// a file's type is the MIME database's comment, which follows Qt's default
// locale, made French at the program's start (SetUpApplication).

#include <QIdentityProxyModel>
#include <QLocale>

namespace acq {

// The locale of every text the program shows.
QLocale FrenchLocale();

class FrenchFileTexts final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

}  // namespace acq
