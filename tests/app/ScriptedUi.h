// The main window under test: scripted dialogs and messages (answers are queued, calls are
// recorded) and a harness that opens the window with them on the test program's QApplication.
#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "StartupRequest.h"
#include "TestApplication.h"
#include "frmMain.h"

namespace rvx::test {

class ScriptedDialog : public CommonDialog {
 public:
  // Each Show* takes the next answer: a path (or colour) to choose, or nothing for Cancel.
  std::deque<std::string> fileAnswers;
  std::deque<long> colourAnswers;  // -1 cancels
  std::vector<std::string> calls;  // "Open|<filter>", "Save|<name>|<filter>", "Color"

  bool ShowOpen() override {
    calls.push_back("Open|" + Filter);
    return Take();
  }
  bool ShowSave() override {
    calls.push_back("Save|" + FileName + "|" + Filter);
    return Take();
  }
  bool ShowColor() override {
    calls.push_back("Color");
    if (colourAnswers.empty()) return false;
    long answer = colourAnswers.front();
    colourAnswers.pop_front();
    if (answer < 0) return false;
    Color = static_cast<std::uint32_t>(answer);
    return true;
  }

 private:
  bool Take() {
    if (fileAnswers.empty()) return false;
    std::string answer = fileAnswers.front();
    fileAnswers.pop_front();
    if (answer.empty()) return false;
    FileName = answer;
    return true;
  }
};

class ScriptedMessages : public MessageSink {
 public:
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::deque<bool> answers;  // Yes when empty
  int beeps = 0;
  std::vector<int> endCodes;

  void Message(const std::string& text) override { messages.push_back(text); }
  bool AskYesNo(const std::string& text) override {
    questions.push_back(text);
    if (answers.empty()) return true;
    bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void Beep() override { ++beeps; }
  void FatalBox(const std::string& message) override {
    messages.push_back("Fatal Error: " + message);
  }
  void EndProcess(int code) override { endCodes.push_back(code); }
};

// A main window with scripted dialogs and messages. `forced` names the stereo mode a program
// forces ("StereoHW", "StereoInterlaced"), or is empty.
struct Harness {
  ScriptedDialog dialogs;
  ScriptedMessages messages;
  std::unique_ptr<frmMain> window;

  explicit Harness(const std::string& forced = "") {
    App();
    window =
        std::make_unique<frmMain>(ParseForcedStereoMode(forced), RVX_BIN_DIR, &dialogs, &messages);
  }
  ~Harness() {
    window->state().peaks.count = 0;  // no save dialog on the way out
    window->Form_Unload();
  }
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  GlView* view() { return window->view(); }
  ViewerState& s() { return window->state(); }
  std::string Status() { return window->statusBar()->currentMessage().toStdString(); }

  // The item of a menu by their captions as shown (with their & and shortcut text), or null.
  QAction* Item(const std::string& menu, const std::string& caption) {
    for (QAction* m : window->menuBar()->actions())
      if (m->text().toStdString() == menu)
        for (QAction* a : m->menu()->actions())
          if (a->text().toStdString() == caption) return a;
    return nullptr;
  }

  // Draws the view again into a picture file through "Save image" and gives its bytes.
  std::string Picture(const std::string& path) {
    dialogs.fileAnswers = {path};
    window->mnuFile_Save_image_Click();
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

}  // namespace rvx::test
