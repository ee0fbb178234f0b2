// The 3D view: a native OpenGL window with its own context, so that its stereo back buffers and
// stencil belong to it. It forwards every event to its owner, the main window.
#pragma once

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWindow>
#include <memory>

class QKeyEvent;

namespace rvx {

class GlViewEvents {
 public:
  virtual ~GlViewEvents() = default;
  virtual void ViewExposed() = 0;
  virtual void ViewResized() = 0;
  virtual void ViewMouseDown(int button, int shift, float x, float y) = 0;
  virtual void ViewMouseUp(int button, int shift, float x, float y) = 0;
  virtual void ViewMouseMove(int button, int shift, float x, float y) = 0;
  virtual void ViewKeyDown(int keyCode, int shift) = 0;
  virtual void ViewKeyPress(int character) = 0;
};

class GlView : public QWindow {
 public:
  explicit GlView(GlViewEvents& events);
  ~GlView() override;

  // Creates the native window and a context for the format, and makes the context current on a
  // stand-in surface (the window is bound at its first MakeCurrent); false when no context can
  // be made.
  bool CreateContext(const QSurfaceFormat& requested);
  bool MakeCurrent();
  void DoneCurrent();
  void SwapBuffers();
  void ReleaseContext();
  QOpenGLContext* context() const { return context_.get(); }
  // Inner size in device pixels.
  int pixelWidth() const;
  int pixelHeight() const;
  // Screen row, in device pixels, of the view's top pixel row.
  int screenTopRow() const;

 protected:
  void exposeEvent(QExposeEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  GlViewEvents& events_;
  std::unique_ptr<QOffscreenSurface> standIn_;
  std::unique_ptr<QOpenGLContext> context_;
};

// Turns a Qt key press into the key-down and character events of the view's owner.
void ForwardKey(const QKeyEvent& event, GlViewEvents& events);

// The Windows virtual-key code the key handlers know, or 0 for keys they do not use.
int VirtualKeyCode(int qtKey);

// What the platform gave for a request; a reduced format keeps what matters most.
struct FormatCheck {
  bool doubleBuffer;
  int depthBits;
  int stencilBits;
  bool stereo;
};
FormatCheck CheckFormat(const QSurfaceFormat& actual);

}  // namespace rvx
