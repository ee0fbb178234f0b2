// The three small auxiliary windows: About, Help and the extraction progress window.
#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <cstdint>
#include <string>

#include "ExtractionProgress.h"
#include "MapModel.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace rvx {

// Version, OpenGL driver, stereo technique and the triangle count. The values are the ones given
// when the window is made; they stay while it is open.
class frmAbout : public QWidget {
 public:
  // vendorAndVersion: the OpenGL vendor string, one blank, the version string.
  // visibleTriangles: the summed triangle counts of the visible layers.
  // stats: the map's mean and sigma, shown below the triangle count.
  frmAbout(QWidget* parent, std::string vendorAndVersion, std::string stereoMode,
           std::int32_t visibleTriangles, const MapStatistics& stats = {});
};

// The help text: readme.txt from the program's folder, each line ended by CR LF.
class frmHelp : public QWidget {
 public:
  frmHelp(QWidget* parent, std::string programFolder);

  // The text the box was given, line ends as read into it (CR LF); the widget itself shows
  // plain line breaks.
  const std::string& Text1() const { return text_; }

 private:
  std::string text_;
};

// Reads the help file: every line followed by CR LF, the last one included. When the file is
// missing or cannot be read, the text says so and names the file by its full path.
std::string ReadHelpText(const std::string& programFolder);

// The extraction's progress: shown while a layer is extracted, hidden after it. The extraction
// holds the thread, so the window paints itself now and then without running the event loop.
class frmProgressBar : public QWidget, public ExtractionProgress {
 public:
  explicit frmProgressBar(QWidget* parent = nullptr);

  void BeginLayer(int layerNumber) override;
  void SetPercent(float percent) override;
  // The bar has nothing to show for a cut; the main window tells the user.
  void LayerCut(int) override {}
  void EndLayer() override;

 private:
  void Refresh();

  QProgressBar* ProgressBar1_;
  QElapsedTimer sinceRefresh_;
};

// Paints a shown window and its children at once and sends the pixels to the display, without
// the event loop: for a window that shows the progress of work that holds the thread. Nothing
// queued (timers, posted events, input, close requests) is delivered meanwhile.
void PaintAtOnce(QWidget& window);

}  // namespace rvx
