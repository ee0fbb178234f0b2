#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace rvx {

QPoint ClampToArea(QPoint wanted, QSize frameSize, const QRect& available) {
  const int right = available.x() + available.width() - frameSize.width();
  const int bottom = available.y() + available.height() - frameSize.height();
  const int x = std::max(available.x(), std::min(wanted.x(), right));
  const int y = std::max(available.y(), std::min(wanted.y(), bottom));
  return {x, y};
}

QRect AvailableAreaFor(const QWidget* anchor) {
  QScreen* screen = nullptr;
  if (anchor) screen = QGuiApplication::screenAt(anchor->frameGeometry().center());
  if (!screen && anchor) screen = anchor->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QSize FrameSizeOf(QWidget* window, const QWidget* framedReference) {
  if (window->isVisible()) return window->frameGeometry().size();
  // A window that was never resized takes its layout's size hint when it is first shown.
  QSize size = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
  if (framedReference && framedReference->isVisible()) {
    size += framedReference->frameGeometry().size() - framedReference->size();
  } else {
    // Before any window is shown the frame is not known: allow for a usual title bar and border.
    size += QSize(8, 32);
  }
  return size;
}

void PlaceOnScreen(QWidget* window, QPoint wanted, const QWidget* anchor) {
  window->move(ClampToArea(wanted, FrameSizeOf(window, anchor), AvailableAreaFor(anchor)));
}

}  // namespace rvx
