// SPDX-License-Identifier: MIT
// acq3091-apercu: the picture of acquisition files, in a window, or as SVG
// without one (--svg IMAGE.svg FICHIER).

#include <QApplication>

#include "application.hpp"
#include "output/decimal_separator.hpp"
#include "plot/svg_command.hpp"
#include "preview_window.hpp"

int main(int argc, char** argv) {
  if (acq::plot::AsksForSvg(argc, argv)) {
    return acq::plot::RunSvgCommand(argc, argv);
  }
  QApplication app(argc, argv);
  acq::SetUpApplication(app);
  QApplication::setApplicationName(QStringLiteral("acq3091-apercu"));
  // After the application object: Qt has set the process's locale by now.
  acq::ReadDecimalSeparator();
  acq::PreviewWindow window;
  window.OpenNamedFiles(QApplication::arguments());
  window.show();
  return QApplication::exec();
}
