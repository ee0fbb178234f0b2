// OpenGL state set once after the context is made current.
#pragma once

namespace rvx {

// Depth test (less, clear value 1), dithering and colour material.
void SetupDepth();

// Front material specular (1,1,1,1) and shininess 50, light 0 as a directional light from +Z
// fixed to the viewer, lighting on. Loads the identity model-view first so that the light is
// placed in eye space whatever the caller left on the matrix stack.
void SetupLights();

// The background colour; alpha is always 0.
void SetClearColour(float red, float green, float blue);

}  // namespace rvx
