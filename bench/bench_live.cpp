// Live levels on a real window: a level's scroll bar dragged on the control panel, and how many
// times a second the moved layer is extracted and drawn anew.
#include <GL/gl.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ScriptedUi.h"
#include "frmMain.h"

namespace {

// Counts the live updates the panel gets done and the time they take.
class TimedWindow : public rvx::frmMain {
 public:
  using frmMain::frmMain;
  int updates = 0;
  int busy = 0;
  double updateMs = 0.0;
  bool PanelLiveLevels(const std::array<bool, 3>& layers) override {
    QElapsedTimer timer;
    timer.start();
    const bool done = frmMain::PanelLiveLevels(layers);
    if (done) {
      ++updates;
      updateMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
    } else {
      ++busy;
    }
    return done;
  }
};

}  // namespace

int main(int argc, char** argv) {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  QApplication app(argc, argv);
  const std::string map = argc > 1 ? argv[1] : std::string(RVX_EXAMPLES_DIR) + "/sucrose_fo.fou";
  const double seconds = argc > 2 ? std::atof(argv[2]) : 5.0;
  const int movesPerSecond = argc > 3 ? std::atoi(argv[3]) : 100;  // a mouse's motion events
  const std::string folder = QCoreApplication::applicationDirPath().toStdString();

  rvx::test::ScriptedDialog dialogs;
  rvx::test::ScriptedMessages messages;
  TimedWindow window(std::nullopt, folder, &dialogs, &messages);
  if (!window.StartUp(map) || !QTest::qWaitForWindowExposed(window.view())) {
    std::fprintf(stderr, "bench_live: cannot start on %s\n", map.c_str());
    return 1;
  }
  window.view()->MakeCurrent();
  const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  rvx::frmControlPanel* panel = window.controlPanel();
  panel->findChild<QCheckBox*>("CheckLive")->click();
  QScrollBar* bar = panel->findChild<QScrollBar*>("HScroll1");

  // The handle held down and swept to and fro between 5 % and 60 % of the bar, one step per
  // motion event: layer 1 goes from its densest to a sparse surface and back.
  const int low = bar->maximum() / 20;
  const int high = bar->maximum() * 6 / 10;
  const int step = (high - low) / (movesPerSecond * 2);
  int position = bar->value();
  int direction = 1;
  int moves = 0;
  bar->setSliderDown(true);
  QTimer mover;
  mover.setInterval(1000 / movesPerSecond);
  QObject::connect(&mover, &QTimer::timeout, [&] {
    position += direction * step;
    if (position > high || position < low) {
      direction = -direction;
      position = std::clamp(position, low, high);
    }
    bar->setSliderPosition(position);
    ++moves;
  });
  QElapsedTimer clock;
  clock.start();
  mover.start();
  QTimer::singleShot(static_cast<int>(seconds * 1000), &app, &QCoreApplication::quit);
  window.RunMainLoop();
  const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  bar->setSliderDown(false);

  std::printf("renderer: %s\n", renderer.c_str());
  std::printf("%s, layer 1 dragged for %.1f s, %d moves (%.0f a second asked)\n", map.c_str(),
              elapsed, moves, static_cast<double>(movesPerSecond));
  std::printf("live updates: %d, %.1f a second (goal >= 15); %.1f ms each (extract and draw)\n",
              window.updates, window.updates / elapsed,
              window.updates > 0 ? window.updateMs / window.updates : 0.0);
  window.state().peaks.count = 0;
  window.Form_Unload();
  return 0;
}
