// Scripted dialogs and messages for main-window tests: answers are queued, calls are recorded.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "Dialogs.h"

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

}  // namespace rvx::test
