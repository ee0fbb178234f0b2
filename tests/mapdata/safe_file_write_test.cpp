#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "RvxError.h"
#include "SafeFileWrite.h"

namespace rvx {
namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SafeFileWrite, ReplacesLongerFileWithoutStaleTail) {
  auto dir = std::filesystem::temp_directory_path() / "rvx_safe_write";
  std::filesystem::create_directories(dir);
  auto target = dir / "out.txt";
  WriteFileAtomically(target.string(), "a much longer first content\n");
  WriteFileAtomically(target.string(), "short\n");
  EXPECT_EQ(ReadAll(target), "short\n");
  // Nothing but the target is left behind.
  int files = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
  std::filesystem::remove_all(dir);
}

TEST(SafeFileWrite, UnwritableFolderThrowsAndNamesThePath) {
  try {
    WriteFileAtomically("/nonexistent-folder/peaks.dat", "x");
    FAIL() << "expected an error";
  } catch (const RvxError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/peaks.dat"), std::string::npos);
  }
}

TEST(SafeFileWrite, FolderOf) {
  EXPECT_EQ(FolderOf("/a/b/c.txt"), "/a/b");
  EXPECT_EQ(FolderOf("c.txt"), ".");
  EXPECT_EQ(FolderOf("/c.txt"), "/");
}

}  // namespace
}  // namespace rvx
