// The peak search: one pass over the grid for local maxima, then refinement, merging and sorting.
#include "PeakSearch.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "MapStatistics.h"

namespace rvx {
namespace {

// Points bucketed in cubes of a given edge, so that "is anything within d" looks at 27 cubes.
class PointBuckets {
 public:
  explicit PointBuckets(double edge) : edge_(edge) {}

  void Add(const Vec3& p) { buckets_[Key(Cell(p.x), Cell(p.y), Cell(p.z))].push_back(p); }

  bool AnyWithin(const Vec3& p, double distance) const {
    const std::int64_t cx = Cell(p.x), cy = Cell(p.y), cz = Cell(p.z);
    for (std::int64_t a = cx - 1; a <= cx + 1; ++a)
      for (std::int64_t b = cy - 1; b <= cy + 1; ++b)
        for (std::int64_t c = cz - 1; c <= cz + 1; ++c) {
          const auto found = buckets_.find(Key(a, b, c));
          if (found == buckets_.end()) continue;
          for (const Vec3& q : found->second)
            if (DisplayDistance(p, q) <= distance) return true;
        }
    return false;
  }

 private:
  std::int64_t Cell(float x) const {
    const double cell = std::floor(static_cast<double>(x) / edge_);
    // Far-off or broken positions share one end cube instead of overflowing the cast.
    if (!(std::fabs(cell) < 1e15)) return 0;
    return static_cast<std::int64_t>(cell);
  }
  static std::uint64_t Key(std::int64_t a, std::int64_t b, std::int64_t c) {
    // 21 bits per axis cover +-10^6 cubes, far beyond any map.
    const auto part = [](std::int64_t x) { return static_cast<std::uint64_t>(x) & 0x1FFFFFu; };
    return (part(a) << 42) | (part(b) << 21) | part(c);
  }

  double edge_;
  std::unordered_map<std::uint64_t, std::vector<Vec3>> buckets_;
};

// Offsets of the 26 neighbours, the ones earlier in memory first.
struct Neighbourhood {
  std::array<std::ptrdiff_t, 13> earlier{};
  std::array<std::ptrdiff_t, 13> later{};

  explicit Neighbourhood(const GridValues& grid) {
    const auto sx = static_cast<std::ptrdiff_t>(grid.strideX());
    const auto sy = static_cast<std::ptrdiff_t>(grid.strideY());
    std::size_t e = 0, l = 0;
    for (int a = -1; a <= 1; ++a)
      for (int b = -1; b <= 1; ++b)
        for (int c = -1; c <= 1; ++c) {
          const std::ptrdiff_t offset = a * sx + b * sy + c;
          if (offset < 0) earlier[e++] = offset;
          if (offset > 0) later[l++] = offset;
        }
  }

  // Higher than the earlier neighbours and not lower than the later ones, so that of a flat top
  // exactly one point counts.
  bool IsMaximum(const float* p) const {
    const float v = *p;
    for (const std::ptrdiff_t o : earlier)
      if (!(v > p[o])) return false;
    for (const std::ptrdiff_t o : later)
      if (!(v >= p[o])) return false;
    return true;
  }
};

double MaxSpacing(const MapHeader& h) {
  return std::max({std::fabs(static_cast<double>(h.dx)), std::fabs(static_cast<double>(h.dy)),
                   std::fabs(static_cast<double>(h.dz))});
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::optional<double> WholeNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (*begin == '+') ++begin;  // from_chars takes no plus sign
  double value = 0.0;
  const auto [ptr, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

double DisplayDistance(const Vec3& a, const Vec3& b) {
  const double x = static_cast<double>(a.x) - b.x;
  const double y = static_cast<double>(a.y) - b.y;
  const double z = static_cast<double>(a.z) - b.z;
  return std::sqrt(x * x + y * y + z * z);
}

std::optional<NearestAtom> FindNearestAtom(const AtomList& atoms, const Vec3& p) {
  std::optional<NearestAtom> best;
  for (std::size_t a = 0; a < atoms.Atoms.size(); ++a) {
    const double d = DisplayDistance(atoms.position(a), p);
    if (!best || d < best->distance) best = NearestAtom{a, d};
  }
  return best;
}

PeakSearchResult FindPeaks(const ZezMap& map, const PeakSearchOptions& options,
                           const std::function<void(double)>& progress) {
  PeakSearchResult result;
  const GridValues& grid = map.grid;
  if (grid.nx < 3 || grid.ny < 3 || grid.nz < 3) return result;
  const Neighbourhood around(grid);
  if (std::isnan(options.threshold) || options.threshold > std::numeric_limits<float>::max())
    return result;  // no float value reaches it
  const float threshold =
      static_cast<float>(std::max(options.threshold, -double(std::numeric_limits<float>::max())));
  // Values are floats; a level between two floats must not let the lower one in.
  const bool thresholdRoundedDown = static_cast<double>(threshold) < options.threshold;

  std::vector<GridPoint> candidates;
  for (int i = 2; i < grid.nx; ++i) {
    for (int j = 2; j < grid.ny; ++j) {
      const float* row = &grid.data[grid.index(i, j, 0)];
      for (int k = 2; k < grid.nz; ++k) {
        const float v = row[k];
        if (v < threshold || (thresholdRoundedDown && v == threshold)) continue;
        if (around.IsMaximum(row + k)) candidates.push_back({double(i), double(j), double(k)});
      }
    }
    if (progress && (i % 8 == 0)) progress(0.9 * (i - 1) / (grid.nx - 1));
  }

  std::vector<RefinedMaximum> refined;
  refined.reserve(candidates.size());
  for (const GridPoint& g : candidates)
    refined.push_back(RefineGridMaximum(map, int(g.u), int(g.v), int(g.w)));
  std::stable_sort(
      refined.begin(), refined.end(),
      [](const RefinedMaximum& a, const RefinedMaximum& b) { return a.height > b.height; });

  PointBuckets kept(kPeakMergeDistance);
  std::vector<RefinedMaximum> merged;
  for (const RefinedMaximum& m : refined) {
    if (kept.AnyWithin(m.position, kPeakMergeDistance)) continue;  // part of a higher peak
    kept.Add(m.position);
    merged.push_back(m);
  }

  if (options.excludeNearAtoms && !map.atoms.Atoms.empty()) {
    PointBuckets atoms(kPeakAtomDistance);
    for (const Atom& atom : map.atoms.Atoms) atoms.Add(atom.position);
    for (const RefinedMaximum& m : merged) {
      if (atoms.AnyWithin(m.position, kPeakAtomDistance)) {
        ++result.nearAtoms;
      } else {
        result.peaks.push_back(m);
      }
    }
  } else {
    result.peaks = std::move(merged);
  }
  if (progress) progress(1.0);
  return result;
}

std::optional<RefinedMaximum> NearestMaximum(const ZezMap& map, const Vec3& p, double maxDistance) {
  const GridValues& grid = map.grid;
  const MapHeader& h = map.header;
  const GridPoint centre = DisplayToGrid(h, p);
  if (!InsideMapBox(grid, centre)) return std::nullopt;
  const double reach = 2.0 * MaxSpacing(h);  // a grid maximum's peak lies within a cell of it
  std::optional<RefinedMaximum> best;
  double bestDistance = 0.0;
  auto consider = [&](const RefinedMaximum& m) {
    const double d = DisplayDistance(m.position, p);
    if (d > maxDistance) return;
    if (!best || d < bestDistance) {
      best = m;
      bestDistance = d;
    }
  };
  // Every grid maximum near enough to lead to a maximum within reach, refined as the peak search
  // refines it.
  if (grid.nx >= 3 && grid.ny >= 3 && grid.nz >= 3) {
    const Neighbourhood around(grid);
    auto range = [&](double c, double step, int n, int& lo, int& hi) {
      const double r = step > 0.0 ? (maxDistance + reach) / step : 0.0;
      lo = static_cast<int>(std::max(2.0, std::floor(c - r)));
      hi = static_cast<int>(std::min(n - 1.0, std::ceil(c + r)));
    };
    int i0, i1, j0, j1, k0, k1;
    range(centre.u, std::fabs(static_cast<double>(h.dx)), grid.nx, i0, i1);
    range(centre.v, std::fabs(static_cast<double>(h.dy)), grid.ny, j0, j1);
    range(centre.w, std::fabs(static_cast<double>(h.dz)), grid.nz, k0, k1);
    for (int i = i0; i <= i1; ++i)
      for (int j = j0; j <= j1; ++j)
        for (int k = k0; k <= k1; ++k)
          if (around.IsMaximum(&grid.data[grid.index(i, j, k)]))
            consider(RefineGridMaximum(map, i, j, k));
  }
  return best;
}

std::optional<double> ParseLevelText(const std::string& text, const MapStatistics& stats) {
  if (const std::optional<double> level = SigmaLevelFromText(text, stats)) return level;
  const std::string t = Trimmed(text);
  // A sigma unit on a number that is not one is no absolute level either.
  if (!t.empty() && (t.back() == 's' || t.back() == 'S' || t.ends_with("\u03c3")))
    return std::nullopt;
  return WholeNumber(t);
}

}  // namespace rvx
