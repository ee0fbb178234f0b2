/*
 * Checks the atomic file writer by writing into temporary folders and then inspecting content,
 * permission bits and the folder listing. A shorter content must leave no stale tail or leftover
 * temporary. Read-only files, pipes and folders must be refused with a message naming the path and
 * stay untouched. A replaced file keeps its mode, a link survives while its target is rewritten,
 * and only old temporaries that match the writer's exact naming pattern for the same target are
 * cleaned up.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "RvxError.h"
#include "SafeFileWrite.h"
#include "TempDir.h"

namespace rvx {
namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SafeFileWrite, ReplacesLongerFileWithoutStaleTail) {
  const test::TempDir folder("rvx_safe_write");
  const std::filesystem::path dir = folder.path();
  auto target = dir / "out.txt";
  WriteFileAtomically(target.string(), "a much longer first content\n");
  WriteFileAtomically(target.string(), "short\n");
  EXPECT_EQ(ReadAll(target), "short\n");
  // Nothing but the target is left behind.
  int files = 0;
  // Any temporary left by either write would push the count of regular files above 1.
  for (auto& entry : std::filesystem::directory_iterator(dir)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(SafeFileWrite, UnwritableFolderThrowsAndNamesThePath) {
  try {
    WriteFileAtomically("/nonexistent-folder/peaks.dat", "x");
    FAIL() << "expected an error";
  } catch (const RvxError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/peaks.dat"), std::string::npos);
  }
}

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class SafeWriteFolder : public ::testing::Test {
 protected:
  // The mode is set with chmod after the file is written, so it is exact whatever the process
  // umask is.
  std::string Put(const std::string& name, const std::string& content, unsigned mode) {
    const fs::path p = folder_ / name;
    std::ofstream(p, std::ios::binary) << content;
    ::chmod(p.c_str(), mode);
    return p.string();
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.insert(entry.path().filename().string());
    return names;
  }
  test::TempDir dir_{"rvx_safe"};
  fs::path folder_{dir_.path()};
};

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  // Masks off the file-type bits and keeps permission, set-id and sticky bits; lstat inspects a
  // link itself, not its target.
  return info.st_mode & 07777;
}

// The tests run as root in CI, and root may write any file: the refusal must come from the
// permission bits, not from the system saying no.
TEST_F(SafeWriteFolder, ReadOnlyTargetIsRefusedAndKeptAsItWas) {
  // The file is removed at the end of each round, because Put could not reopen a read-only file
  // for a process that is not root.
  for (const unsigned mode : {0444u, 0400u, 0000u, 0555u}) {
    SCOPED_TRACE(mode);
    const std::string target = Put("kept.dat", "precious\n", mode);
    try {
      WriteFileAtomically(target, "new content\n");
      ADD_FAILURE() << "replaced";
    } catch (const RvxError& error) {
      EXPECT_EQ(std::string(error.what()),
                target + ": the file is read-only, so it was not replaced");
    }
    ::chmod(target.c_str(), 0644);
    // The file is made readable first, since modes such as 0000 would stop the read; the original
    // mode is then restored and compared.
    EXPECT_EQ(ReadAll(target), "precious\n");
    ::chmod(target.c_str(), mode);
    EXPECT_EQ(ModeOf(target), mode);
    EXPECT_EQ(Names(), std::set<std::string>{"kept.dat"});
    fs::remove(target);
  }
}

TEST_F(SafeWriteFolder, ReplacedFileKeepsItsPermissionsNewFileGetsDocumentMode) {
  // 0200 lets the owner write but not read, so the content is read back only after chmod 0644.
  for (const unsigned mode : {0640u, 0600u, 0664u, 0200u}) {
    SCOPED_TRACE(mode);
    const std::string target = Put("mode.dat", "old", mode);
    WriteFileAtomically(target, "new");
    EXPECT_EQ(ModeOf(target), mode);
    ::chmod(target.c_str(), 0644);
    EXPECT_EQ(ReadAll(target), "new");
    fs::remove(target);
  }
  const std::string fresh = (folder_ / "fresh.dat").string();
  WriteFileAtomically(fresh, "x");
  EXPECT_EQ(ModeOf(fresh), 0644u);
}

TEST_F(SafeWriteFolder, TargetThatIsNoFileIsRefusedAndLeftAlone) {
  const std::string pipe = (folder_ / "pipe.pov").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const std::string sub = (folder_ / "sub.pov").string();
  fs::create_directory(sub);
  // Each refusal names what the target is, and afterwards both still exist with no temporary
  // beside them.
  const std::pair<std::string, std::string> cases[] = {
      {pipe, pipe + ": cannot write: it is a named pipe (FIFO), not a file"},
      {sub, sub + ": cannot write: it is a folder, not a file"},
  };
  for (const auto& [path, message] : cases) {
    try {
      WriteFileAtomically(path, "scene");
      ADD_FAILURE() << path << " was replaced";
    } catch (const RvxError& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  }
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_TRUE(fs::is_directory(sub));
  EXPECT_EQ(Names(), (std::set<std::string>{"pipe.pov", "sub.pov"}));
}

TEST_F(SafeWriteFolder, SavingThroughALinkReplacesTheFileAndKeepsTheLink) {
  const std::string real = Put("real.dat", "old", 0640);
  const std::string link = (folder_ / "link.dat").string();
  // The link holds the relative name "real.dat"; saving through it must rewrite real.dat, leave
  // the link in place and keep real.dat's 0640 mode.
  fs::create_symlink("real.dat", link);
  WriteFileAtomically(link, "new");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadAll(real), "new");
  EXPECT_EQ(ModeOf(real), 0640u);
  // A read-only file is not replaced through a link either.
  ::chmod(real.c_str(), 0444);
  EXPECT_THROW(WriteFileAtomically(link, "newer"), RvxError);
  EXPECT_EQ(ReadAll(real), "new");
}

TEST_F(SafeWriteFolder, StaleTemporaryOfOursIsRemovedByTheNextSave) {
  const std::string target = (folder_ / "out.tga").string();
  // What a save killed halfway leaves: ".<name>.rvx-" + six characters + ".part".
  const std::string stale = Put(".out.tga.rvx-a1B2c3.part", "half", 0600);
  const std::string fresh = Put(".out.tga.rvx-x9Y8z7.part", "running", 0600);
  const std::string otherTarget = Put(".other.tga.rvx-a1B2c3.part", "half", 0600);
  const std::string notOurs = Put(".out.tga.rvx-a1B2c3d.part", "user's", 0600);
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
  // Only the stale file is both two minutes old and named for out.tga with exactly six characters.
  // The fresh one may belong to a save still running, and the others name another target or have
  // seven characters, so all three must remain.
  for (const std::string& p : {stale, otherTarget, notOurs}) fs::last_write_time(p, old);

  WriteFileAtomically(target, "picture");
  EXPECT_EQ(Names(),
            (std::set<std::string>{"out.tga", ".out.tga.rvx-x9Y8z7.part",
                                   ".other.tga.rvx-a1B2c3.part", ".out.tga.rvx-a1B2c3d.part"}));
}

TEST(SafeFileWrite, FolderOf) {
  // A bare name gets "." as its folder, and a file at the root gets "/".
  EXPECT_EQ(FolderOf("/a/b/c.txt"), "/a/b");
  EXPECT_EQ(FolderOf("c.txt"), ".");
  EXPECT_EQ(FolderOf("/c.txt"), "/");
  EXPECT_EQ(BaseNameOf("/a/b/c.txt"), "c.txt");
  EXPECT_EQ(BaseNameOf("c.txt"), "c.txt");
}

}  // namespace
}  // namespace rvx
