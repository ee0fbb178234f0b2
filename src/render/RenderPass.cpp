// The paint and resize logic of the 3D view.
#include "RenderPass.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "IntrlaceStencil.h"
#include "ModelView.h"
#include "NumberText.h"

namespace rvx {
namespace {

void ReportPendingError(GlErrorReport& errors, GlWarningLog& warnings) {
  const auto code = static_cast<std::int16_t>(glGetError());
  if (code == 0) return;
  auto& shown = warnings.shownCodes;
  if (std::find(shown.begin(), shown.end(), int{code}) == shown.end()) {
    shown.push_back(code);
    errors.NewGlError(code);  // the message box also writes it to stderr
  } else {
    std::fprintf(stderr, "%s\n", GlErrorWarning(code).c_str());
  }
}

void DrawEye(Eye eye, const AspectFactors& aspect, const ViewState& view, Scene& scene,
             const SceneInputs& inputs) {
  Kamera(eye, aspect.x, aspect.y);
  glMatrixMode(GL_MODELVIEW);
  recalcModelView(view);
  scene.objekt(inputs);
}

}  // namespace

std::string GlErrorWarning(int code) {
  return "Warning: OpenGL error nuber:" + MessageNumber(std::int64_t{code});
}

void RenderFrame(StereoMode stereoMode, const AspectFactors& aspect, const ViewState& view,
                 Scene& scene, const SceneInputs& inputs, GlErrorReport& errors,
                 GlWarningLog& warnings, const std::function<void()>& swapBuffers,
                 InterlaceMask* mask, bool swapEyes) {
  const Eye left = swapEyes ? Eye::Right : Eye::Left;
  const Eye right = swapEyes ? Eye::Left : Eye::Right;
  ReportPendingError(errors, warnings);
  glEnable(GL_DEPTH_TEST);
  switch (stereoMode) {
    case StereoMode::NoStereo:
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      DrawEye(Eye::Central, aspect, view, scene, inputs);
      glFlush();
      break;
    case StereoMode::StereoHW:
      glDrawBuffer(GL_BACK_LEFT);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      DrawEye(left, aspect, view, scene, inputs);
      glDrawBuffer(GL_BACK_RIGHT);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      DrawEye(right, aspect, view, scene, inputs);
      glFlush();
      break;
    case StereoMode::StereoInterlaced: {
      if (mask != nullptr) EnsureInterlaceMask(*mask);
      auto drawBothEyes = [&] {
        glEnable(GL_DEPTH_TEST);  // the mask turns it off
        glEnable(GL_STENCIL_TEST);
        // The stencil buffer keeps the mask, so it is not cleared.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glStencilFunc(GL_NOTEQUAL, 1, 1);
        DrawEye(left, aspect, view, scene, inputs);
        glStencilFunc(GL_EQUAL, 1, 1);
        DrawEye(right, aspect, view, scene, inputs);
        glFlush();
      };
      drawBothEyes();
      if (mask != nullptr && !mask->settled && swapBuffers) {
        // The buffers a mask of a new size (or after an expose) went into may be replaced at the
        // swap: Mesa's software path reads the window's size only there. So the mask and the
        // frame are drawn once more after it.
        swapBuffers();
        mask->settled = true;
        DrawInterlaceMask(mask->width, mask->height, mask->firstRow);
        drawBothEyes();
      }
      break;
    }
  }
  if (swapBuffers) swapBuffers();
}

AspectFactors ResizeView(int width, int height, StereoMode stereoMode, InterlaceMask* mask) {
  int w = width;
  int h = height;
  if (w <= 0 || h <= 0) {
    w = 1;
    h = 1;
  }
  AspectFactors aspect;
  if (stereoMode == StereoMode::StereoInterlaced) {
    if (mask != nullptr) {
      WantInterlaceMask(*mask, w, h, mask->firstRow);
      InvalidateInterlaceMask(*mask);
      EnsureInterlaceMask(*mask);
    } else {
      DrawInterlaceMask(w, h);
    }
  }
  glViewport(0, 0, w, h);
  const double ratio = static_cast<double>(h) / static_cast<double>(w);
  if (ratio > 1.0) {
    aspect.y = static_cast<float>(ratio);
  } else if (ratio < 1.0) {
    aspect.x = static_cast<float>(static_cast<double>(w) / static_cast<double>(h));
  }
  return aspect;
}

}  // namespace rvx
