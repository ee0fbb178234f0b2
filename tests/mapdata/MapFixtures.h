// Small in-memory maps for the reader tests, written with the map writer.
#pragma once

#include <string>

#include "MapModel.h"
#include "MapWriter.h"
#include "ReadAndSaveDensity.h"

namespace rvx::fixtures {

// A 3 x 4 x 5 grid whose value at (i, j, k) is i + 10 j + 100 k, so a misplaced value shows
// which axis went wrong; an identity cell, origin 0, two atoms.
inline mapwriter::MapDescription TinyMap() {
  mapwriter::MapDescription map;
  map.title = "tiny";
  map.nx = 3;
  map.ny = 4;
  map.nz = 5;
  map.fill(0.0f);
  for (int k = 1; k <= map.nz; ++k)
    for (int j = 1; j <= map.ny; ++j)
      for (int i = 1; i <= map.nx; ++i) map.at(i, j, k) = static_cast<float>(i + 10 * j + 100 * k);
  map.axes = {{{-1.0f, 0.5f, 0.0f, 3.0f}, {2.0f, 0.25f, 2.75f, 4.0f}, {0.0f, 1.0f, 4.0f, 5.0f}}};
  map.boxCentre = {1.0f, 1.5f, 2.0f};
  map.boxEdges = {2.0f, 3.0f, 4.0f};
  mapwriter::AtomRecord c;
  c.label = "C";
  c.numbers = {1, 1, 0, 0.25f, 0.5f, 0.75f, 0.02f, 0, 0, 0, 0, 0, 0};
  mapwriter::AtomRecord cl;
  cl.label = "Cl";
  cl.numbers = {2, 1, 0, 0.5f, 0.125f, 1.0f, 0.03f, 0, 0, 0, 0, 0, 0};
  map.atoms = {c, cl};
  return map;
}

// Text written with nine significant digits, so every float comes back exactly.
inline mapwriter::TextStyle ExactFou() {
  mapwriter::TextStyle style = mapwriter::FouStyle();
  style.digits = 8;
  return style;
}
inline mapwriter::TextStyle ExactGrd() {
  mapwriter::TextStyle style = mapwriter::GrdStyle();
  style.digits = 6;
  return style;
}

inline std::string WriteAs(const mapwriter::MapDescription& map, MapFormat format) {
  switch (format) {
    case MapFormat::Mt1:
      return mapwriter::WriteMt1(map);
    case MapFormat::Fou:
      return mapwriter::WriteFou(map, ExactFou());
    case MapFormat::Grd:
      return mapwriter::WriteGrd(map, ExactGrd());
  }
  return {};
}

inline std::string NameFor(MapFormat format) {
  return std::string("fixture.") + MapFormatName(format);
}

inline ZezMap ReadAs(const std::string& bytes, MapFormat format) {
  return ReadMapBytes(bytes, NameFor(format), format);
}

}  // namespace rvx::fixtures
