// The one exception type that readers and writers throw; caught at the application boundary.
#pragma once

#include <stdexcept>
#include <string>

namespace rvx {

class RvxError : public std::runtime_error {
 public:
  explicit RvxError(const std::string& message) : std::runtime_error(message) {}
};

// A refusal whose text is one of the program's own fixed messages (for example
// "Your input data looks strange, ZEZ > 10000"); at start-up it ends the process.
class InputRefused : public RvxError {
 public:
  using RvxError::RvxError;
};

}  // namespace rvx
