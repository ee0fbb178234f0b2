// OpenGL state set once after the context is made current, and the fatal-error report.
#pragma once

#include <functional>
#include <string>

#include "Dialogs.h"

namespace rvx {

// Depth test (less, clear value 1), dithering and colour material.
void SetupDepth();

// Front material specular (1,1,1,1) and shininess 50, light 0 as a directional light from +Z
// fixed to the viewer, lighting on. Loads the identity model-view first so that the light is
// placed in eye space whatever the caller left on the matrix stack.
void SetupLights();

// The background colour; alpha is always 0.
void SetClearColour(float red, float green, float blue);

// "Fatal Error: " + message in the critical box (the sink adds the title), then the owner's
// unload (may be empty), then the end of the process with exit code 1.
void FatalError(MessageSink& sink, const std::string& message,
                const std::function<void()>& unloadMainWindow);

}  // namespace rvx
