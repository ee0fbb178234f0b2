// A message sink that records every call in order instead of showing anything.
#pragma once

#include <string>
#include <vector>

#include "Dialogs.h"

namespace rvx::test {

class RecordingSink : public MessageSink {
 public:
  std::vector<std::string> calls;  // "Message:<text>", "FatalBox:<text>", "EndProcess:<code>"
  bool answer = true;

  void Message(const std::string& text) override { calls.push_back("Message:" + text); }
  bool AskYesNo(const std::string& text) override {
    calls.push_back("AskYesNo:" + text);
    return answer;
  }
  void Beep() override { calls.push_back("Beep"); }
  void FatalBox(const std::string& message) override { calls.push_back("FatalBox:" + message); }
  void EndProcess(int code) override { calls.push_back("EndProcess:" + std::to_string(code)); }
};

}  // namespace rvx::test
