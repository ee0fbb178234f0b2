// Entry point shared by the three programs; RVX_FORCED_STEREO is their one difference.
#include "ViewerMain.h"

int main(int argc, char** argv) { return rvx::RunViewer(argc, argv, RVX_FORCED_STEREO); }
