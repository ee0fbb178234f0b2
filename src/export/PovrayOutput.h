// The current scene as a POV-Ray scene file: thin cylinders and spheres behind a copied head file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "MapModel.h"
#include "Matrix16.h"
#include "Stores.h"

namespace rvx {

inline constexpr const char* kPovHeadFileName = "DURuzo_POVray_head.def";
// The whole line that ends the part of the head file that is copied.
inline constexpr const char* kPovHeadEndMarker = "//END OF FILE";
inline constexpr const char* kDefaultPovFileName = "Rvx_pov.pov";
// Cylinders shorter than this (single-precision distance) are left out.
inline constexpr float kPovShortestCylinder = 0.0001f;

// Everything the scene file is built from; nothing here is changed by the export.
struct PovSceneSource {
  const std::string& mapFileName;
  const ZezMap& map;  // header, cell corners, atoms and bonds
  const IsoLayers& layers;
  const DisplaySettings& display;
  const TriangleStore& triangles;
  const SegmentStore& segments;
  const Matrix16& modelView;  // as glGetFloatv gives it, OpenGL's column order
};

// The sections of the file, each appending its lines (ended by CR LF) to out. Coordinates that
// are not finite numbers throw RvxError, since POV-Ray could not read them back.

// Copies the head text's lines before the first line that is exactly the end marker (a CR
// before the line feed is not part of the line). Throws RvxError naming displayName when the
// marker is missing, so that a cut-off head never yields a scene without its declarations.
void CopyPovHead(std::string_view headText, const std::string& displayName, std::string& out);
// One cylinder line, or nothing when A and B are closer than kPovShortestCylinder.
void WritePovCylinder(const Vec3& a, const Vec3& b, std::string_view radiusName, std::string& out);
// The pigment line of layer 1, 2 or 3; nothing for any other number.
void WritePovLevelPigment(int layerNumber, std::string& out);
// Atom spheres, then the bonds in one grey union. Throws RvxError for a bond naming an atom
// that does not exist.
void WritePovAtoms(const AtomList& atoms, std::string& out);
// Per visible layer one union of three spokes per triangle, from its corners to its centre.
void WritePovWebLayers(const IsoLayers& layers, const TriangleStore& triangles, std::string& out);
// Per visible layer one union of the three edges of every triangle.
void WritePovTriangleLayers(const IsoLayers& layers, const TriangleStore& triangles,
                            std::string& out);
// The contour segments of all three levels, then the frame of the contour plane.
void WritePovContours(const MapHeader& header, const SegmentStore& segments,
                      std::int16_t contourLayer, std::string& out);
// The twelve edges of the unit cell.
void WritePovCell(const UnitCell& cell, std::string& out);
// The "matrix < ... >" block that places the scene as the model-view matrix does.
void WritePovMatrix(const Matrix16& modelView, std::string& out);

// The whole scene file: comment lines, head, the unions of what is switched on, the matrix and
// the mirror of the third axis that turns OpenGL's right-handed eye frame into POV-Ray's
// left-handed one. Throws RvxError for a grid style other than 1 or 2, a head without its end
// marker, and coordinates that are not finite numbers.
// headDisplayName names the head file in messages.
std::string PovSceneText(const PovSceneSource& source, std::string_view headText,
                         const std::string& headDisplayName = kPovHeadFileName);

// Reads programFolder/DURuzo_POVray_head.def, builds the scene and replaces the file at path
// with it in one step. Throws RvxError naming the file and the reason when the head file cannot
// be read or has no end marker, or when path cannot be written; nothing is written then.
void WritePovScene(const std::string& path, const std::string& programFolder,
                   const PovSceneSource& source);

}  // namespace rvx
