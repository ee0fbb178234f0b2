// The marching-cube case tables, read once per run from cell_table.dat in the program folder.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rvx {

inline constexpr char kCellTableFileName[] = "cell_table.dat";
inline constexpr int kCellRecordValues = 54;  // 9 ignored, 13 edge row, 31 triangle row, -99
inline constexpr int kCellRecordTerminator = -99;

// Owned by the caller for the whole run; CellTableLoaded turns true once and is never cleared.
struct CellTables {
  // Row = case 0..255. Column 0 = number of cut edges n, columns 1..n the edge numbers.
  std::array<std::array<std::int16_t, 13>, 256> CellEdgeTable{};
  // Column 0 = number of triangles m, triangle t = columns 3t-2, 3t-1, 3t (edge numbers).
  std::array<std::array<std::int16_t, 31>, 256> CellTriangleTable{};
  bool CellTableLoaded = false;
};

// Reads the 256 records from text: integers separated by any run of commas, blanks, tabs and
// line breaks; nothing after the 256th terminator is looked at. Returns complete, checked tables
// with CellTableLoaded set, or throws RvxError naming displayName and the case of the record.
CellTables ParseCellTable(std::string_view text, const std::string& displayName);

// Reads programFolder/cell_table.dat into tables. All or nothing: on any failure tables is left
// as it was and RvxError names the file and the record.
void LoadCellTable(const std::string& programFolder, CellTables& tables);

// Loads the tables unless this run already has them.
void EnsureCellTable(const std::string& programFolder, CellTables& tables);

// The rows the extraction relies on (cases 1..254): n <= 12 and m <= 10, edge numbers 1..12,
// every listed edge actually cut by its case, every triangle edge listed in the edge row.
// Throws RvxError naming displayName and the case.
void CheckCellTableRows(const CellTables& tables, const std::string& displayName);

}  // namespace rvx
