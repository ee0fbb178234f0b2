// Element parameters from atompar2.txt, each atom's element row, and the bond search.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "MapModel.h"

namespace rvx {

inline constexpr int kMaxAtomParameterRows = 400;
inline constexpr const char* kAtomParameterFileName = "atompar2.txt";

// One row of the table, read from fixed character positions of its line.
struct AtomParameterRow {
  float rowNumber = 0.0f;   // positions 1-3; equals the row's place in the file
  float column2 = 0.0f;     // positions 7-9 / 100; not used
  float bondRadius = 0.0f;  // positions 14-16 / 100
  float column4 = 0.0f;     // positions 21-23 / 100; not used
  float tolerance = 0.0f;   // positions 27-29, as written
  std::string label;        // positions 34-37, always 4 characters
  float column7 = 0.0f;     // positions 38-47; not used
};

// Row r (1-based, as an atom's elementRow holds it) is rows[r - 1].
struct AtomParameterTable {
  std::vector<AtomParameterRow> rows;
};

// The distance limits of a bond; a pair is bonded when lower < d < upper.
struct BondLimits {
  float lower = 0.0f;
  float upper = 0.0f;
};

// Parses the table text (heading line, rows, closing line). displayName names the file in
// messages. Throws RvxError for more than 400 rows, a missing closing line, or a row number that
// is not the row's place in the file.
AtomParameterTable ParseAtomParameters(std::string_view text, const std::string& displayName);

// Reads programFolder/atompar2.txt; throws RvxError naming the path when it cannot be read.
AtomParameterTable ReadAtomParameters(const std::string& programFolder);

// Stores in every atom's elementRow the row number of the first row whose label equals the
// atom's label exactly. Throws InputRefused "I do not know this atom name: <label>" otherwise.
void LookupAtomRows(AtomList& atoms, const AtomParameterTable& table);

// (s - t, s + t) with s the sum of the two bond radii and t the sum of the two tolerances.
BondLimits BondWindow(const AtomParameterRow& a, const AtomParameterRow& b);

// Euclidean distance between two display positions, in double precision.
double AtomDistance(const Vec3& p, const Vec3& q);

// Replaces BondList with every pair inside its window, ordered by first atom, then second.
// Needs the element rows set by LookupAtomRows. Keeps at most kMaxBonds bonds; returns true when more
// exist, which the caller tells the user with BondBudgetMessage.
bool FindBonds(AtomList& atoms, const AtomParameterTable& table);

// "More than 100000 bonds found; only the first 100000 are shown."
std::string BondBudgetMessage();

// The post-load preparation: reads the table anew, sets every atom's row and finds the bonds.
// Returns FindBonds' answer. On a throw the atoms are left as they were.
bool PrepareAtoms(AtomList& atoms, const std::string& programFolder);

}  // namespace rvx
