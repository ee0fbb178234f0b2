// Records what a frame reports, in order, as the message boxes the main window would show.
#pragma once

#include <string>
#include <vector>

#include "RenderPass.h"

namespace rvx::test {

class RecordingSink : public GlErrorReport {
 public:
  std::vector<std::string> calls;  // "Message:<text>"

  void NewGlError(int code) override { calls.push_back("Message:" + GlErrorWarning(code)); }
};

}  // namespace rvx::test
