// Element colours and radii of the drawn atoms.
#include "AtomStyle.h"

#include <GL/gl.h>

namespace rvx {
namespace {

struct ElementStyle {
  const char* name;
  Rgb colour;
  float radius;
};

// Labels are padded to four characters, since StyleOf compares the whole string.
constexpr ElementStyle kElements[] = {
    {"H   ", {0.6f, 0.6f, 1.0f}, 0.1f},  {"C   ", {0.7f, 0.7f, 0.7f}, 0.18f},
    {"N   ", {0.3f, 0.3f, 1.0f}, 0.2f},  {"O   ", {1.0f, 0.1f, 0.1f}, 0.2f},
    {"S   ", {0.8f, 0.8f, 0.2f}, 0.2f},  {"F   ", {0.6f, 0.6f, 1.0f}, 0.2f},
    {"Q   ", {0.9f, 0.5f, 0.1f}, 0.15f},
};
// Returned for any label that matches no table entry; its empty name is never compared.
constexpr ElementStyle kOtherElement = {"", {0.4f, 0.4f, 0.4f}, 0.2f};

const ElementStyle& StyleOf(const std::string& atomName) {
  for (const ElementStyle& element : kElements) {
    // Linear scan, and the first equal label wins.
    if (atomName == element.name) return element;
  }
  return kOtherElement;
}

}  // namespace

Rgb AtomColour(const std::string& atomName) { return StyleOf(atomName).colour; }

float AtomRadius(const std::string& atomName) { return StyleOf(atomName).radius; }

// Sets colour only; the sphere size comes separately from AtomRadius.
void SetAtomColor(const std::string& atomName) {
  const Rgb colour = AtomColour(atomName);
  glColor3f(colour[0], colour[1], colour[2]);
}

}  // namespace rvx
