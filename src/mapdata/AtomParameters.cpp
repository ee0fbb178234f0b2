// Element parameters from atompar2.txt, each atom's element row, and the bond search.
#include "AtomParameters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "MapFileBytes.h"
#include "NumberText.h"
#include "RvxError.h"

namespace rvx {
namespace {

// The characters at 1-based positions first..last of the line, shorter when the line is.
std::string_view Columns(std::string_view line, std::size_t first, std::size_t last) {
  if (line.size() < first) return {};
  return line.substr(first - 1, last - first + 1);
}

// Data-file numbers ignore every blank, not only leading ones ("1 2" reads 12).
double FieldNumber(std::string_view field) {
  std::string packed;
  packed.reserve(field.size());
  for (char c : field) {
    if (c != ' ' && c != '\t') packed.push_back(c);
  }
  return LenientNumber(packed);
}

float Hundredths(std::string_view field) { return static_cast<float>(FieldNumber(field) / 100.0); }

std::string LineName(const std::string& displayName, std::size_t lineNumber) {
  return displayName + ": line" + MessageNumber(static_cast<std::int64_t>(lineNumber));
}

// Atoms binned into cubes a little wider than the widest bond window, so that every partner an
// atom can bond with lies in one of the 27 cubes around it. This keeps the search near linear
// on a large map instead of testing all pairs.
class BondNeighbourhood {
 public:
  BondNeighbourhood(const AtomList& atoms, float widest) : count_(atoms.Atoms.size()) {
    // With no positive upper limit, and for a coordinate that is not finite, no distance can lie
    // inside a window; such atoms take part in nothing.
    if (!(widest > 0.0f)) return;
    const double edge = static_cast<double>(widest) * 1.001;
    cells_.resize(count_);
    binned_.assign(count_, false);
    for (std::size_t a = 0; a < count_; ++a) {
      const Vec3 p = atoms.position(a);
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
      cells_[a] = {CellIndex(p.x, edge), CellIndex(p.y, edge), CellIndex(p.z, edge)};
      binned_[a] = true;
      sorted_.push_back({cells_[a], a});
    }
    std::sort(sorted_.begin(), sorted_.end());
  }

  // The atoms after b (f > b) in the cubes around b, in ascending order.
  void CandidatesAfter(std::size_t b, std::vector<std::size_t>& out) const {
    out.clear();
    if (binned_.empty() || !binned_[b]) return;
    // The three cubes along z of one (x, y) column lie next to each other in sorted order.
    for (std::int64_t i = -1; i <= 1; ++i) {
      for (std::int64_t j = -1; j <= 1; ++j) {
        const Cell low = {cells_[b][0] + i, cells_[b][1] + j, cells_[b][2] - 1};
        const Cell high = {low[0], low[1], cells_[b][2] + 1};
        auto it = std::lower_bound(sorted_.begin(), sorted_.end(), Entry{low, 0});
        for (; it != sorted_.end() && it->first <= high; ++it) {
          if (it->second > b) out.push_back(it->second);
        }
        // Atoms piled into a few cubes: scanning in index order beats sorting a long list.
        if (out.size() > 4096 && out.size() * 8 > count_ - b) return ScanAfter(b, out);
      }
    }
    std::sort(out.begin(), out.end());
  }

 private:
  using Cell = std::array<std::int64_t, 3>;
  using Entry = std::pair<Cell, std::size_t>;

  static std::int64_t CellIndex(float coordinate, double edge) {
    // Clamping keeps the neighbour arithmetic in range; far-out atoms merely share a cube.
    constexpr double kLimit = 4.0e18;
    const double q =
        std::clamp(std::floor(static_cast<double>(coordinate) / edge), -kLimit, kLimit);
    return static_cast<std::int64_t>(q);
  }

  void ScanAfter(std::size_t b, std::vector<std::size_t>& out) const {
    out.clear();
    for (std::size_t f = b + 1; f < count_; ++f) {
      if (!binned_[f]) continue;
      bool near = true;
      for (std::size_t axis = 0; axis < 3; ++axis) {
        const std::int64_t step = cells_[f][axis] - cells_[b][axis];
        near = near && step >= -1 && step <= 1;
      }
      if (near) out.push_back(f);
    }
  }

  std::size_t count_;
  std::vector<Cell> cells_;
  std::vector<bool> binned_;
  std::vector<Entry> sorted_;
};

}  // namespace

AtomParameterTable ParseAtomParameters(std::string_view text, const std::string& displayName) {
  AtomParameterTable table;
  std::size_t pos = 0;
  std::size_t lineNumber = 0;
  bool closed = false;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++lineNumber;
    if (lineNumber == 1) continue;  // heading

    double rowNumber = FieldNumber(Columns(line, 1, 3));
    if (rowNumber < 1.0) {
      closed = true;
      break;
    }
    std::size_t expected = table.rows.size() + 1;
    if (expected > static_cast<std::size_t>(kMaxAtomParameterRows)) {
      throw RvxError(LineName(displayName, lineNumber) + ": more than" +
                     MessageNumber(static_cast<std::int64_t>(kMaxAtomParameterRows)) +
                     " rows; the table must end with a line blank or 0 in positions 1 to 3");
    }
    if (rowNumber != static_cast<double>(expected)) {
      throw RvxError(LineName(displayName, lineNumber) + ": row number \"" +
                     std::string(Columns(line, 1, 3)) + "\", expected" +
                     MessageNumber(static_cast<std::int64_t>(expected)));
    }
    AtomParameterRow row;
    row.rowNumber = static_cast<float>(rowNumber);
    row.column2 = Hundredths(Columns(line, 7, 9));
    row.bondRadius = Hundredths(Columns(line, 14, 16));
    row.column4 = Hundredths(Columns(line, 21, 23));
    row.tolerance = static_cast<float>(FieldNumber(Columns(line, 27, 29)));
    // An editor that strips trailing blanks must not make "Q   " unfindable.
    row.label = std::string(Columns(line, 34, 37));
    row.label.resize(4, ' ');
    row.column7 = static_cast<float>(FieldNumber(Columns(line, 38, 47)));
    table.rows.push_back(std::move(row));
  }
  if (lineNumber == 0) throw RvxError(displayName + ": the file is empty");
  if (!closed) {
    throw RvxError(displayName + ": ends after line" +
                   MessageNumber(static_cast<std::int64_t>(lineNumber)) +
                   " without a closing line (blank or 0 in positions 1 to 3)");
  }
  return table;
}

AtomParameterTable ReadAtomParameters(const std::string& programFolder) {
  const std::string path = programFolder + "/" + kAtomParameterFileName;
  const FileBytes content = ReadWholeFile(path);
  return ParseAtomParameters(content.view(), path);
}

void LookupAtomRows(AtomList& atoms, const AtomParameterTable& table) {
  for (Atom& atom : atoms.Atoms) {
    const std::string& name = atom.label;
    auto found = std::find_if(table.rows.begin(), table.rows.end(),
                              [&name](const AtomParameterRow& row) { return row.label == name; });
    if (found == table.rows.end()) throw InputRefused("I do not know this atom name: " + name);
    atom.elementRow = static_cast<int>(found->rowNumber);
  }
}

BondLimits BondWindow(const AtomParameterRow& a, const AtomParameterRow& b) {
  const float sum = a.bondRadius + b.bondRadius;
  const float tolerance = a.tolerance + b.tolerance;
  return {sum - tolerance, sum + tolerance};
}

double AtomDistance(const Vec3& p, const Vec3& q) {
  const double dx = static_cast<double>(p.x) - static_cast<double>(q.x);
  const double dy = static_cast<double>(p.y) - static_cast<double>(q.y);
  const double dz = static_cast<double>(p.z) - static_cast<double>(q.z);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool FindBonds(AtomList& atoms, const AtomParameterTable& table) {
  const std::size_t count = atoms.Atoms.size();
  std::vector<const AtomParameterRow*> rowOf(count);
  for (std::size_t a = 0; a < count; ++a) {
    const int row = atoms.Atoms[a].elementRow;
    if (!(row >= 1 && static_cast<std::size_t>(row) <= table.rows.size())) {
      throw RvxError("atom" + MessageNumber(static_cast<std::int64_t>(a + 1)) +
                     " has no element row (" + MessageNumber(static_cast<std::int64_t>(row)) + ")");
    }
    rowOf[a] = &table.rows[static_cast<std::size_t>(row) - 1];
  }
  // Only the elements present set the cube size: a full table reaches alkali-metal windows of
  // nearly 6 A, which would put hundreds of organic atoms in every neighbourhood.
  std::vector<const AtomParameterRow*> present(rowOf);
  std::sort(present.begin(), present.end());
  present.erase(std::unique(present.begin(), present.end()), present.end());
  float widest = 0.0f;
  for (std::size_t a = 0; a < present.size(); ++a) {
    for (std::size_t b = a; b < present.size(); ++b) {
      widest = std::max(widest, BondWindow(*present[a], *present[b]).upper);
    }
  }

  atoms.BondList.clear();
  const BondNeighbourhood neighbourhood(atoms, widest);
  std::vector<std::size_t> candidates;
  for (std::size_t b = 0; b < count; ++b) {
    neighbourhood.CandidatesAfter(b, candidates);
    const Vec3 pb = atoms.position(b);
    for (std::size_t f : candidates) {
      const double d = AtomDistance(pb, atoms.position(f));
      const BondLimits window = BondWindow(*rowOf[b], *rowOf[f]);
      if (!(static_cast<double>(window.lower) < d && d < static_cast<double>(window.upper))) {
        continue;
      }
      if (atoms.BondList.size() == static_cast<std::size_t>(kMaxBonds)) return true;
      atoms.BondList.push_back({static_cast<std::int32_t>(b), static_cast<std::int32_t>(f)});
    }
  }
  return false;
}

std::string BondBudgetMessage() {
  return "More than" + MessageNumber(static_cast<std::int64_t>(kMaxBonds)) +
         " bonds found; only the first" + MessageNumber(static_cast<std::int64_t>(kMaxBonds)) +
         " are shown.";
}

bool PrepareAtoms(AtomList& atoms, const std::string& programFolder) {
  const AtomParameterTable table = ReadAtomParameters(programFolder);
  AtomList prepared = atoms;
  prepared.BondList.clear();
  LookupAtomRows(prepared, table);
  const bool cut = FindBonds(prepared, table);
  atoms = std::move(prepared);
  return cut;
}

}  // namespace rvx
