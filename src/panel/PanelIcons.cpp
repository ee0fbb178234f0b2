// Icons drawn at run time, so that the panel needs no image files.
#include "PanelIcons.h"

#include <QPainter>
#include <QPixmap>
#include <functional>

namespace rvx {
namespace {

// Every icon is a square of this many pixels on each side.
constexpr int kSize = 20;

// Starts each icon from a transparent pixmap, so only the strokes show against the panel, with
// antialiasing on before the caller's drawing runs.
QIcon Drawn(const std::function<void(QPainter&)>& draw) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter);
  return QIcon(pixmap);
}

}  // namespace

QIcon CellIcon() {
  return Drawn([](QPainter& p) {
    p.setPen(QPen(Qt::darkGray, 1.2));
    // Two 10 by 10 squares offset 5 pixels right and up, joined corner to corner by four lines,
    // give a box seen at a slant. The .5 offsets place the thin lines on pixel centres.
    p.drawRect(QRectF(2.5, 7.5, 10, 10));
    p.drawRect(QRectF(7.5, 2.5, 10, 10));
    p.drawLine(QPointF(2.5, 7.5), QPointF(7.5, 2.5));
    p.drawLine(QPointF(12.5, 7.5), QPointF(17.5, 2.5));
    p.drawLine(QPointF(2.5, 17.5), QPointF(7.5, 12.5));
    p.drawLine(QPointF(12.5, 17.5), QPointF(17.5, 12.5));
  });
}

QIcon WebGridIcon() {
  return Drawn([](QPainter& p) {
    p.setPen(QPen(QColor(26, 179, 26), 1.2));
    // The three spokes end at the same corners that TriangleGridIcon outlines, so the two grid
    // icons line up.
    const QPointF centre(10, 11);
    for (const QPointF& corner : {QPointF(10, 2), QPointF(2, 18), QPointF(18, 18)})
      p.drawLine(centre, corner);
  });
}

QIcon TriangleGridIcon() {
  return Drawn([](QPainter& p) {
    p.setPen(QPen(QColor(26, 179, 26), 1.2));
    const QPointF corners[3] = {QPointF(10, 2), QPointF(2, 18), QPointF(18, 18)};
    p.drawPolygon(corners, 3);
  });
}

QIcon AtomsIcon() {
  return Drawn([](QPainter& p) {
    // The bond is drawn first, so the two filled discs cover its ends.
    p.setPen(QPen(Qt::darkGray, 2.0));
    p.drawLine(QPointF(6, 14), QPointF(14, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(QPointF(6, 14), 4.5, 4.5);
    p.setBrush(QColor(60, 60, 60));
    p.drawEllipse(QPointF(14, 6), 4.5, 4.5);
  });
}

QIcon ContourIcon() {
  return Drawn([](QPainter& p) {
    const QColor colours[3] = {QColor(51, 230, 51), QColor(102, 102, 255), QColor(255, 77, 77)};
    for (int ring = 0; ring < 3; ++ring) {
      p.setPen(QPen(colours[ring], 1.2));
      // Gives radii of 8.5, 5.7 and 2.9, each ring 0.8 times as tall as it is wide, in the same
      // three colours as the About window's picture.
      const double r = 8.5 - 2.8 * ring;
      p.drawEllipse(QPointF(10, 10), r, r * 0.8);
    }
  });
}

}  // namespace rvx
