// Running the independent programs that read our files back: POV-Ray and ImageMagick.
#pragma once

#include <optional>
#include <string>

#include "TempDir.h"

namespace rvx::test {

struct CommandResult {
  int exitCode = -1;
  std::string output;  // standard output and standard error together
};

// Runs a shell command line and collects what it prints.
CommandResult RunCommand(const std::string& commandLine);

// True when the program is found on the PATH.
bool ProgramAvailable(const std::string& name);

// Why POV-Ray cannot render our scenes here (not installed, or its colors.inc missing), or
// nothing when it can.
std::optional<std::string> PovrayMissingReason();

// Renders sceneText with POV-Ray in folder (the scene is written there as scene.pov, and
// POV-Ray runs with that folder as its working directory, the only place besides /tmp where
// Debian's build lets it write). options follow the input option, e.g. "+Oout.png -D +W320".
CommandResult RunPovray(const TempDir& folder, const std::string& sceneText,
                        const std::string& options);

// The lines of POV-Ray's output that report a warning or an error in the scene.
std::string PovrayComplaints(const std::string& output);

}  // namespace rvx::test
