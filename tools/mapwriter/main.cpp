// mapwriter: writes a smooth synthetic map in the format named by the output's extension,
// optionally with one fault planted, for test fixtures and benchmarks.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "MapWriter.h"
#include "SyntheticMap.h"

namespace {

// Every bad argument ends here, and main returns the 2 as its exit status.
int Usage() {
  std::fprintf(stderr,
               "usage: mapwriter OUTPUT.{mt1,fou,grd} [NX NY NZ [ATOMS]] [options]\n"
               "Writes a smooth synthetic map (default 20 x 20 x 20, 5 atoms).\n"
               "options:\n"
               "  --value I J K V      set grid point (I, J, K), 1-based, to V\n"
               "  --label A TEXT       label of atom A (1-based)\n"
               "  --words W            words per atom record written in the file\n"
               "  --counts NX NY NZ    grid counts written in the header (the values stay)\n"
               "  --atom-count N       atom count written in the file\n"
               "  --crlf               text with CR LF line ends\n");
  return 2;
}

// The whole text must be a decimal number in [low, high]: "12x" and "" fail because end must reach
// the terminator, and values strtoll saturates fall outside any bound used here.
bool ParseLong(const char* text, long long low, long long high, long long& out) {
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0' || value < low || value > high) return false;
  out = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string path = argv[1];
  long long size[4] = {20, 20, 20, 5};
  int next = 2;
  // Up to four positional numbers are read until an argument starts with '-', so "out.mt1 30 30"
  // sets NX and NY while NZ stays 20, and a negative count is taken as an option.
  for (int n = 0; n < 4 && next < argc && argv[next][0] != '-'; ++n, ++next) {
    // Grid counts must be 2 to 32767, and the atom count 0 to 32767.
    if (!ParseLong(argv[next], n < 3 ? 2 : 0, 32767, size[n])) return Usage();
  }
  rvx::mapwriter::MapDescription map =
      rvx::mapwriter::SmoothMap(static_cast<int>(size[0]), static_cast<int>(size[1]),
                                static_cast<int>(size[2]), static_cast<int>(size[3]));
  // Both styles are local copies, so --crlf can change their line ends before either writer runs.
  rvx::mapwriter::TextStyle fou = rvx::mapwriter::FouStyle();
  rvx::mapwriter::TextStyle grd = rvx::mapwriter::GrdStyle();
  // Header overrides accept any value within plus or minus 2^40, including negatives and counts
  // unlike the real grid, so a file can carry one planted fault.
  constexpr long long kBig = 1LL << 40;
  while (next < argc) {
    const std::string option = argv[next++];
    const int left = argc - next;
    long long a = 0, b = 0, c = 0;
    // The indices are bounded by the map's own counts, so the write lands on the grid; strtof
    // turns unreadable V text into 0.
    if (option == "--value" && left >= 4 && ParseLong(argv[next], 1, map.nx, a) &&
        ParseLong(argv[next + 1], 1, map.ny, b) && ParseLong(argv[next + 2], 1, map.nz, c)) {
      map.at(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)) =
          std::strtof(argv[next + 3], nullptr);
      next += 4;
    } else if (option == "--label" && left >= 2 &&
               ParseLong(argv[next], 1, static_cast<long long>(map.atoms.size()), a)) {
      map.atoms[static_cast<std::size_t>(a - 1)].label = argv[next + 1];
      next += 2;
    } else if (option == "--words" && left >= 1 && ParseLong(argv[next], -kBig, kBig, a)) {
      map.wordsPerAtom = static_cast<int>(a);
      next += 1;
    } else if (option == "--counts" && left >= 3 && ParseLong(argv[next], -kBig, kBig, a) &&
               ParseLong(argv[next + 1], -kBig, kBig, b) &&
               ParseLong(argv[next + 2], -kBig, kBig, c)) {
      map.declaredCounts = std::array<long long, 3>{a, b, c};
      next += 3;
    } else if (option == "--atom-count" && left >= 1 && ParseLong(argv[next], -kBig, kBig, a)) {
      map.declaredAtomCount = a;
      next += 1;
    } else if (option == "--crlf") {
      fou.lineEnd = grd.lineEnd = "\r\n";
    } else {
      return Usage();
    }
  }
  // The last four characters choose the writer and the match is case-sensitive, so "x.MT1" is
  // rejected.
  const std::string extension = path.size() >= 4 ? path.substr(path.size() - 4) : "";
  try {
    if (extension == ".mt1") {
      rvx::mapwriter::WriteFile(path, rvx::mapwriter::WriteMt1(map));
    } else if (extension == ".fou") {
      rvx::mapwriter::WriteFile(path, rvx::mapwriter::WriteFou(map, fou));
    } else if (extension == ".grd") {
      rvx::mapwriter::WriteFile(path, rvx::mapwriter::WriteGrd(map, grd));
    } else {
      // An unsupported extension is caught only after every option has been parsed.
      return Usage();
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
