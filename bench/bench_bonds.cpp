// Times the atom preparation (table read, lookup, bond search) on the largest atom count a map
// may carry, against testing every pair as a reference on the same atoms.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "AtomParameters.h"
#include "MapModel.h"

namespace {

// Reads the CPU time of the calling thread only, so other processes and threads on a busy machine
// do not inflate the times. Seconds and nanoseconds are both turned into milliseconds.
double ThreadCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Organic-crystal density: about one atom per 11 cubic angstrom, two thirds C/N/O, a third H.
rvx::AtomList Structure(int count) {
  // The cube edge is chosen so that edge^3 = 11 * count, one atom per 11 cubic units. For example,
  // 1000 atoms give an edge of about 22.24.
  const double edge = std::cbrt(11.0 * count);
  // The fixed seed places the same atoms on every run, so bond counts and times compare across
  // runs.
  std::mt19937 random(1);
  std::uniform_real_distribution<float> coordinate(0.0f, static_cast<float>(edge));
  // Cycled by i % 6, this gives two C, two H, one N and one O in every six atoms.
  const char* labels[] = {"C   ", "H   ", "N   ", "O   ", "H   ", "C   "};
  rvx::AtomList atoms;
  for (int i = 0; i < count; ++i) {
    rvx::Atom atom;
    atom.label = labels[i % 6];
    atom.position.x = coordinate(random);
    atom.position.y = coordinate(random);
    atom.position.z = coordinate(random);
    atoms.Atoms.push_back(atom);
  }
  return atoms;
}

}  // namespace

int main(int argc, char** argv) {
  // With no argument, the count is kMaxAtoms. A non-numeric argument gives 0 through atoi.
  const int count = argc > 1 ? std::atoi(argv[1]) : rvx::kMaxAtoms;
  const std::string folder = argc > 2 ? argv[2] : RVX_DATA_DIR;
  rvx::AtomList atoms = Structure(count);

  double start = ThreadCpuMilliseconds();
  // The reference loop below reads each atom's elementRow after this call, so this call must come
  // first.
  rvx::PrepareAtoms(atoms, folder);
  const double prepareMs = ThreadCpuMilliseconds() - start;

  // The table is read outside the timed span, so allPairsMs measures only the pair loop.
  const rvx::AtomParameterTable table = rvx::ReadAtomParameters(folder);
  start = ThreadCpuMilliseconds();
  std::size_t reference = 0;
  // Every unordered pair is visited once, n(n-1)/2 in all. For example, 1000 atoms give 499500
  // pairs.
  for (std::size_t b = 0; b < atoms.Atoms.size(); ++b) {
    for (std::size_t f = b + 1; f < atoms.Atoms.size(); ++f) {
      // elementRow counts from 1, hence the minus one before indexing rows.
      const auto& rowB = table.rows[static_cast<std::size_t>(atoms.Atoms[b].elementRow) - 1];
      const auto& rowF = table.rows[static_cast<std::size_t>(atoms.Atoms[f].elementRow) - 1];
      const rvx::BondLimits w = rvx::BondWindow(rowB, rowF);
      const double d = rvx::AtomDistance(atoms.position(b), atoms.position(f));
      // Both bounds are strict: a distance exactly at lower or upper is not counted as a bond.
      reference += (w.lower < d && d < w.upper) ? 1 : 0;
    }
  }
  const double allPairsMs = ThreadCpuMilliseconds() - start;

  std::printf("atoms %d, bonds %d (every-pair reference %zu)\n", count, atoms.BondCount(),
              reference);
  std::printf("PrepareAtoms   %9.1f ms CPU\n", prepareMs);
  std::printf("every pair     %9.1f ms CPU (ratio %.1fx)\n", allPairsMs, allPairsMs / prepareMs);
  // The exit code is 0 only when PrepareAtoms finds exactly as many bonds as the every-pair count.
  // A printed ratio above 1 means PrepareAtoms was faster.
  return static_cast<std::size_t>(atoms.BondCount()) == reference ? 0 : 1;
}
