// Tricubic interpolation of the density and the climb to a maximum.
#include "DensityInterpolation.h"

#include <cmath>

namespace rvx {
namespace {

// Grid positions this close outside a face still count as on it: display positions are floats.
constexpr double kFaceTolerance = 1e-4;

// The interpolation weights along one axis: up to six (grid index, weight) pairs, because the
// neighbours beyond a face are continued linearly (2 f(1) - f(2)) from the last two planes.
struct AxisWeights {
  int count = 0;
  std::array<int, 6> index{};
  std::array<double, 6> w{};   // value
  std::array<double, 6> d1{};  // first derivative
  std::array<double, 6> d2{};  // second derivative

  void Add(int i, double factor, double a, double b, double c) {
    index[static_cast<std::size_t>(count)] = i;
    w[static_cast<std::size_t>(count)] = factor * a;
    d1[static_cast<std::size_t>(count)] = factor * b;
    d2[static_cast<std::size_t>(count)] = factor * c;
    ++count;
  }
};

// Catmull-Rom weights of the four neighbours i0-1 .. i0+2 at t in [0, 1] from i0.
AxisWeights WeightsAlong(double u, int n) {
  AxisWeights a;
  if (n == 1) {
    a.Add(1, 1.0, 1.0, 0.0, 0.0);
    return a;
  }
  int i0 = static_cast<int>(std::floor(u));
  if (i0 < 1) i0 = 1;
  if (i0 > n - 1) i0 = n - 1;
  const double t = u - i0;
  const double t2 = t * t;
  const double t3 = t2 * t;
  const double w[4] = {0.5 * (-t3 + 2 * t2 - t), 0.5 * (3 * t3 - 5 * t2 + 2),
                       0.5 * (-3 * t3 + 4 * t2 + t), 0.5 * (t3 - t2)};
  const double d1[4] = {0.5 * (-3 * t2 + 4 * t - 1), 0.5 * (9 * t2 - 10 * t),
                        0.5 * (-9 * t2 + 8 * t + 1), 0.5 * (3 * t2 - 2 * t)};
  const double d2[4] = {-3 * t + 2, 9 * t - 5, -9 * t + 4, 3 * t - 1};
  for (int s = 0; s < 4; ++s) {
    const int idx = i0 - 1 + s;
    if (idx < 1) {
      a.Add(1, 2.0, w[s], d1[s], d2[s]);
      a.Add(2, -1.0, w[s], d1[s], d2[s]);
    } else if (idx > n) {
      a.Add(n, 2.0, w[s], d1[s], d2[s]);
      a.Add(n - 1, -1.0, w[s], d1[s], d2[s]);
    } else {
      a.Add(idx, 1.0, w[s], d1[s], d2[s]);
    }
  }
  return a;
}

double Clamp(double x, int n) { return x < 1.0 ? 1.0 : (x > n ? static_cast<double>(n) : x); }

double Distance(const MapHeader& h, const GridPoint& a, const GridPoint& b) {
  const double x = (a.u - b.u) * static_cast<double>(h.dx);
  const double y = (a.v - b.v) * static_cast<double>(h.dy);
  const double z = (a.w - b.w) * static_cast<double>(h.dz);
  return std::sqrt(x * x + y * y + z * z);
}

// Solves (-H) s = g by Cholesky; false when -H is not positive definite (not a peak's shape).
bool NewtonStep(const std::array<std::array<double, 3>, 3>& hessian,
                const std::array<double, 3>& gradient, std::array<double, 3>& step) {
  double m[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      m[r][c] = -hessian[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
  double l[3][3] = {};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c <= r; ++c) {
      double sum = m[r][c];
      for (int k = 0; k < c; ++k) sum -= l[r][k] * l[c][k];
      if (r == c) {
        if (!(sum > 1e-12)) return false;
        l[r][r] = std::sqrt(sum);
      } else {
        l[r][c] = sum / l[c][c];
      }
    }
  }
  double y[3];
  for (int r = 0; r < 3; ++r) {
    double sum = gradient[static_cast<std::size_t>(r)];
    for (int k = 0; k < r; ++k) sum -= l[r][k] * y[k];
    y[r] = sum / l[r][r];
  }
  for (int r = 2; r >= 0; --r) {
    double sum = y[r];
    for (int k = r + 1; k < 3; ++k) sum -= l[k][r] * step[static_cast<std::size_t>(k)];
    step[static_cast<std::size_t>(r)] = sum / l[r][r];
  }
  return true;
}

GridPoint Moved(const GridPoint& p, const std::array<double, 3>& step, double scale) {
  return {p.u + scale * step[0], p.v + scale * step[1], p.w + scale * step[2]};
}

}  // namespace

GridPoint DisplayToGrid(const MapHeader& h, const Vec3& p) {
  return {(static_cast<double>(p.x) - h.x0) / h.dx + 1.0,
          (static_cast<double>(p.y) - h.y0) / h.dy + 1.0,
          (static_cast<double>(p.z) - h.z0) / h.dz + 1.0};
}

Vec3 GridToDisplay(const MapHeader& h, const GridPoint& g) {
  return {static_cast<float>(h.x0 + (g.u - 1.0) * h.dx),
          static_cast<float>(h.y0 + (g.v - 1.0) * h.dy),
          static_cast<float>(h.z0 + (g.w - 1.0) * h.dz)};
}

bool InsideMapBox(const GridValues& grid, const GridPoint& g) {
  if (grid.nx < 1 || grid.ny < 1 || grid.nz < 1) return false;
  auto within = [](double x, int n) {
    return std::isfinite(x) && x >= 1.0 - kFaceTolerance && x <= n + kFaceTolerance;
  };
  return within(g.u, grid.nx) && within(g.v, grid.ny) && within(g.w, grid.nz);
}

std::optional<DensitySample> SampleDensity(const GridValues& grid, const GridPoint& g) {
  if (!InsideMapBox(grid, g)) return std::nullopt;
  const AxisWeights ax = WeightsAlong(Clamp(g.u, grid.nx), grid.nx);
  const AxisWeights ay = WeightsAlong(Clamp(g.v, grid.ny), grid.ny);
  const AxisWeights az = WeightsAlong(Clamp(g.w, grid.nz), grid.nz);
  DensitySample s;
  auto& H = s.hessian;
  for (int a = 0; a < ax.count; ++a) {
    const std::size_t ia = static_cast<std::size_t>(a);
    for (int b = 0; b < ay.count; ++b) {
      const std::size_t ib = static_cast<std::size_t>(b);
      // The z sums for this (x, y) column first: f, f', f'' along z.
      double f = 0, fz = 0, fzz = 0;
      const float* column = &grid.data[grid.index(ax.index[ia], ay.index[ib], 0)];
      for (int c = 0; c < az.count; ++c) {
        const std::size_t ic = static_cast<std::size_t>(c);
        const double value = column[az.index[ic]];
        f += az.w[ic] * value;
        fz += az.d1[ic] * value;
        fzz += az.d2[ic] * value;
      }
      const double wx = ax.w[ia], dx = ax.d1[ia], ddx = ax.d2[ia];
      const double wy = ay.w[ib], dy = ay.d1[ib], ddy = ay.d2[ib];
      s.value += wx * wy * f;
      s.gradient[0] += dx * wy * f;
      s.gradient[1] += wx * dy * f;
      s.gradient[2] += wx * wy * fz;
      H[0][0] += ddx * wy * f;
      H[1][1] += wx * ddy * f;
      H[2][2] += wx * wy * fzz;
      H[0][1] += dx * dy * f;
      H[0][2] += dx * wy * fz;
      H[1][2] += wx * dy * fz;
    }
  }
  H[1][0] = H[0][1];
  H[2][0] = H[0][2];
  H[2][1] = H[1][2];
  return s;
}

std::optional<double> DensityAt(const ZezMap& map, const Vec3& p) {
  const std::optional<DensitySample> s = SampleDensity(map.grid, DisplayToGrid(map.header, p));
  if (!s) return std::nullopt;
  return s->value;
}

std::optional<RefinedMaximum> RefineMaximum(const ZezMap& map, const Vec3& start,
                                            double maxDistance) {
  return RefineMaximumFromGrid(map, DisplayToGrid(map.header, start), maxDistance);
}

std::optional<RefinedMaximum> RefineMaximumFromGrid(const ZezMap& map, const GridPoint& start,
                                                    double maxDistance) {
  const GridValues& grid = map.grid;
  const MapHeader& h = map.header;
  std::optional<DensitySample> here = SampleDensity(grid, start);
  if (!here) return std::nullopt;
  const int counts[3] = {grid.nx, grid.ny, grid.nz};
  const double spacing[3] = {std::fabs(static_cast<double>(h.dx)),
                             std::fabs(static_cast<double>(h.dy)),
                             std::fabs(static_cast<double>(h.dz))};
  GridPoint p{Clamp(start.u, grid.nx), Clamp(start.v, grid.ny), Clamp(start.w, grid.nz)};
  for (int iteration = 0; iteration < 200; ++iteration) {
    std::array<double, 3> g = here->gradient;
    std::array<std::array<double, 3>, 3> hessian = here->hessian;
    for (std::size_t a = 0; a < 3; ++a) {
      if (counts[a] > 1) continue;  // a map one plane thick has no extent along this axis
      g[a] = 0.0;
      for (std::size_t b = 0; b < 3; ++b) hessian[a][b] = hessian[b][a] = 0.0;
      hessian[a][a] = -1.0;
    }
    std::array<double, 3> step{};
    bool moved = false;
    // Newton where the density is shaped like a peak and the step stays within a cell.
    if (NewtonStep(hessian, g, step) && std::fabs(step[0]) <= 1.0 && std::fabs(step[1]) <= 1.0 &&
        std::fabs(step[2]) <= 1.0) {
      const GridPoint next = Moved(p, step, 1.0);
      const std::optional<DensitySample> there = SampleDensity(grid, next);
      if (there && there->value >= here->value - 1e-12 * (1.0 + std::fabs(here->value))) {
        const double length = std::fabs(step[0]) + std::fabs(step[1]) + std::fabs(step[2]);
        p = next;
        here = there;
        if (length < 1e-9) break;
        moved = true;
      }
    }
    if (!moved) {
      // Steepest ascent in the display metric, shortened until the density rises.
      std::array<double, 3> direction{};
      double norm = 0.0;
      for (std::size_t a = 0; a < 3; ++a) {
        direction[a] = spacing[a] > 0.0 ? g[a] / (spacing[a] * spacing[a]) : 0.0;
        norm = std::fmax(norm, std::fabs(direction[a]));
      }
      if (!(norm > 0.0)) break;   // flat: a maximum (or a plateau) where we stand
      double scale = 0.5 / norm;  // at most half a grid step along any axis
      bool rose = false;
      for (int halving = 0; halving < 40 && !rose; ++halving, scale *= 0.5) {
        const GridPoint next = Moved(p, direction, scale);
        const std::optional<DensitySample> there = SampleDensity(grid, next);
        if (there && there->value > here->value) {
          p = next;
          here = there;
          rose = true;
        }
      }
      if (!rose) break;
    }
    if (Distance(h, p, start) > maxDistance) return std::nullopt;
  }
  if (Distance(h, p, start) > maxDistance) return std::nullopt;
  // A climb that ends on a face with the density still rising outwards found the edge of the
  // map, not a maximum.
  const double coords[3] = {p.u, p.v, p.w};
  for (std::size_t a = 0; a < 3; ++a) {
    if (counts[a] <= 1) continue;
    const double g = here->gradient[a];
    if (coords[a] <= 1.0 + 1e-3 && g < 0.0) return std::nullopt;
    if (coords[a] >= counts[a] - 1e-3 && g > 0.0) return std::nullopt;
  }
  return RefinedMaximum{GridToDisplay(h, p), here->value};
}

namespace {

// The quadric through the logarithm of the density at the grid point, its 6 face neighbours and
// its 12 edge neighbours, in grid steps from (i, j, k): the centre value, central differences
// for the slopes and curvatures, and the four diagonal neighbours of each plane for the mixed
// terms. It takes the centre value as it is and is exact for any Gaussian.
std::optional<RefinedMaximum> LogQuadricPeak(const ZezMap& map, int i, int j, int k) {
  const GridValues& grid = map.grid;
  bool positive = true;
  auto L = [&](int a, int b, int c) {
    const double value = grid.at(i + a, j + b, k + c);
    if (!(value > 0.0)) {
      positive = false;
      return 0.0;
    }
    return std::log(value);
  };
  const double centre = L(0, 0, 0);
  const double xm = L(-1, 0, 0), xp = L(1, 0, 0);
  const double ym = L(0, -1, 0), yp = L(0, 1, 0);
  const double zm = L(0, 0, -1), zp = L(0, 0, 1);
  const double xy = (L(1, 1, 0) - L(1, -1, 0) - L(-1, 1, 0) + L(-1, -1, 0)) / 4.0;
  const double xz = (L(1, 0, 1) - L(1, 0, -1) - L(-1, 0, 1) + L(-1, 0, -1)) / 4.0;
  const double yz = (L(0, 1, 1) - L(0, 1, -1) - L(0, -1, 1) + L(0, -1, -1)) / 4.0;
  if (!positive) return std::nullopt;
  // log f(d) = centre + g.d + d.H.d / 2
  const std::array<double, 3> g = {(xp - xm) / 2.0, (yp - ym) / 2.0, (zp - zm) / 2.0};
  std::array<std::array<double, 3>, 3> h{};
  h[0][0] = xp - 2.0 * centre + xm;
  h[1][1] = yp - 2.0 * centre + ym;
  h[2][2] = zp - 2.0 * centre + zm;
  h[0][1] = h[1][0] = xy;
  h[0][2] = h[2][0] = xz;
  h[1][2] = h[2][1] = yz;
  std::array<double, 3> d{};
  if (!NewtonStep(h, g, d)) return std::nullopt;  // not shaped like a peak
  if (std::fabs(d[0]) > 1.0 || std::fabs(d[1]) > 1.0 || std::fabs(d[2]) > 1.0) return std::nullopt;
  const double logHeight = centre + 0.5 * (g[0] * d[0] + g[1] * d[1] + g[2] * d[2]);
  const GridPoint at{i + d[0], j + d[1], k + d[2]};
  return RefinedMaximum{GridToDisplay(map.header, at), std::exp(logHeight)};
}

}  // namespace

RefinedMaximum RefineGridMaximum(const ZezMap& map, int i, int j, int k) {
  const GridValues& grid = map.grid;
  const bool interior = i > 1 && i < grid.nx && j > 1 && j < grid.ny && k > 1 && k < grid.nz;
  if (interior) {
    if (std::optional<RefinedMaximum> fitted = LogQuadricPeak(map, i, j, k)) return *fitted;
  }
  const MapHeader& h = map.header;
  const GridPoint g{double(i), double(j), double(k)};
  // The interpolated maximum of a grid maximum lies within a cell of it.
  const double reach = 2.0 * std::fmax(std::fabs(double(h.dx)),
                                       std::fmax(std::fabs(double(h.dy)), std::fabs(double(h.dz))));
  if (std::optional<RefinedMaximum> climbed = RefineMaximumFromGrid(map, g, reach)) return *climbed;
  return {GridToDisplay(h, g), static_cast<double>(map.grid.at(i, j, k))};
}

}  // namespace rvx
