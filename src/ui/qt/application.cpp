// SPDX-License-Identifier: MIT
#include "application.hpp"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QProxyStyle>
#include <QTranslator>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "common/shell.hpp"
#include "common/interruption.hpp"
#include "common/write_signals.hpp"
#include "french_file_texts.hpp"
#include "interruption_watch.hpp"
#include "main_window.hpp"
#include "output/decimal_separator.hpp"
#include "qt_shell.hpp"
#include "ui/form/main_form.hpp"

namespace acq {
namespace {

// The platform's look, with the hint appearing after the form's delay.
class ApplicationStyle final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == QStyle::SH_ToolTip_WakeUpDelay) {
      return form::kHintDelayMs;
    }
    if (hint == QStyle::SH_MessageBox_CenterButtons) {
      return 1;  // the boxes' one "OK" sits centred below the text
    }
    return QProxyStyle::styleHint(hint, option, widget, data);
  }

  // Qt makes a new icon at each call, and its pixmap cache keeps what is drawn
  // of an icon under a key of that icon's own: a window built anew at each
  // showing (the save dialog, with its tool buttons and file icons) would
  // leave some 20 KB there each time, until the cache's 10 MB are full. The
  // icon made at the first call serves every later one, and what is drawn of
  // it is found in the cache again.
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                     const QWidget* widget) const override {
    if (option != nullptr) {
      return QProxyStyle::standardIcon(which, option, widget);
    }
    const Qt::LayoutDirection direction =
        widget != nullptr ? widget->layoutDirection() : QGuiApplication::layoutDirection();
    const std::lock_guard<std::mutex> lock(icons_mutex_);  // the file icons come from a thread
    QIcon& icon = icons_[{which, direction}];
    if (icon.isNull()) {
      icon = QProxyStyle::standardIcon(which, option, widget);
    }
    return icon;
  }

 private:
  mutable std::mutex icons_mutex_;
  mutable std::map<std::pair<StandardPixmap, Qt::LayoutDirection>, QIcon> icons_;
};

}  // namespace

QIcon ApplicationIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/acq3091/icons/acq3091-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

void SetUpApplication(QApplication& app) {
  // The title goes into the application name only: a display name would be
  // added by Qt to the caption of every box ("Erreur — Nicolet 3091").
  QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
  QGuiApplication::setDesktopFileName(QStringLiteral("acq3091"));
  QApplication::setWindowIcon(ApplicationIcon());
  QApplication::setStyle(new ApplicationStyle);

  // Qt's texts that follow its default locale (the types of the save
  // dialog's files) in French too. The numbers of the acquisition file
  // follow the user's locale, read apart (output/decimal_separator).
  QLocale::setDefault(FrenchLocale());

  // Qt's own texts (the save dialog, its buttons) in French, as the rest.
  auto* translator = new QTranslator(&app);
  if (translator->load(QStringLiteral("qtbase_fr"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}

int RunApplication(int& argc, char** argv, const std::function<void(MainWindow&)>& started) {
  // A failed write is reported as such; SIGINT, SIGTERM and SIGHUP end the
  // program in order: a transfer as an error does, then the window.
  IgnoreWriteSignals();
  InstallInterruptionHandlers();
  // The program's arguments are answered before (form/command_line): Qt's
  // own options (-style, -qwindowtitle, -reverse...) never reach Qt.
  static int fixed_argc = 1;
  static char* fixed_argv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
  QApplication app(fixed_argc, fixed_argv);
  SetUpApplication(app);

  QtShell shell;
  Shell* previous_shell = SetShell(&shell);
  // After the application object: Qt has set the process's locale by now.
  ReadDecimalSeparator();

  auto window = std::make_unique<MainWindow>();
  shell.SetMainWindow(window.get());
  auto watch = std::make_unique<InterruptionWatch>(*window);
  window->show();
  if (started) {
    started(*window);
  }
  QApplication::exec();

  // The stop: the windows go without their close event, and the exit code is
  // 0, or the end that an interruption asks for.
  watch.reset();
  window.reset();
  SetShell(previous_shell);
  if (InterruptionPending()) {
    RaisePendingInterruption();  // the process ends by its signal
    return InterruptedExitCode();
  }
  return 0;
}

}  // namespace acq
