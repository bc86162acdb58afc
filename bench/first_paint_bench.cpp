// SPDX-License-Identifier: MIT
// The viewer's first paint with a file against the main window's first
// paint: from the window's making (and, for the viewer, the reading of a
// two-channel file of 4,016 lines) until it has drawn itself once, both in
// each round so that the ratio comes from one run. On Qt's offscreen
// platform unless another is asked for:
//   build/bench/acq3091-first-paint-bench

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "application.hpp"
#include "clocks.hpp"
#include "main_window.hpp"
#include "preview_window.hpp"
#include "support/acquisition_writing.hpp"
#include "support/sim_scenario.hpp"

namespace {

// Whether any widget of one window has had a paint event. The widgets of a
// window are drawn in one pass: once the event loop has handed out the
// first one, the whole window is drawn when that pass returns.
class PaintWatch : public QObject {
 public:
  PaintWatch() { QApplication::instance()->installEventFilter(this); }
  ~PaintWatch() override { QApplication::instance()->removeEventFilter(this); }
  PaintWatch(const PaintWatch&) = delete;
  PaintWatch& operator=(const PaintWatch&) = delete;

  void Watch(const QWidget* window) {
    window_ = window;
    painted_ = false;
  }
  bool Painted() const { return painted_; }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint && object->isWidgetType() &&
        static_cast<QWidget*>(object)->window() == window_) {
      painted_ = true;
    }
    return false;
  }

 private:
  const QWidget* window_ = nullptr;
  bool painted_ = false;
};

struct Times {
  double wall = 0;
  double cpu = 0;
};

// Makes a window with `make`, shows it and runs the events until it has
// drawn itself; adds the time to `times`. False when it never draws.
template <typename Make>
bool FirstPaint(PaintWatch& watch, Make make, Times& times) {
  const double wall = WallSeconds();
  const double cpu = ThreadSeconds();
  std::unique_ptr<QWidget> window = make();
  watch.Watch(window.get());
  window->show();
  for (int round = 0; !watch.Painted(); ++round) {
    if (round > 100000) return false;
    QApplication::processEvents();
  }
  times.wall += WallSeconds() - wall;
  times.cpu += ThreadSeconds() - cpu;
  window.reset();
  QApplication::processEvents();
  return true;
}

// In each round the main window, then the viewer with the file; the
// counters `ratio` (wall) and `cpu_ratio` are the viewer's time over the
// main window's.
void BM_ViewerAgainstMainWindow(benchmark::State& state) {
  acq::test::ScratchFolder folder;
  const std::string file = folder.File("deux-voies.txt");
  acq::test::WriteExampleFile(file, {"\t", false, true, '.'});
  const QString path = QString::fromStdString(file);
  PaintWatch watch;
  Times main_window;
  Times viewer;
  for (auto _ : state) {
    const double start = WallSeconds();
    const bool drawn =
        FirstPaint(watch, [] { return std::make_unique<acq::MainWindow>(); }, main_window) &&
        FirstPaint(watch, [&] {
          auto preview = std::make_unique<acq::PreviewWindow>();
          preview->OpenFile(path);
          return preview;
        }, viewer);
    if (!drawn) {
      state.SkipWithError("a window never drew itself");
      break;
    }
    state.SetIterationTime(WallSeconds() - start);
  }
  const double rounds = static_cast<double>(state.iterations());
  if (rounds > 0 && main_window.wall > 0 && main_window.cpu > 0) {
    state.counters["main_ms"] = 1e3 * main_window.wall / rounds;
    state.counters["viewer_ms"] = 1e3 * viewer.wall / rounds;
    state.counters["ratio"] = viewer.wall / main_window.wall;
    state.counters["cpu_main_ms"] = 1e3 * main_window.cpu / rounds;
    state.counters["cpu_viewer_ms"] = 1e3 * viewer.cpu / rounds;
    state.counters["cpu_ratio"] = viewer.cpu / main_window.cpu;
  }
}

BENCHMARK(BM_ViewerAgainstMainWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  acq::SetUpApplication(app);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
