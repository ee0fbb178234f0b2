// Test doubles for the dialog interfaces: answers are scripted up front, every call is recorded.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "Dialogs.h"

namespace rvx::test {

// A CommonDialog whose Show* calls take the next scripted answer. A file answer is the path to
// choose, or std::nullopt for Cancel; a colour answer likewise. An empty queue cancels.
class ScriptedCommonDialog : public CommonDialog {
 public:
  struct Call {
    std::string kind;      // "Open", "Save" or "Color"
    std::string fileName;  // FileName when the dialog opened
    std::string filter;
    std::int32_t flags = 0;
  };

  std::deque<std::optional<std::string>> fileAnswers;
  std::deque<std::optional<std::uint32_t>> colourAnswers;
  std::vector<Call> calls;

  bool ShowOpen() override { return TakeFile("Open"); }
  bool ShowSave() override { return TakeFile("Save"); }
  bool ShowColor() override {
    Record("Color");
    std::optional<std::uint32_t> answer = Next(colourAnswers);
    if (!answer) return false;
    Color = *answer;
    return true;
  }

 private:
  void Record(const char* kind) { calls.push_back({kind, FileName, Filter, Flags}); }

  bool TakeFile(const char* kind) {
    Record(kind);
    std::optional<std::string> answer = Next(fileAnswers);
    if (!answer) return false;
    FileName = *answer;
    return true;
  }

  template <typename T>
  static std::optional<T> Next(std::deque<std::optional<T>>& queue) {
    if (queue.empty()) return std::nullopt;
    std::optional<T> answer = queue.front();
    queue.pop_front();
    return answer;
  }
};

// A MessageSink that records messages, questions, beeps, fatal boxes and end-of-process codes.
// Questions take the next scripted answer; an empty queue answers No.
class RecordingMessageSink : public MessageSink {
 public:
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::deque<bool> answers;
  int beeps = 0;
  std::vector<std::string> fatalMessages;
  std::vector<int> endCodes;

  void Message(const std::string& text) override { messages.push_back(text); }
  bool AskYesNo(const std::string& text) override {
    questions.push_back(text);
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void Beep() override { ++beeps; }
  void FatalBox(const std::string& message) override { fatalMessages.push_back(message); }
  void EndProcess(int code) override { endCodes.push_back(code); }
};

}  // namespace rvx::test
