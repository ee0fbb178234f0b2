// Colour and sphere radius of an atom by its four-character element label.
#pragma once

#include <array>
#include <string>

namespace rvx {

using Rgb = std::array<float, 3>;

// The label is compared whole and case-sensitively ("C   ", not "C" or "c   "); unknown labels
// are grey 0.4.
Rgb AtomColour(const std::string& atomName);
float AtomRadius(const std::string& atomName);

// The current colour from AtomColour; with colour material on it sets the lit material.
void SetAtomColor(const std::string& atomName);

}  // namespace rvx
