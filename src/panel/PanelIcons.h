// The small pictures beside the panel's style and visibility switches.
#pragma once

#include <QIcon>

namespace rvx {

QIcon CellIcon();          // the lattice cell box
QIcon WebGridIcon();       // spokes from each triangle's centre
QIcon TriangleGridIcon();  // triangle outlines
QIcon AtomsIcon();         // two bonded atoms
QIcon ContourIcon();       // nested contour lines

}  // namespace rvx
