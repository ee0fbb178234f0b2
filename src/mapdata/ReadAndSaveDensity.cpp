// The file-level entry points of the map readers: the reader for a format, reading a file, and
// the format of a path.
#include "ReadAndSaveDensity.h"

#include <string_view>

#include "Ccp4Map.h"
#include "MapStatistics.h"
#include "MapTextReader.h"
#include "RvxError.h"
#include "ZezReading.h"

namespace rvx {

ZezMap ReadMapBytes(std::string_view bytes, const std::string& displayName, MapFormat format) {
  ZezMap map;
  switch (format) {
    case MapFormat::Mt1:
      map = ReadMapMt1(bytes, displayName);
      break;
    case MapFormat::Fou:
      map = ReadMapFou(bytes, displayName);
      break;
    case MapFormat::Grd:
      map = ReadMapGrd(bytes, displayName);
      break;
    case MapFormat::Ccp4:
      // The ZEZ readers take the mean and sigma while they place the values; this one does not.
      map = ReadMapCcp4(bytes, displayName);
      map.stats = ComputeMapStatistics(map.grid);
      break;
    default:
      throw RvxError(displayName + ": unknown map format");
  }
  return map;
}

ZezMap ReadMapFile(const std::string& path, MapFormat format) {
  FileBytes file = OpenFileBytes(path);
  if (format == MapFormat::Fou || format == MapFormat::Grd) {
    // Text is read in as the reader goes and given back behind it: the grid, not the file, is
    // what a large text map costs.
    maptext::TextReader in(file, path);
    return format == MapFormat::Fou ? zez::ReadFouText(in) : zez::ReadGrdText(in);
  }
  file.LoadLines(file.view().size());
  return ReadMapBytes(file.view(), path, format);
}

std::optional<MapFormat> MapFormatForPath(const std::string& path) {
  if (path.size() < 3) return std::nullopt;
  const std::string_view tail = std::string_view(path).substr(path.size() - 3);
  if (tail == "mt1" || tail == "MT1") return MapFormat::Mt1;
  if (tail == "fou" || tail == "FOU") return MapFormat::Fou;
  if (tail == "grd" || tail == "GRD") return MapFormat::Grd;
  // CCP4/MRC maps, by their whole extension, in small or capital letters.
  for (const char* extension : {".ccp4", ".CCP4", ".map", ".MAP", ".mrc", ".MRC"}) {
    const std::string_view e(extension);
    if (path.size() > e.size() && std::string_view(path).substr(path.size() - e.size()) == e)
      return MapFormat::Ccp4;
  }
  return std::nullopt;
}

const char* MapFormatName(MapFormat format) {
  switch (format) {
    case MapFormat::Mt1:
      return "mt1";
    case MapFormat::Fou:
      return "fou";
    case MapFormat::Grd:
      return "grd";
    case MapFormat::Ccp4:
      return "ccp4";
  }
  return "?";
}

}  // namespace rvx
