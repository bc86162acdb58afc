// SPDX-License-Identifier: MIT
#pragma once
// Watches, from the event loop, for the interruptions that SIGINT, SIGTERM
// and SIGHUP make pending (common/interruption.hpp), and hands the first one
// to the main window. A transfer notices an interruption by itself, since no
// event loop runs while it does.

#include <QObject>

class QSocketNotifier;

namespace acq {

class MainWindow;

class InterruptionWatch final : public QObject {
 public:
  // Watches from now on, once the interruption handlers are installed;
  // watches nothing otherwise.
  explicit InterruptionWatch(MainWindow& window);

 private:
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace acq
