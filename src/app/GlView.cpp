#include "GlView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

namespace rvx {
namespace {

int ButtonNumber(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return 1;
    case Qt::RightButton:
      return 2;
    case Qt::MiddleButton:
      return 4;
    default:
      return 0;
  }
}

// Shift state as the handlers know it: 1 Shift, 2 Ctrl, 4 Alt, added up.
int ShiftState(Qt::KeyboardModifiers modifiers) {
  int state = 0;
  if (modifiers & Qt::ShiftModifier) state |= 1;
  if (modifiers & Qt::ControlModifier) state |= 2;
  if (modifiers & Qt::AltModifier) state |= 4;
  return state;
}

}  // namespace

GlView::GlView(GlViewEvents& events) : events_(events) { setSurfaceType(QSurface::OpenGLSurface); }

GlView::~GlView() { ReleaseContext(); }

bool GlView::CreateContext(const QSurfaceFormat& requested) {
  setFormat(requested);
  create();
  context_ = std::make_unique<QOpenGLContext>();
  context_->setFormat(requested);
  if (!context_->create()) {
    context_.reset();
    return false;
  }
  // The window is bound only once it has been laid out. Mesa's software path reads a window's
  // size when the window is first bound and after each swap only: bound here, at the size the
  // native window was created with, its buffers would be replaced at the first swap, losing the
  // interlace mask drawn into the stencil buffer before it.
  standIn_ = std::make_unique<QOffscreenSurface>();
  standIn_->setFormat(context_->format());
  standIn_->create();
  if (standIn_->isValid() && context_->makeCurrent(standIn_.get())) return true;
  return context_->makeCurrent(this);
}

bool GlView::MakeCurrent() { return context_ && context_->makeCurrent(this); }

void GlView::DoneCurrent() {
  if (context_) context_->doneCurrent();
}

void GlView::SwapBuffers() {
  if (context_) context_->swapBuffers(this);
}

void GlView::ReleaseContext() {
  if (!context_) return;
  context_->doneCurrent();
  context_.reset();
  standIn_.reset();
}

int GlView::pixelWidth() const {
  return static_cast<int>(std::lround(width() * devicePixelRatio()));
}
int GlView::pixelHeight() const {
  return static_cast<int>(std::lround(height() * devicePixelRatio()));
}

int GlView::screenTopRow() const {
  return static_cast<int>(std::lround(mapToGlobal(QPoint(0, 0)).y() * devicePixelRatio()));
}

void GlView::exposeEvent(QExposeEvent*) {
  if (isExposed()) events_.ViewExposed();
}

void GlView::resizeEvent(QResizeEvent*) { events_.ViewResized(); }

void GlView::mousePressEvent(QMouseEvent* event) {
  const qreal ratio = devicePixelRatio();
  events_.ViewMouseDown(ButtonNumber(event->button()), ShiftState(event->modifiers()),
                        static_cast<float>(event->position().x() * ratio),
                        static_cast<float>(event->position().y() * ratio));
}

void GlView::mouseReleaseEvent(QMouseEvent* event) {
  const qreal ratio = devicePixelRatio();
  events_.ViewMouseUp(ButtonNumber(event->button()), ShiftState(event->modifiers()),
                      static_cast<float>(event->position().x() * ratio),
                      static_cast<float>(event->position().y() * ratio));
}

void GlView::mouseMoveEvent(QMouseEvent* event) {
  const qreal ratio = devicePixelRatio();
  events_.ViewMouseMove(ButtonNumber(event->button()), ShiftState(event->modifiers()),
                        static_cast<float>(event->position().x() * ratio),
                        static_cast<float>(event->position().y() * ratio));
}

void GlView::keyPressEvent(QKeyEvent* event) { ForwardKey(*event, events_); }

void ForwardKey(const QKeyEvent& event, GlViewEvents& events) {
  // A key gives a key-down and, when it types a character, a character event too.
  events.ViewKeyDown(VirtualKeyCode(event.key()), ShiftState(event.modifiers()));
  const QString text = event.text();
  if (text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() < 127)
    events.ViewKeyPress(text[0].unicode());
}

int VirtualKeyCode(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Space:
      return 32;
    default:
      break;
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;  // 65..90, as Windows
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;  // 48..57
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return 112 + (qtKey - Qt::Key_F1);
  if (qtKey == Qt::Key_Plus) return 107;
  if (qtKey == Qt::Key_Minus) return 109;
  return 0;
}

FormatCheck CheckFormat(const QSurfaceFormat& actual) {
  return {actual.swapBehavior() == QSurfaceFormat::DoubleBuffer, actual.depthBufferSize(),
          actual.stencilBufferSize(), actual.stereo()};
}

}  // namespace rvx
