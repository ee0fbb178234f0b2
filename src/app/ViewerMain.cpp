#include "ViewerMain.h"

#include <QApplication>
#include <string>

#include "StartupRequest.h"
#include "frmMain.h"

namespace rvx {

int RunViewer(int argc, char** argv, const char* forcedStereoMode) {
  QApplication application(argc, argv);
  // Qt has taken its own options off argv; the rest is the request, as typed.
  const std::string request = JoinArguments(argc, argv);
  const std::string programFolder = QCoreApplication::applicationDirPath().toStdString();
  frmMain window(forcedStereoMode, programFolder);
  return window.Form_Load(request);
}

}  // namespace rvx
