// The main window: owns the viewer's state, runs start-up, the main loop and tear-down, and
// turns menu, pointer and key events into work.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>

#include "GenerateFields.h"
#include "GlView.h"
#include "PeakWindows.h"
#include "QtDialogs.h"
#include "RenderPass.h"
#include "Scene.h"
#include "StartupRequest.h"
#include "ViewerState.h"
#include "frmControlPanel.h"

class QAction;
class QMenu;
class QTimer;

namespace rvx {

class frmControlPanel;
class frmAbout;
class frmHelp;
class frmProgressBar;

class frmMain : public QMainWindow,
                public GlViewEvents,
                public ControlPanelHost,
                public PeakListHost {
 public:
  // dialogs and messages default to the Qt ones; tests pass scripted doubles.
  // forcedStereoMode: the mode the program forces whatever the command line says, if any.
  frmMain(std::optional<StereoMode> forcedStereoMode, std::string programFolder,
          CommonDialog* dialogs = nullptr, MessageSink* messages = nullptr);
  ~frmMain() override;

  // Start-up: takes the stereo mode of the request (unless the program forces one), loads and
  // extracts the map, creates the OpenGL view, shows the window and runs the application's event
  // loop until the window is unloaded. Returns the exit code.
  int Form_Load(const StartupRequest& request);

  // Start-up without the main loop (for tests): returns false when start-up ended the process.
  bool StartUp(const StartupRequest& request);
  // The same for a command line as typed (see ParseRequest).
  bool StartUp(const std::string& commandLine);
  // The application's event loop as the viewer's main loop, until the application quits. Loops
  // started inside it (a dialog's) are told apart from it: the model does not spin and live
  // levels wait while one runs. Whoever runs the viewer's loop runs it through this.
  void RunMainLoop();

  // Loads the map at path (or, for an empty path, the one chosen in the Open dialog) and extracts
  // it. At start-up a refusal ends the process; later a refusal or a cancelled dialog keeps the
  // current map. Returns whether a new map is in place.
  bool LoadMap(const std::string& path, bool atStartUp);
  void InitViewer();
  void GenerateFields();
  void Form_Paint();
  void Form_Resize();
  void SetView(const std::string& direction);
  // The tear-down; false when the user kept the program open (peaks not saved).
  bool Form_Unload();

  // Menu handlers.
  void mnuFile_Open_ZEZ_map_Click();
  void mnuFile_Save_peak_list_Click();
  void mnuSavePovrayFile_Click();
  void mnuFile_Save_image_Click();
  // Writes the current grid as an orthogonal-cell P1 CCP4 map, for other viewers.
  void mnuFile_Export_CCP4_map_Click();
  void mnuFileExit_Click();
  void mnuEditClearPeaks_Click();
  void mnuViewShow_Control_Panel_Click();
  void mnuViewBackgroundColor_Click();
  // Swaps the eyes of the stereo picture; the choice stays until the program ends. Key "e" too.
  void mnuViewSwapEyes_Click();
  // Centres the map box and zooms so that all of it shows (also the key "f").
  void mnuViewFitMap_Click();
  void mnuHelpHelp_Click();
  void mnuHelpAbout_Click();
  // Peak editing and search beyond picking.
  void mnuEditUndo_Click();
  void mnuEditFindPeaks_Click();
  void mnuEditSnapToMaximum_Click(bool on);
  void mnuViewPeakList_Click();

  // The Find peaks question; tests replace the Qt one.
  void SetPeakSearchAsk(PeakSearchAsk* ask) { peakSearchAsk_ = ask; }
  frmPeakList* peakListWindow() const { return peakList_; }
  bool snapToMaximum() const { return snapToMaximum_; }

  ViewerState& state() { return state_; }
  GlView* view() const { return view_; }
  Scene& scene() { return scene_; }
  CommonDialog& CommonDialog1() { return *dialogs_; }
  MessageSink& messages() { return *messages_; }
  frmControlPanel* controlPanel() const { return panel_; }
  // Shows a short note in the status bar, such as why a pick found nothing; it stays until the
  // next note.
  void ShowStatus(const std::string& text);
  // Triangles of the visible layers, as the About window reports them.
  std::int32_t VisibleTriangleCount() const;

  // GlViewEvents
  void ViewExposed() override;
  void ViewResized() override;
  void ViewMouseDown(int button, int shift, float x, float y) override;
  void ViewMouseUp(int button, int shift, float x, float y) override;
  void ViewMouseMove(int button, int shift, float x, float y) override;
  void ViewKeyDown(int keyCode, int shift) override;
  void ViewKeyPress(int character) override;

  // ControlPanelHost
  void PanelGenerateFields() override { GenerateFields(); }
  void PanelRepaint() override { Form_Paint(); }
  void PanelSetView(const std::string& direction) override { SetView(direction); }
  bool PanelLiveLevels(const std::array<bool, 3>& layers) override;

  // PeakListHost
  void PeakListSelected(int index) override;
  void PeakListDelete(int index) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Keys typed while the window itself, not the view, has the focus drive the view all the same.
  void keyPressEvent(QKeyEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void BuildMenus();
  bool CreateGlView();
  // The mask the view needs now: its size, and the rows that lie on odd screen rows.
  void UpdateMaskRows();
  void SwapEyes();
  void ShowControlPanel();
  // Creates the panel from the current settings without showing it.
  void EnsureControlPanel();
  void ApplyInputResult(int actions);
  // Sets the exit flag and ends the event loop, if one runs.
  void EndMainLoop();
  // A spinning model turns one step at a time from the event loop, through spinTimer_.
  void StartSpinning();
  void SpinTurn();
  void PickAt(float x, float y);
  // Takes the cut flags of an extraction of the layers that were visible, and marks the panel.
  void TakeCutLayers(const std::array<bool, 3>& cut, const IsoLayers& extracted);
  // The usual places of the auxiliary windows, kept on the main window's screen.
  void PlaceProgressWindow();
  // After any change of the peak list: the scene is rebuilt and the peak list window follows.
  void PeaksChanged();
  void RefreshPeakList();
  // The nearest density maximum within reach of a picked point, or the point itself; the status
  // bar says which.
  Vec3 SnapToMaximum(const Vec3& picked);
  // Extracts the visible ones of layers (and the contours, if shown) of the current map into
  // new stores and swaps them into the state once they are complete. What throws leaves the
  // state's stores as they were.
  FieldsCut ExtractAndSwapIn(const IsoLayers& layers, ExtractionProgress& progress);
  // A dialog runs its own event loop inside a handler of the main loop.
  bool DialogLoopRuns() const;

  std::optional<StereoMode> forcedStereoMode_;
  ViewerState state_;
  std::unique_ptr<QtCommonDialog> ownDialogs_;
  std::unique_ptr<QtMessageSink> ownMessages_;
  CommonDialog* dialogs_;
  MessageSink* messages_;

  GlView* view_ = nullptr;
  QWidget* viewContainer_ = nullptr;
  Scene scene_;
  GlWarningLog glWarnings_;
  std::string stereoFallbackMessage_;  // why the view draws in mono, if it must
  QAction* mnuViewSwapEyes_ = nullptr;
  bool unloaded_ = false;
  QTimer* spinTimer_ = nullptr;
  // The event loop level of the main loop: 1 once it runs, 0 when tests turn events by hand.
  int mainLoopLevel_ = 0;

  QPointer<frmControlPanel> panel_;
  QPointer<frmAbout> about_;
  QPointer<frmHelp> help_;
  std::unique_ptr<frmProgressBar> progress_;

  QPointer<frmPeakList> peakList_;
  QAction* snapAction_ = nullptr;
  bool snapToMaximum_ = false;  // kept until the program ends, through new maps
  std::unique_ptr<QtPeakSearchAsk> ownPeakSearchAsk_;
  PeakSearchAsk* peakSearchAsk_ = nullptr;
  PeakSearchRequest lastPeakSearch_;
};

}  // namespace rvx
