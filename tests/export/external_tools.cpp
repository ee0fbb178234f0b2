// Shell-outs to POV-Ray and ImageMagick for the export tests.
#include "external_tools.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace rvx::test {

// Appending " 2>&1" sends standard error into the same pipe, so output holds both streams in the
// order the shell wrote them. The pipe is read to its end before pclose, which then waits for the
// command to finish.
CommandResult RunCommand(const std::string& commandLine) {
  CommandResult result;
  FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run: " + commandLine);
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  const int status = pclose(pipe);
  // The shell's exit status when it ended normally; a command ended by a signal gives -1, which no
  // normal exit can give.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool ProgramAvailable(const std::string& name) {
  // command -v exits 0 only when the name resolves; its printed path is thrown away, so only the
  // exit code counts.
  return RunCommand("command -v " + name + " >/dev/null").exitCode == 0;
}

std::optional<std::string> PovrayMissingReason() {
  if (!ProgramAvailable("povray")) return "povray is not installed (Debian package povray)";
  // The scene head includes colors.inc; Debian ships it separately.
  TempDir folder;
  // An 8 by 8 scene whose only content is the colors.inc include; -D turns the display off.
  const CommandResult probe = RunPovray(folder,
                                        "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n"
                                        "#include \"colors.inc\"\n",
                                        "-D +W8 +H8 +Oprobe.png");
  // Only a failed run whose output names colors.inc is reported as that missing include. Any other
  // failure still returns nothing, so the calling test runs and fails with POV-Ray's own output.
  if (probe.exitCode != 0 && probe.output.find("colors.inc") != std::string::npos) {
    return "POV-Ray cannot find colors.inc (Debian package povray-includes)";
  }
  return std::nullopt;
}

CommandResult RunPovray(const TempDir& folder, const std::string& sceneText,
                        const std::string& options) {
  // Each call replaces scene.pov. The options are left unquoted so the shell splits them into
  // separate arguments.
  std::ofstream(folder.file("scene.pov"), std::ios::binary) << sceneText;
  return RunCommand("cd '" + folder.path() + "' && povray +Iscene.pov " + options);
}

std::string PovrayComplaints(const std::string& output) {
  std::istringstream lines(output);
  std::string line;
  std::string complaints;
  // Each qualifying line is kept in order with a newline after it; no such line gives an empty
  // string.
  while (std::getline(lines, line)) {
    // The option summary lists "Warning Stream to console" and the like; those are settings.
    if (line.find("Stream to") != std::string::npos) continue;
    if (line.find("Warning") != std::string::npos || line.find("Error") != std::string::npos) {
      complaints += line + "\n";
    }
  }
  return complaints;
}

}  // namespace rvx::test
