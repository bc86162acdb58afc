// SPDX-License-Identifier: MIT
#include "interruption_watch.hpp"

#include <QSocketNotifier>

#include "common/interruption.hpp"
#include "main_window.hpp"

namespace acq {

InterruptionWatch::InterruptionWatch(MainWindow& window) {
  const int descriptor = InterruptionDescriptor();
  if (descriptor < 0) {
    return;
  }
  notifier_ = new QSocketNotifier(static_cast<qintptr>(descriptor), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this, &window] {
    // The pipe stays readable: once is enough, and a second signal ends the
    // process by itself.
    notifier_->setEnabled(false);
    window.OnInterruption();
  });
}

}  // namespace acq
