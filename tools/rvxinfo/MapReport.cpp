// rvxinfo's map lines: what the reader produced.
#include "InfoReport.h"
#include "ReadAndSaveDensity.h"

namespace rvx::info {

// Lines come in a fixed order: format and counts first, then origin, steps, value range,
// statistics and atom count. Counts print as integers and the rest in number form.
void MapReport(const InfoContext& context, InfoPrinter& out) {
  const ZezMap& map = context.map;
  const MapHeader& h = map.header;
  out.Text("format", MapFormatName(map.format));
  out.Count("nx", h.gridX());
  out.Count("ny", h.gridY());
  out.Count("nz", h.gridZ());
  out.Number("x0", h.x0);
  out.Number("y0", h.y0);
  out.Number("z0", h.z0);
  out.Number("dx", h.dx);
  out.Number("dy", h.dy);
  out.Number("dz", h.dz);
  out.Number("minValue", h.minValue);
  out.Number("maxValue", h.maxValue);
  out.Number("mean", static_cast<float>(map.stats.mean));
  out.Number("rms", static_cast<float>(map.stats.rms));
  out.Count("atoms", map.atoms.AtomCount());
  // The grid note line appears only when the reader left a note.
  if (!map.gridNote.empty()) out.Text("grid_note", map.gridNote.c_str());
  // Each cell corner gets its own line, numbered from 1.
  for (std::size_t k = 0; k < map.cell.CellCorners.size(); ++k) {
    const Vec3& c = map.cell.CellCorners[k];
    out.Numbers("cell_corner_" + std::to_string(k + 1), {c.x, c.y, c.z});
  }
}

}  // namespace rvx::info
