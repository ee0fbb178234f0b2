// The main window's message flows that need no window: the pick's question, the peak file's
// Save dialog flow and the fatal-error routine.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "PeakFixtures.h"
#include "PeakList.h"
#include "PeakQuestions.h"
#include "QtDialogs.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

namespace rvx {
namespace {

namespace fs = std::filesystem;

// The filter string the Save dialog must receive, compared exactly.
const char* const kPeakFilter = "Peak data file (*.dat)|*.dat|All files (*.*)|*.*";

using test::IdentityCell;
using test::Peaks;

std::string ReadAll(const fs::path& path) {
  // Binary mode keeps the \r\n line ends, so that files can be compared byte for byte.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh folder per test, removed afterwards.
class PeakFileFolder : public ::testing::Test {
 protected:
  // dir_ is declared before folder_, so the folder exists by the time folder_ copies its path.
  test::TempDir dir_{"rvx_peaks"};
  fs::path folder_{dir_.path()};
};

TEST(MessagePickDialogue, AsksTheQuestionAndTellsAFullList) {
  test::RecordingMessageSink messages;
  // The answers are used in order: the first question is answered no, the second yes.
  messages.answers = {false, true};
  MessagePickDialogue dialogue(messages);
  EXPECT_FALSE(dialogue.AskAddPeak());
  EXPECT_TRUE(dialogue.AskAddPeak());
  // The question text is compared exactly, once for each of the two calls.
  EXPECT_EQ(messages.questions, std::vector<std::string>(2, "Add this peak to pek list?"));
  dialogue.Beep();
  EXPECT_EQ(messages.beeps, 1);
  EXPECT_TRUE(messages.messages.empty());
  dialogue.PeakListFull();
  // A full list is reported as a message, not as a question or a fatal end, as the empty endCodes
  // confirms.
  EXPECT_EQ(messages.messages, std::vector<std::string>{"To many new peaks"});
  EXPECT_TRUE(messages.endCodes.empty());
}

TEST_F(PeakFileFolder, SaveFlowWritesOnlyWhenConfirmedAndWritable) {
  struct Case {
    const char* name;
    // Used as the dialog's single scripted answer.
    std::optional<std::string> answer;  // nullopt cancels
    bool saved;
    std::string messagePart;  // empty: no message
  };
  const std::string good = (folder_ / "picked.dat").string();
  // The folder "missing" is never created, so writing there fails with ENOENT.
  const std::string noFolder = (folder_ / "missing" / "picked.dat").string();
  const std::vector<Case> cases = {
      {"confirmed", good, true, ""},
      {"cancelled writes nothing", std::nullopt, false, ""},
      {"unwritable place is reported", noFolder, false, noFolder},
  };
  const UnitCell cell = IdentityCell();
  for (const Case& c : cases) {
    // Removed before each case, so the exists check below sees only what that case wrote.
    fs::remove(good);
    PeakList peaks = Peaks({{0.25f, -0.5f, 1.0f}, {0, 0, 0}});
    test::ScriptedCommonDialog dialog;
    dialog.fileAnswers = {c.answer};
    test::RecordingMessageSink messages;
    // The save must not fall back to the preset name in the working folder.
    const fs::path preset = fs::current_path() / "newatoms.dat";
    // Removed first, so that a file found there afterwards can only come from this save.
    fs::remove(preset);

    EXPECT_EQ(SavePeakList(peaks, cell, dialog, messages), c.saved) << c.name;

    ASSERT_EQ(dialog.calls.size(), 1u) << c.name;
    EXPECT_EQ(dialog.calls[0].kind, "Save");
    EXPECT_EQ(dialog.calls[0].fileName, "newatoms.dat");
    EXPECT_EQ(dialog.calls[0].filter, kPeakFilter);
    // Saving, cancelling or failing must all leave the two peaks in the list.
    EXPECT_EQ(peaks.count, 2) << c.name << ": the list is kept";
    EXPECT_FALSE(fs::exists(preset)) << c.name;
    EXPECT_EQ(fs::exists(good), c.saved) << c.name;
    if (c.saved) EXPECT_EQ(ReadAll(good), PeakFileText(peaks, cell));
    if (c.messagePart.empty()) {
      EXPECT_TRUE(messages.messages.empty()) << c.name;
    } else {
      ASSERT_EQ(messages.messages.size(), 1u) << c.name;
      EXPECT_NE(messages.messages[0].find(c.messagePart), std::string::npos) << c.name;
      // The system error text for a missing folder must appear in the message.
      EXPECT_NE(messages.messages[0].find("No such file or directory"), std::string::npos)
          << messages.messages[0];
    }
    // Only the chosen file, no temporary left behind.
    std::size_t files = 0;
    // Counting every entry catches a temporary file or a created subfolder as well as the target.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++files;
    EXPECT_EQ(files, c.saved ? 1u : 0u) << c.name;
  }
}

TEST_F(PeakFileFolder, SavingReplacesAnOlderFileWhole) {
  const fs::path target = folder_ / "newatoms.dat";
  // The old file is longer than the new text, so any bytes left from it would show up in the
  // comparison below.
  std::ofstream(target, std::ios::binary) << std::string(500, 'x');
  PeakList peaks = Peaks({{0, 0, 0}});
  test::ScriptedCommonDialog dialog;
  dialog.fileAnswers = {target.string()};
  test::RecordingMessageSink messages;
  ASSERT_TRUE(SavePeakList(peaks, IdentityCell(), dialog, messages));
  EXPECT_EQ(ReadAll(target), "ATOM Q  1   X= 0  Y= 0  Z= 0 \r\n");
}

// A peak file marked read-only is not replaced, although the tests run as root, who could; the
// list stays. A writable one is replaced and keeps its permissions.
TEST_F(PeakFileFolder, ReadOnlyTargetIsRefusedWritableOneKeepsItsMode) {
  const std::string target = (folder_ / "newatoms.dat").string();
  auto modeOf = [&] {
    struct stat info {};
    EXPECT_EQ(::stat(target.c_str(), &info), 0);
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type bits.
    return info.st_mode & 07777;
  };
  std::ofstream(target, std::ios::binary) << "ATOM Q  1   X= .5  Y= .5  Z= .5 \r\n";
  ::chmod(target.c_str(), 0444);
  PeakList peaks = Peaks({{0, 0, 0}});
  test::ScriptedCommonDialog dialog;
  // Two answers, one for each of the two SavePeakList calls below.
  dialog.fileAnswers = {target, target};
  test::RecordingMessageSink messages;
  EXPECT_FALSE(SavePeakList(peaks, IdentityCell(), dialog, messages));
  EXPECT_EQ(messages.messages,
            std::vector<std::string>{"The peak list was not saved: " + target +
                                     ": the file is read-only, so it was not replaced"});
  EXPECT_EQ(ReadAll(target), "ATOM Q  1   X= .5  Y= .5  Z= .5 \r\n");
  // The refused save must leave both the file's text and its mode as they were.
  EXPECT_EQ(modeOf(), 0444u);
  EXPECT_EQ(peaks.count, 1);

  ::chmod(target.c_str(), 0640);
  // After chmod to 0640 the same target is writable, so this second save replaces it.
  EXPECT_TRUE(SavePeakList(peaks, IdentityCell(), dialog, messages));
  EXPECT_EQ(ReadAll(target), "ATOM Q  1   X= 0  Y= 0  Z= 0 \r\n");
  EXPECT_EQ(modeOf(), 0640u);
}

TEST(SavePeakList, NothingToSaveOpensNoDialog) {
  struct Case {
    const char* name;
    UnitCell cell;
    bool cleared;
    std::string message;
  };
  UnitCell flat = IdentityCell();
  // A zero third row makes the cell matrix singular, so the fractional conversion cannot run.
  flat.CellMatrix[2] = {0, 0, 0};
  const std::vector<Case> cases = {
      {"cleared list", IdentityCell(), true, "You do not have any peaks"},
      {"singular cell", flat, false,
       "The peak list was not saved: cannot convert the peaks to fractional coordinates: the "
       "cell matrix has no inverse"},
  };
  for (const Case& c : cases) {
    PeakList peaks = Peaks({{1, 2, 3}});
    if (c.cleared) ClearPeaks(peaks);
    test::ScriptedCommonDialog dialog;
    // This answer must never be used: in both cases the save stops before any dialog opens.
    dialog.fileAnswers = {"/nonexistent/never.dat"};
    test::RecordingMessageSink messages;
    EXPECT_FALSE(SavePeakList(peaks, c.cell, dialog, messages)) << c.name;
    EXPECT_TRUE(dialog.calls.empty()) << c.name;
    EXPECT_EQ(messages.messages, std::vector<std::string>{c.message}) << c.name;
    // A failed conversion keeps the one peak, while the cleared case counts zero.
    EXPECT_EQ(peaks.count, c.cleared ? 0 : 1) << c.name;
  }
}

// Every call in one stream, in order.
class CallLog : public MessageSink {
 public:
  // All kinds of call go into this one vector, so their relative order can be checked.
  std::vector<std::string> calls;
  void Message(const std::string& text) override { calls.push_back("Message:" + text); }
  bool AskYesNo(const std::string& text) override {
    calls.push_back("AskYesNo:" + text);
    // Answers every question with yes.
    return true;
  }
  void Beep() override { calls.push_back("Beep"); }
  void FatalBox(const std::string& message) override { calls.push_back("FatalBox:" + message); }
  void EndProcess(int code) override { calls.push_back("EndProcess:" + std::to_string(code)); }
};

TEST(FatalErrorTest, ShowsTheBoxThenUnloadsThenEndsTheProcess) {
  CallLog sink;
  // The lambda writes into the same log, placing the unload step between the box and the process
  // end.
  FatalError(sink, "Could not retrieve pixel format!", [&sink] { sink.calls.push_back("unload"); });
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"FatalBox:Could not retrieve pixel format!",
                                                  "unload", "EndProcess:1"}));
  CallLog noOwner;
  // With an empty callback there is no unload step, and only the box and the exit with code 1 are
  // recorded.
  FatalError(noOwner, "x", {});
  EXPECT_EQ(noOwner.calls, (std::vector<std::string>{"FatalBox:x", "EndProcess:1"}));
}

}  // namespace
}  // namespace rvx
