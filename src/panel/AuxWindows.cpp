// The About, Help and progress windows.
#include "AuxWindows.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <thread>

#include "MapFileBytes.h"
#include "NumberText.h"

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace rvx {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QLabel* NamedLabel(QWidget* parent, const char* name, const std::string& text) {
  auto* label = new QLabel(Q(text), parent);
  label->setObjectName(name);
  return label;
}

// Three nested density contours around two peaks, in the layer colours.
QPixmap ContourMotif() {
  const int size = 96;
  QPixmap picture(size, size);
  picture.fill(Qt::black);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor colours[3] = {QColor(51, 230, 51), QColor(102, 102, 255), QColor(255, 77, 77)};
  for (int ring = 0; ring < 3; ++ring) {
    const double grow = 1.0 - 0.3 * ring;
    painter.setPen(QPen(colours[ring], 1.6));
    painter.drawEllipse(QPointF(36, 50), 26 * grow, 30 * grow);
    painter.drawEllipse(QPointF(64, 42), 22 * grow, 24 * grow);
  }
  painter.setPen(QPen(Qt::white, 1.0));
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPointF(36, 50), 2.5, 2.5);
  painter.drawEllipse(QPointF(64, 42), 2.5, 2.5);
  return picture;
}

}  // namespace

// ---- About -----------------------------------------------------------------------------------

frmAbout::frmAbout(QWidget* parent, std::string vendorAndVersion, std::string stereoMode,
                   std::int32_t visibleTriangles, const MapStatistics& stats)
    : QWidget(parent, Qt::Window) {
  setObjectName("frmAbout");
  setWindowTitle("About");
  setAttribute(Qt::WA_DeleteOnClose);

  auto* Picture1 = new QLabel(this);
  Picture1->setObjectName("Picture1");
  Picture1->setPixmap(ContourMotif());

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Picture1, 0, Qt::AlignHCenter);
  layout->addWidget(NamedLabel(this, "Label1", "Version 1.1 beta  7"));
  layout->addWidget(NamedLabel(this, "Label2", "Active OpenGL drivers:"));
  layout->addWidget(NamedLabel(this, "Label3", vendorAndVersion));
  layout->addWidget(NamedLabel(this, "Label4", "Graphic Display Mode:"));
  layout->addWidget(NamedLabel(this, "Label6", stereoMode));
  layout->addWidget(NamedLabel(this, "Label7", "Actual number of Rvx  triangles:"));
  layout->addWidget(
      NamedLabel(this, "Label8", MessageNumber(static_cast<std::int64_t>(visibleTriangles))));
  layout->addWidget(NamedLabel(this, "LabelMapMean", "Map mean:"));
  layout->addWidget(NamedLabel(this, "TextMapMean", MessageNumber(static_cast<float>(stats.mean))));
  layout->addWidget(NamedLabel(this, "LabelMapSigma", "Map \u03c3 (rms deviation from the mean):"));
  layout->addWidget(NamedLabel(
      this, "TextMapSigma",
      stats.rms > 0.0 ? MessageNumber(static_cast<float>(stats.rms)) : std::string("\u2013")));
  layout->addWidget(
      NamedLabel(this, "Label5", "Electron density in three dimensions, peaks to atoms."));
}

// ---- Help ------------------------------------------------------------------------------------

std::string ReadHelpText(const std::string& programFolder) {
  const std::string path = (std::filesystem::path(programFolder) / "readme.txt").string();
  std::optional<FileBytes> bytes;
  try {
    bytes.emplace(ReadWholeFile(path));
  } catch (const FileUnreadable& error) {
    if (error.errorNumber == ENOENT) return "The help file " + path + " is missing.\r\n";
    return "The help file " + std::string(error.what()) + ".\r\n";
  }
  const std::string_view content = bytes->view();
  std::string text;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(start, end - start);
    // Lines end in CR LF here whatever the file used.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    text += line;
    text += "\r\n";
    start = end + 1;
  }
  return text;
}

frmHelp::frmHelp(QWidget* parent, std::string programFolder)
    : QWidget(parent, Qt::Window), text_(ReadHelpText(programFolder)) {
  setObjectName("frmHelp");
  setWindowTitle("Help");
  setAttribute(Qt::WA_DeleteOnClose);
  auto* Text1 = new QPlainTextEdit(this);
  Text1->setObjectName("Text1");
  Text1->setReadOnly(true);
  Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Text1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Text1->setPlainText(Q(text_));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Text1);
  resize(640, 520);
}

// ---- Progress --------------------------------------------------------------------------------

frmProgressBar::frmProgressBar(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName("frmProgressBar");
  setWindowTitle("ZEZ map calculation progress");
  ProgressBar1_ = new QProgressBar(this);
  ProgressBar1_->setObjectName("ProgressBar1");
  ProgressBar1_->setRange(0, 100);
  ProgressBar1_->setValue(0);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ProgressBar1_);
  resize(420, 60);
  sinceRefresh_.start();
}

void frmProgressBar::BeginLayer(int layerNumber) {
  ProgressBar1_->setValue(0);
  setWindowTitle(Q(ProgressCaption(layerNumber)));
  show();
  Refresh();
}

void frmProgressBar::SetPercent(float percent) {
  // A grid of one slice reports 0/0; a bar never shows more than it can.
  const float shown = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
  ProgressBar1_->setValue(static_cast<int>(std::lround(shown)));
  if (sinceRefresh_.elapsed() >= 50) Refresh();
}

void frmProgressBar::EndLayer() { hide(); }

void frmProgressBar::Refresh() {
  PaintAtOnce(*this);
  sinceRefresh_.restart();
}

// ---- Painting while the thread is busy -------------------------------------------------------

namespace {

#if QT_CONFIG(xcb)
xcb_connection_t* XConnection() {
  const auto* x11 =
      qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// Whether the display shows the window now; asks the X server directly, so no event is read.
bool ViewableOnDisplay(xcb_connection_t* connection, WId window) {
  const xcb_get_window_attributes_cookie_t cookie =
      xcb_get_window_attributes(connection, static_cast<xcb_window_t>(window));
  xcb_get_window_attributes_reply_t* reply =
      xcb_get_window_attributes_reply(connection, cookie, nullptr);
  const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(reply);
  return viewable;
}
#endif

}  // namespace

void PaintAtOnce(QWidget& window) {
  if (!window.isVisible()) return;
#if QT_CONFIG(xcb)
  xcb_connection_t* connection = XConnection();
  if (connection && !window.testAttribute(Qt::WA_Mapped)) {
    // A window shown just now is mapped by the window manager a moment later; its pixels are
    // kept only once it is. Waited for briefly: a window manager that keeps it back has its
    // reasons, and the window is painted again from the event loop when it shows.
    xcb_flush(connection);
    QElapsedTimer waited;
    waited.start();
    while (!ViewableOnDisplay(connection, window.winId()) && waited.elapsed() < 250)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
#endif
  // Qt paints a window only once an event from the display has said it is mapped; that event
  // waits in the queue while the thread is busy, so the window is taken as mapped here.
  window.setAttribute(Qt::WA_Mapped);
  window.repaint();
#if QT_CONFIG(xcb)
  if (connection) xcb_flush(connection);
#endif
}

}  // namespace rvx
