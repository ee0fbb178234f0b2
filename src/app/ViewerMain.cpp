#include "ViewerMain.h"

#include <QApplication>
#include <cstdio>
#include <string>

#include "RvxError.h"
#include "StartupRequest.h"
#include "frmMain.h"

namespace rvx {

int RunViewer(int argc, char** argv, const char* forcedStereoMode) {
  QApplication application(argc, argv);
  // Qt has taken its own options off argv; the rest is the request, as typed, read once here.
  const StartupRequest request = ParseRequest(JoinArguments(argc, argv));
  const std::string programFolder = QCoreApplication::applicationDirPath().toStdString();
  std::optional<StereoMode> forced;
  try {
    forced = ParseForcedStereoMode(forcedStereoMode);
  } catch (const RvxError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  frmMain window(forced, programFolder);
  return window.Form_Load(request);
}

}  // namespace rvx
