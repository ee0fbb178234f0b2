// Reading and checking cell_table.dat: no extraction may ever run with incomplete tables.
#include "CellTable.h"

#include <charconv>
#include <filesystem>

#include "CubeConventions.h"
#include "MapFileBytes.h"
#include "RvxError.h"

namespace rvx {
namespace {

bool IsSeparator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Hands out the values of one case-table stream, one at a time, with the record and position
// in it for messages.
class ValueReader {
 public:
  ValueReader(std::string_view text, const std::string& displayName)
      : text_(text), name_(displayName) {}

  // Skips separators, then takes the next run of other characters; an empty run only happens at
  // the end of the text. A leading '+' is removed because from_chars does not take one. A lone
  // "+", "12x" and "40000" are all rejected, and at most 40 characters of the bad token are
  // quoted.
  std::int16_t Next(int caseNumber, int valueInRecord) {
    while (pos_ < text_.size() && IsSeparator(text_[pos_])) ++pos_;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !IsSeparator(text_[pos_])) ++pos_;
    std::string_view token = text_.substr(start, pos_ - start);
    if (token.empty()) {
      throw RvxError(Where(caseNumber, valueInRecord) + "file ends early, " +
                     std::to_string(256 * kCellRecordValues) + " values expected");
    }
    std::string_view digits = token;
    if (digits.front() == '+') digits.remove_prefix(1);
    int value = 0;
    const char* last = digits.data() + digits.size();
    auto [end, error] = std::from_chars(digits.data(), last, value);
    if (digits.empty() || error != std::errc() || end != last || value < -32768 || value > 32767) {
      throw RvxError(Where(caseNumber, valueInRecord) + "\"" + std::string(token.substr(0, 40)) +
                     "\" is not a 16-bit integer");
    }
    return static_cast<std::int16_t>(value);
  }

  std::string Where(int caseNumber, int valueInRecord) const {
    return name_ + ": record of case " + std::to_string(caseNumber) + ", value " +
           std::to_string(valueInRecord) + ": ";
  }

 private:
  std::string_view text_;
  // A reference: the reader must not outlive the name it was given, which holds because it is
  // local to ParseCellTable.
  const std::string& name_;
  std::size_t pos_ = 0;
};

std::string CaseWhere(const std::string& name, int caseNumber) {
  return name + ": record of case " + std::to_string(caseNumber) + ": ";
}

}  // namespace

// Values are numbered from 1 within each record: 1 to 9 are skipped, 10 to 22 form the edge row,
// 23 to 53 the triangle row, and 54 must be the terminator, 13824 values in all. The tables are
// built locally, and CellTableLoaded is set only after every row has passed the checks.
CellTables ParseCellTable(std::string_view text, const std::string& displayName) {
  CellTables tables;
  ValueReader reader(text, displayName);
  for (int c = 0; c < 256; ++c) {
    const auto row = static_cast<std::size_t>(c);
    int v = 1;
    for (; v <= 9; ++v) reader.Next(c, v);
    for (std::size_t col = 0; col < 13; ++col, ++v)
      tables.CellEdgeTable[row][col] = reader.Next(c, v);
    for (std::size_t col = 0; col < 31; ++col, ++v) {
      tables.CellTriangleTable[row][col] = reader.Next(c, v);
    }
    const int terminator = reader.Next(c, v);
    if (terminator != kCellRecordTerminator) {
      throw RvxError(CaseWhere(displayName, c) + "ends with " + std::to_string(terminator) +
                     " where the terminator -99 belongs");
    }
  }
  CheckCellTableRows(tables, displayName);
  tables.CellTableLoaded = true;
  return tables;
}

void CheckCellTableRows(const CellTables& tables, const std::string& displayName) {
  // Cases 0 and 255 have no surface; their rows are read but never used.
  for (int c = 1; c < 255; ++c) {
    const auto& edges = tables.CellEdgeTable[static_cast<std::size_t>(c)];
    const auto& triangles = tables.CellTriangleTable[static_cast<std::size_t>(c)];
    const int n = edges[0];
    // n <= 12 keeps columns 1..n inside the 13-wide edge row.
    if (n < 0 || n > 12) {
      throw RvxError(CaseWhere(displayName, c) + "edge count " + std::to_string(n) +
                     " is outside 0 to 12");
    }
    unsigned listed = 0;
    for (int p = 1; p <= n; ++p) {
      const int e = edges[static_cast<std::size_t>(p)];
      if (e < 1 || e > 12) {
        throw RvxError(CaseWhere(displayName, c) + "edge number " + std::to_string(e) +
                       " is outside 1 to 12");
      }
      // An uncut edge would put a surface point off its edge or divide by zero.
      if (!EdgeIsCut(c, e)) {
        throw RvxError(CaseWhere(displayName, c) + "edge " + std::to_string(e) +
                       " is listed but the surface does not cut it in this case");
      }
      listed |= 1u << e;
    }
    const int m = triangles[0];
    // m <= 10 keeps the 3m triangle columns inside the 31-wide row; column col belongs to triangle
    // (col + 2) / 3, so column 4 is in triangle 2.
    if (m < 0 || m > 10) {
      throw RvxError(CaseWhere(displayName, c) + "triangle count " + std::to_string(m) +
                     " is outside 0 to 10");
    }
    for (int col = 1; col <= 3 * m; ++col) {
      const int e = triangles[static_cast<std::size_t>(col)];
      if (e < 1 || e > 12 || (listed & (1u << e)) == 0) {
        throw RvxError(CaseWhere(displayName, c) + "triangle " + std::to_string((col + 2) / 3) +
                       " names edge " + std::to_string(e) + ", which the edge row does not list");
      }
    }
  }
}

void LoadCellTable(const std::string& programFolder, CellTables& tables) {
  const std::string path = (std::filesystem::path(programFolder) / kCellTableFileName).string();
  const FileBytes content = ReadWholeFile(path);
  // tables is assigned only after ParseCellTable returns, so a read or parse failure leaves the
  // caller's tables untouched.
  tables = ParseCellTable(content.view(), path);
}

void EnsureCellTable(const std::string& programFolder, CellTables& tables) {
  // Once CellTableLoaded is set the file is never read again in this run.
  if (!tables.CellTableLoaded) LoadCellTable(programFolder, tables);
}

}  // namespace rvx
