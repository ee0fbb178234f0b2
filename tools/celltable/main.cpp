// Writes the marching-cube case table to the named file, or to standard output.
#include <iostream>

#include "CaseTableBuilder.h"
#include "RvxError.h"
#include "SafeFileWrite.h"

int main(int argc, char** argv) {
  const std::string text = rvx::FormatCellTable(rvx::BuildCaseTable());
  if (argc < 2) {
    std::cout << text;
    return 0;
  }
  try {
    rvx::WriteFileAtomically(argv[1], text);
  } catch (const rvx::RvxError& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  return 0;
}
