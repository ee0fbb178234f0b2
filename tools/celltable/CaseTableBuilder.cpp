// Derives the case table from face rules so it can be regenerated and checked at any time.
#include "CaseTableBuilder.h"

#include <cstdio>
#include <map>
#include <stdexcept>

#include "CubeConventions.h"

namespace rvx {
namespace {

struct P3 {
  double x, y, z;
};

P3 Sub(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 Cross(P3 a, P3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

P3 CornerPoint(int c) {
  const CornerOffset& o = kCubeCorners[static_cast<std::size_t>(c)];
  return {double(o.di), double(o.dj), double(o.dk)};
}

P3 EdgeMidpoint(int edge) {
  const CubeEdge& e = kCubeEdges[static_cast<std::size_t>(edge - 1)];
  P3 a = CornerPoint(e.from), b = CornerPoint(e.to);
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

int EdgeBetween(int c1, int c2) {
  for (int e = 1; e <= 12; ++e) {
    const CubeEdge& ce = kCubeEdges[static_cast<std::size_t>(e - 1)];
    if ((ce.from == c1 && ce.to == c2) || (ce.from == c2 && ce.to == c1)) return e;
  }
  throw std::logic_error("corners share no edge");
}

// The six faces, corners in cyclic order around the face.
constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                              {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};

bool Above(int caseNumber, int corner) { return ((caseNumber >> corner) & 1) != 0; }

// Segments on one face as unordered pairs of edges.
std::vector<std::array<int, 2>> FaceSegments(int caseNumber, const int (&face)[4]) {
  std::vector<std::array<int, 2>> segments;
  int aboveCount = 0;
  for (int v : face) aboveCount += Above(caseNumber, v) ? 1 : 0;
  auto edgeAt = [&](int side) { return EdgeBetween(face[side % 4], face[(side + 1) % 4]); };
  // Cut a corner off: the segment joins the two face edges that meet at position p.
  auto cutCorner = [&](int p) { segments.push_back({edgeAt(p + 3), edgeAt(p)}); };
  if (aboveCount == 1 || aboveCount == 3) {
    const bool lonelyAbove = aboveCount == 1;
    for (int p = 0; p < 4; ++p) {
      if (Above(caseNumber, face[p]) == lonelyAbove) cutCorner(p);
    }
  } else if (aboveCount == 2) {
    if (Above(caseNumber, face[0]) == Above(caseNumber, face[2])) {
      // Diagonal pair: each above corner is cut off on its own.
      for (int p = 0; p < 4; ++p) {
        if (Above(caseNumber, face[p])) cutCorner(p);
      }
    } else {
      std::vector<int> cut;
      for (int side = 0; side < 4; ++side) {
        if (Above(caseNumber, face[side]) != Above(caseNumber, face[(side + 1) % 4])) {
          cut.push_back(edgeAt(side));
        }
      }
      segments.push_back({cut[0], cut[1]});
    }
  }
  return segments;
}

// Bit f set when edge lies on face f.
unsigned FacesOfEdge(int edge) {
  const CubeEdge& e = kCubeEdges[static_cast<std::size_t>(edge - 1)];
  unsigned faces = 0;
  for (unsigned f = 0; f < 6; ++f) {
    bool from = false, to = false;
    for (int v : kFaces[f]) {
      from = from || v == e.from;
      to = to || v == e.to;
    }
    if (from && to) faces |= 1u << f;
  }
  return faces;
}

// The first vertex, in loop order, whose fan diagonals all run through the cube's inside. A
// diagonal between two points of one face would lie in that face, where the neighbouring cube
// may draw the same line: the shared face would then carry four triangle sides instead of two.
std::size_t FanApex(const std::vector<int>& loop, int caseNumber) {
  const std::size_t n = loop.size();
  for (std::size_t apex = 0; apex < n; ++apex) {
    bool inside = true;
    for (std::size_t t = 2; t + 1 < n && inside; ++t) {
      inside = (FacesOfEdge(loop[apex]) & FacesOfEdge(loop[(apex + t) % n])) == 0;
    }
    if (inside) return apex;
  }
  throw std::logic_error("no fan apex keeps off the faces in case " + std::to_string(caseNumber));
}

CaseRecord BuildCase(int caseNumber) {
  CaseRecord record;
  for (int e = 1; e <= 12; ++e) {
    if (EdgeIsCut(caseNumber, e)) record.edges.push_back(e);
  }
  if (record.edges.empty()) return record;

  // Direct every face segment so that, seen from outside the cube, the above side lies to its
  // left. The boundary of a surface whose normal points to the above side then runs
  // counter-clockwise around that normal, and the segments chain into directed loops.
  const P3 centre{0.5, 0.5, 0.5};
  std::map<int, int> next;
  std::map<int, int> incoming;
  for (const auto& face : kFaces) {
    P3 faceCentre{0, 0, 0};
    for (int v : face) {
      P3 p = CornerPoint(v);
      faceCentre = {faceCentre.x + p.x / 4, faceCentre.y + p.y / 4, faceCentre.z + p.z / 4};
    }
    const P3 normal = Sub(faceCentre, centre);
    for (auto seg : FaceSegments(caseNumber, face)) {
      const P3 p1 = EdgeMidpoint(seg[0]);
      const P3 d = Sub(EdgeMidpoint(seg[1]), p1);
      const CubeEdge& e1 = kCubeEdges[static_cast<std::size_t>(seg[0] - 1)];
      const int aboveCorner = Above(caseNumber, e1.from) ? e1.from : e1.to;
      if (Dot(Cross(normal, d), Sub(CornerPoint(aboveCorner), p1)) < 0) std::swap(seg[0], seg[1]);
      if (next.count(seg[0]) != 0 || incoming.count(seg[1]) != 0) {
        throw std::logic_error("face segments do not chain in case " + std::to_string(caseNumber));
      }
      next[seg[0]] = seg[1];
      incoming[seg[1]] = seg[0];
    }
  }

  std::map<int, bool> visited;
  for (int start : record.edges) {
    if (visited[start]) continue;
    std::vector<int> loop;
    for (int e = start; !visited[e]; e = next.at(e)) {
      visited[e] = true;
      loop.push_back(e);
    }
    if (loop.size() < 3) {
      throw std::logic_error("degenerate polygon in case " + std::to_string(caseNumber));
    }
    const std::size_t apex = FanApex(loop, caseNumber);
    for (std::size_t t = 1; t + 1 < loop.size(); ++t) {
      record.triangles.push_back(
          {loop[apex], loop[(apex + t) % loop.size()], loop[(apex + t + 1) % loop.size()]});
    }
  }
  return record;
}

void AppendValue(std::string& line, int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%3d,", value);
  line += buffer;
}

}  // namespace

CaseTable BuildCaseTable() {
  CaseTable table;
  for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = BuildCase(c);
  return table;
}

std::string FormatCellTable(const CaseTable& table) {
  std::string text;
  for (int c = 0; c < 256; ++c) {
    const CaseRecord& record = table[static_cast<std::size_t>(c)];
    std::string line;
    AppendValue(line, c);
    for (int corner = 0; corner < 8; ++corner) AppendValue(line, Above(c, corner) ? 1 : 0);
    line += "  ";
    AppendValue(line, static_cast<int>(record.edges.size()));
    for (std::size_t col = 0; col < 12; ++col) {
      AppendValue(line, col < record.edges.size() ? record.edges[col] : 0);
    }
    line += "  ";
    AppendValue(line, static_cast<int>(record.triangles.size()));
    for (std::size_t col = 0; col < 30; ++col) {
      const std::size_t t = col / 3;
      AppendValue(line, t < record.triangles.size() ? record.triangles[t][col % 3] : 0);
    }
    line += "  -99\n";
    text += line;
  }
  text +=
      "\n"
      "Marching-cube case table: 256 records in case order 0..255, 54 values each.\n"
      "Values 1-9: case number and the above-level bits of corners 0..7 (not read).\n"
      "Values 10-22: count of cut edges, then the edges, 0-padded to 12 columns.\n"
      "Values 23-53: count of triangles, then three edges per triangle, 0-padded to 30 columns.\n"
      "Value 54: record terminator -99. Nothing after the last terminator is read.\n"
      "Generated by rvx_celltable; ambiguous faces keep their above corners apart; triangles turn\n"
      "counter-clockwise seen from the side above the level.\n";
  return text;
}

}  // namespace rvx
