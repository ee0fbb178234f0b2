// Where the auxiliary windows open: at their usual places, but always wholly on the screen that
// holds the main window.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace rvx {

// The top-left corner nearest to wanted at which a window of frameSize lies wholly inside
// available. A window larger than the area keeps its top-left corner on the area, so that its
// title bar and first controls stay reachable.
QPoint ClampToArea(QPoint wanted, QSize frameSize, const QRect& available);

// The available geometry (without panels and docks) of the screen that holds anchor's centre, or
// of the primary screen when anchor is null or on none.
QRect AvailableAreaFor(const QWidget* anchor);

// The size window will have on the screen with its frame: its own size (the layout's size hint
// when it has not been shown yet) plus the frame framedReference got from the window manager, or
// a usual frame when that is not shown either.
QSize FrameSizeOf(QWidget* window, const QWidget* framedReference);

// Moves window to wanted, clamped to the screen of anchor.
void PlaceOnScreen(QWidget* window, QPoint wanted, const QWidget* anchor);

}  // namespace rvx
