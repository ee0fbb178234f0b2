#include "frmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMoveEvent>
#include <QStatusBar>
#include <QSurfaceFormat>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "AuxWindows.h"
#include "Ccp4Map.h"
#include "GLinicializace.h"
#include "GenerateFields.h"
#include "GlReadback.h"
#include "InputHandling.h"
#include "MarchingSquare.h"
#include "NumberText.h"
#include "PeakList.h"
#include "PeakQuestions.h"
#include "PeakSearch.h"
#include "PeakTable.h"
#include "PickDriver.h"
#include "PngImage.h"
#include "PovrayOutput.h"
#include "ReadAndSaveDensity.h"
#include "RvxError.h"
#include "SaveOpenGLImage.h"
#include "StartupRequest.h"
#include "StatusTexts.h"
#include "SurfaceRequest.h"
#include "TesseraGeneration.h"
#include "TrackballPort.h"
#include "ViewFit.h"
#include "WindowPlacement.h"
#include "frmControlPanel.h"

namespace rvx {
namespace {

// How often a spinning model looks again whether it may turn while something else holds the
// event loop.
constexpr int kSpinWaitMs = 20;

// The ZEZ filter comes first, as it always has; CCP4/MRC maps have a filter of their own.
const char* const kMapFilter =
    "ZEZ map files (*.mt1,*.fou,*.grd)|*.mt1;*.fou;*.grd|All files (*.*)|*.*"
    "|CCP4/MRC maps (*.ccp4,*.map,*.mrc)|*.ccp4;*.map;*.mrc";

QSurfaceFormat ToQtFormat(const SurfaceRequest& request) {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setSwapBehavior(request.doubleBuffer ? QSurfaceFormat::DoubleBuffer
                                              : QSurfaceFormat::SingleBuffer);
  format.setRedBufferSize(request.redBits);
  format.setGreenBufferSize(request.greenBits);
  format.setBlueBufferSize(request.blueBits);
  format.setAlphaBufferSize(request.alphaBits);
  format.setDepthBufferSize(request.depthBits);
  format.setStencilBufferSize(request.stencilBits);
  format.setStereo(request.stereo);
  return format;
}

// Passes an extraction's progress on to the window that shows it and tells the user of a layer
// cut at the triangle budget right then, while the layer's progress is still up.
class ToldProgress final : public ExtractionProgress {
 public:
  ToldProgress(ExtractionProgress& shown, std::function<void(const std::string&)> tell)
      : shown_(shown), tell_(std::move(tell)) {}
  void BeginLayer(int layerNumber) override { shown_.BeginLayer(layerNumber); }
  void SetPercent(float percent) override { shown_.SetPercent(percent); }
  void LayerCut(int layerNumber) override {
    shown_.LayerCut(layerNumber);
    tell_(LayerCutMessage(layerNumber));
  }
  void EndLayer() override { shown_.EndLayer(); }

 private:
  ExtractionProgress& shown_;
  std::function<void(const std::string&)> tell_;
};

// A new OpenGL error code in a message box.
class GlErrorsInBoxes final : public GlErrorReport {
 public:
  explicit GlErrorsInBoxes(MessageSink& messages) : messages_(messages) {}
  void NewGlError(int code) override { messages_.Message(GlErrorWarning(code)); }

 private:
  MessageSink& messages_;
};

// The contour levels cut at the segment budget, level by level.
void TellContourCuts(const FieldsCut& cut, const std::function<void(const std::string&)>& tell) {
  for (int level = 1; level <= 3; ++level)
    if (cut.contourLevels[static_cast<std::size_t>(level - 1)]) tell(SegmentBudgetMessage(level));
}

}  // namespace

frmMain::frmMain(std::optional<StereoMode> forcedStereoMode, std::string programFolder,
                 CommonDialog* dialogs, MessageSink* messages)
    : forcedStereoMode_(forcedStereoMode) {
  state_.programFolder = std::move(programFolder);
  if (!dialogs) {
    ownDialogs_ = std::make_unique<QtCommonDialog>(this);
    dialogs = ownDialogs_.get();
  }
  if (!messages) {
    ownMessages_ = std::make_unique<QtMessageSink>(this);
    messages = ownMessages_.get();
  }
  dialogs_ = dialogs;
  messages_ = messages;
  ownPeakSearchAsk_ = std::make_unique<QtPeakSearchAsk>(this);
  peakSearchAsk_ = ownPeakSearchAsk_.get();
  progress_ = std::make_unique<frmProgressBar>();
  spinTimer_ = new QTimer(this);
  connect(spinTimer_, &QTimer::timeout, this, [this] { SpinTurn(); });
  BuildMenus();
  statusBar()->setSizeGripEnabled(false);
  resize(900, 700);
}

frmMain::~frmMain() {
  if (view_ && view_->MakeCurrent()) scene_.Release();
  if (view_) view_->ReleaseContext();
}

void frmMain::BuildMenus() {
  QMenu* mnuFile = menuBar()->addMenu("&File");
  mnuFile->addAction("&Open ZEZ map", [this] { mnuFile_Open_ZEZ_map_Click(); });
  mnuFile->addAction("&Save peak list", [this] { mnuFile_Save_peak_list_Click(); });
  mnuFile->addAction("Save &POVRAY file", [this] { mnuSavePovrayFile_Click(); });
  mnuFile->addAction("Save &image", [this] { mnuFile_Save_image_Click(); });
  mnuFile->addAction("&Exit", [this] { mnuFileExit_Click(); });
  mnuFile->addSeparator();
  mnuFile->addAction("Export map as &CCP4", [this] { mnuFile_Export_CCP4_map_Click(); });
  QMenu* mnuEdit = menuBar()->addMenu("&Edit");
  mnuEdit->addAction("&Clear Peaks", [this] { mnuEditClearPeaks_Click(); });
  mnuEdit->addSeparator();
  QAction* undo = mnuEdit->addAction("&Undo", [this] { mnuEditUndo_Click(); });
  undo->setShortcut(QKeySequence::Undo);
  undo->setShortcutContext(Qt::ApplicationShortcut);  // also while the 3D view has the focus
  mnuEdit->addAction("&Find peaks...", [this] { mnuEditFindPeaks_Click(); });
  snapAction_ = mnuEdit->addAction("S&nap to maximum");
  snapAction_->setCheckable(true);
  connect(snapAction_, &QAction::toggled, this,
          [this](bool on) { mnuEditSnapToMaximum_Click(on); });
  QMenu* mnuControl = menuBar()->addMenu("&View");
  mnuControl->addAction("&Show Control Panel", [this] { mnuViewShow_Control_Panel_Click(); });
  mnuControl->addAction("&Background Color", [this] { mnuViewBackgroundColor_Click(); });
  mnuControl->addSeparator();
  // The key is shown, not bound: "f" reaches the view like every other key.
  mnuControl->addAction("&Fit map in view\tF", [this] { mnuViewFitMap_Click(); });
  mnuControl->addAction("&Peak list", [this] { mnuViewPeakList_Click(); });
  mnuViewSwapEyes_ = mnuControl->addAction("Swap &Eyes\tE", [this] { mnuViewSwapEyes_Click(); });
  mnuViewSwapEyes_->setCheckable(true);
  QMenu* mnuHelp = menuBar()->addMenu("&Help");
  mnuHelp->addAction("&Help", [this] { mnuHelpHelp_Click(); });
  mnuHelp->addAction("&About", [this] { mnuHelpAbout_Click(); });
}

// ---- start-up and main loop ------------------------------------------------------------------

int frmMain::Form_Load(const StartupRequest& request) {
  if (!StartUp(request)) return 1;
  // The first frame may have ended the run already (see Form_Paint).
  if (state_.exitFlag) return 0;
  RunMainLoop();
  return 0;
}

void frmMain::RunMainLoop() {
  mainLoopLevel_ = QThread::currentThread()->loopLevel() + 1;
  QApplication::exec();
}

bool frmMain::StartUp(const std::string& commandLine) { return StartUp(ParseRequest(commandLine)); }

bool frmMain::StartUp(const StartupRequest& request) {
  state_.stereoMode = ApplyForcedStereoMode(request.stereoMode, forcedStereoMode_);
  if (!LoadMap(request.mapPath, true)) return false;
  InitViewer();
  if (!CreateGlView()) return false;
  SetupDepth();
  SetupLights();
  SetClearColour(0.0f, 0.0f, 0.0f);
  show();
  view_->requestActivate();
  viewContainer_->setFocus();
  Form_Resize();
  // Said once, over the window that shows the mono picture.
  if (!stereoFallbackMessage_.empty()) messages_->Message(stereoFallbackMessage_);
  return true;
}

void frmMain::EndMainLoop() {
  state_.exitFlag = true;
  QCoreApplication::exit(0);  // nothing to end while no loop runs (start-up, tests)
}

void frmMain::StartSpinning() {
  if (state_.view.spin && !spinTimer_->isActive()) spinTimer_->start(0);
}

void frmMain::SpinTurn() {
  // The timer runs only while the model spins, so an idle viewer uses no processor time.
  if (!state_.view.spin) {
    spinTimer_->stop();
    return;
  }
  // The model turns between the main loop's events only, not while a dialog runs its own loop.
  // It waits at a slower beat meanwhile.
  if (DialogLoopRuns()) {
    spinTimer_->start(kSpinWaitMs);
    return;
  }
  if (spinTimer_->interval() != 0) spinTimer_->start(0);
  SpinStep(state_.view);
  Form_Paint();
}

bool frmMain::CreateGlView() {
  const SurfaceRequest request = SurfaceRequestFor(state_.stereoMode);
  view_ = new GlView(*this);
  QSurfaceFormat format = ToQtFormat(request);
  bool created = view_->CreateContext(format);
  if (created && request.stereo) {
    // Without stereo visuals the platform drops double buffering, depth and stencil before it
    // drops stereo. Keep those instead and draw in mono; the user is told once, at start-up.
    const FormatCheck got = CheckFormat(view_->context()->format());
    if (!got.stereo || !got.doubleBuffer || got.depthBits < request.depthBits) {
      delete view_;
      view_ = new GlView(*this);
      format.setStereo(false);
      created = view_->CreateContext(format);
    }
  }
  if (!created) {
    FatalError(*messages_, "Could not retrieve pixel format!", [this] { Form_Unload(); });
    return false;
  }
  const FormatCheck granted = CheckFormat(view_->context()->format());
  const StereoModeInUse inUse =
      ModeForGrantedBuffers(state_.stereoMode, granted.stereo, granted.stencilBits);
  state_.stereoModeInUse = inUse.mode;
  stereoFallbackMessage_ = inUse.message;
  viewContainer_ = QWidget::createWindowContainer(view_, this);
  viewContainer_->setFocusPolicy(Qt::StrongFocus);
  setCentralWidget(viewContainer_);
  return true;
}

bool frmMain::LoadMap(const std::string& mapPath, bool atStartUp) {
  // A refusal at start-up ends the process; later it keeps what is shown.
  auto refuse = [&](const std::string& message) {
    messages_->Message(message);
    if (atStartUp) messages_->EndProcess(1);
    return false;
  };
  std::string path = mapPath;
  if (path.empty()) {
    dialogs_->Filter = kMapFilter;
    if (dialogs_->ShowOpen()) path = dialogs_->FileName;
  }
  if (path.empty()) {
    if (!atStartUp) return false;  // a cancelled Open keeps the current map
    return refuse("No input given !!");
  }
  if (atStartUp) setWindowTitle(QString::fromStdString("Visualized file: " + path));

  const std::optional<MapFormat> format = MapFormatForPath(path);
  if (!format) {
    messages_->Message("Strange file extension !!!");
    return refuse(path.size() >= 3 ? path.substr(path.size() - 3) : path);
  }
  // Everything is built aside and swapped in only when the whole map has been read.
  ZezMap map;
  IsoLayers layers{};
  DisplaySettings display = state_.display;
  try {
    map = ReadMapFile(path, *format);
    SetLayersProperites(map.header.minValue, UpperValueForFormat(map.header, *format), layers,
                        display);
    if (PrepareAtoms(map.atoms, state_.programFolder)) messages_->Message(BondBudgetMessage());
  } catch (const RvxError& error) {
    return refuse(error.what());
  }
  TriangleStore triangles;
  SegmentStore segments;
  FieldsCut cut;
  try {
    PlaceProgressWindow();
    const auto tell = [this](const std::string& text) { messages_->Message(text); };
    ToldProgress progress(*progress_, tell);
    cut = ::rvx::GenerateFields(map, layers, display, state_.cellTables, state_.programFolder,
                                triangles, segments, progress);
    TellContourCuts(cut, tell);
  } catch (const RvxError& error) {
    return refuse(error.what());
  }
  state_.MapFileName = path;
  state_.map = std::move(map);
  state_.layers = layers;
  state_.display = display;
  state_.triangles = std::move(triangles);
  state_.segments = std::move(segments);
  state_.layersCut = cut.layers;
  scene_.Invalidate();
  const std::string note = state_.map.gridNote.empty() ? "" : " (" + state_.map.gridNote + ")";
  setWindowTitle(QString::fromStdString("Visualized file: " + path + note));
  return true;
}

void frmMain::InitViewer() {
  state_.aspect = AspectFactors{};
  ResetView(state_.view);
  state_.exitFlag = false;
  state_.display.ShowAtoms = true;
  state_.display.ShowMarker = false;
  state_.display.ShowCell = false;
  state_.display.PickingMode = PickMode::Surface3D;
  state_.display.GridStyle = SurfaceGrid::Web;
  state_.peaks.count = 0;
  state_.presets = ReadLayerPresets(state_.programFolder);
  scene_.Invalidate();
  RefreshPeakList();
  // A fresh panel, built from the current values.
  if (panel_) {
    panel_->hide();
    delete panel_;
  }
  ShowControlPanel();
}

FieldsCut frmMain::ExtractAndSwapIn(const IsoLayers& layers, ExtractionProgress& progress) {
  // The new surfaces and contours are built aside; what the view draws meanwhile, should a
  // dialog's loop let it, is the whole of the previous extraction.
  TriangleStore triangles;
  triangles.slabScratch = std::move(state_.triangles.slabScratch);  // holds no triangles
  SegmentStore segments;
  const FieldsCut cut = ::rvx::GenerateFields(state_.map, layers, state_.display, state_.cellTables,
                                              state_.programFolder, triangles, segments, progress);
  // A hidden layer was not extracted and keeps its triangles; the contours are replaced only
  // when they were drawn.
  for (std::size_t i = 0; i < 3; ++i)
    if (layers[i].LayerVisible) state_.triangles.layers[i].swap(triangles.layers[i]);
  if (state_.display.ShowContourMap) state_.segments = std::move(segments);
  state_.triangles.slabScratch = std::move(triangles.slabScratch);
  return cut;
}

bool frmMain::DialogLoopRuns() const {
  return QThread::currentThread()->loopLevel() > mainLoopLevel_;
}

void frmMain::GenerateFields() {
  PlaceProgressWindow();
  try {
    const auto tell = [this](const std::string& text) { messages_->Message(text); };
    ToldProgress progress(*progress_, tell);
    const FieldsCut cut = ExtractAndSwapIn(state_.layers, progress);
    TellContourCuts(cut, tell);
    TakeCutLayers(cut.layers, state_.layers);
  } catch (const RvxError& error) {
    messages_->Message(error.what());
  }
  scene_.Invalidate();
}

bool frmMain::PanelLiveLevels(const std::array<bool, 3>& layers) {
  // A dialog's loop inside another handler (a layer's cut message during an extraction) lets
  // the panel's timer through; the move waits until that handler is done.
  if (DialogLoopRuns()) return false;
  IsoLayers only = state_.layers;
  for (std::size_t i = 0; i < 3; ++i) only[i].LayerVisible = only[i].LayerVisible && layers[i];
  // Quick enough to need no progress window, which would flash at every step. A cut is told in
  // the status bar: a message box at every move of a scroll bar would stop the drag.
  SilentProgress quiet;
  const auto status = [this](const std::string& text) {
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    ShowStatus(line);
  };
  ToldProgress progress(quiet, status);
  try {
    const FieldsCut cut = ExtractAndSwapIn(only, progress);
    TellContourCuts(cut, status);
    TakeCutLayers(cut.layers, only);
  } catch (const RvxError& error) {
    messages_->Message(error.what());
  }
  scene_.Invalidate();
  Form_Paint();
  return true;
}

void frmMain::TakeCutLayers(const std::array<bool, 3>& cut, const IsoLayers& extracted) {
  // A hidden layer was not extracted: its stored surface, and its mark, stay as they were.
  for (std::size_t i = 0; i < 3; ++i) {
    if (extracted[i].LayerVisible) state_.layersCut[i] = cut[i];
  }
  if (panel_) panel_->MarkCutLayers(state_.layersCut);
}

void frmMain::PlaceProgressWindow() {
  // Over the middle of the view, below the menu bar; centred on the screen before the main
  // window is shown.
  const QRect area = AvailableAreaFor(isVisible() ? this : nullptr);
  const QSize size = FrameSizeOf(progress_.get(), isVisible() ? this : nullptr);
  QPoint wanted = area.center() - QPoint(size.width() / 2, size.height() / 2);
  if (isVisible()) {
    const QWidget* middle = centralWidget() ? centralWidget() : this;
    const QPoint centre = middle->mapToGlobal(middle->rect().center());
    const int belowMenus = menuBar()->mapToGlobal(QPoint(0, menuBar()->height())).y() + 8;
    wanted =
        QPoint(centre.x() - size.width() / 2, std::max(belowMenus, centre.y() - size.height() / 2));
  }
  progress_->move(ClampToArea(wanted, size, area));
}

// ---- drawing ---------------------------------------------------------------------------------

void frmMain::Form_Paint() {
  if (!view_ || !view_->context() || !view_->isExposed()) return;
  if (!view_->MakeCurrent()) return;
  SceneInputs inputs{state_.map,      state_.layers, state_.display, state_.triangles,
                     state_.segments, state_.peaks,  state_.marker,  state_.stereoModeInUse};
  UpdateMaskRows();
  GlErrorsInBoxes errors(*messages_);
  RenderFrame(
      state_.stereoModeInUse, state_.aspect, state_.view, scene_, inputs, errors, glWarnings_,
      [this] { view_->SwapBuffers(); }, &state_.mask, state_.swapEyes);
  // For the program tests: once the X server has the frame, say which one it was (size and
  // screen row of the top edge), so that a test reads the window only after that.
  static const bool frameLog = qEnvironmentVariableIsSet("RVX_FRAME_LOG");
  if (frameLog) {
    QGuiApplication::sync();
    std::fprintf(stderr, "frame %d %d %d\n", view_->pixelWidth(), view_->pixelHeight(),
                 view_->screenTopRow());
    std::fflush(stderr);
  }
  // For the start-up benchmark: end once the first frame is on the screen.
  static const bool exitAfterFirstFrame = qEnvironmentVariableIsSet("RVX_EXIT_AFTER_FIRST_FRAME");
  if (exitAfterFirstFrame) {
    glFinish();
    EndMainLoop();
  }
}

void frmMain::Form_Resize() {
  if (!view_ || !view_->context()) return;
  if (!view_->MakeCurrent()) return;
  UpdateMaskRows();
  state_.aspect =
      ResizeView(view_->pixelWidth(), view_->pixelHeight(), state_.stereoModeInUse, &state_.mask);
  Form_Paint();
}

void frmMain::UpdateMaskRows() {
  if (!view_) return;
  const int height = view_->pixelHeight();
  WantInterlaceMask(state_.mask, view_->pixelWidth(), height,
                    OddScreenRowsFirstRow(view_->screenTopRow(), height));
}

void frmMain::ViewExposed() {
  // A window shown again may have been given new buffers.
  InvalidateInterlaceMask(state_.mask);
  Form_Paint();
}

void frmMain::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // A move by an odd number of rows puts the other eye on each screen row.
  if (state_.stereoModeInUse != StereoMode::StereoInterlaced || !view_) return;
  const int before = state_.mask.firstRow;
  UpdateMaskRows();
  if (state_.mask.firstRow != before) Form_Paint();
}

// ---- pointer and keys ------------------------------------------------------------------------

void frmMain::ViewMouseDown(int button, int shift, float x, float y) {
  if (viewContainer_) viewContainer_->setFocus();
  const int actions = HandleMouseDown(state_.view, button, shift, x, y);
  if (actions & kActionPick) PickAt(x, y);
  ApplyInputResult(actions & ~kActionPick);
}

void frmMain::ViewMouseUp(int button, int, float, float) {
  ApplyInputResult(HandleMouseUp(state_.view, button));
}

void frmMain::ViewMouseMove(int, int, float x, float y) {
  if (!view_) return;
  ApplyInputResult(HandleMouseMove(state_.view, x, y, view_->pixelWidth(), view_->pixelHeight()));
}

void frmMain::ViewKeyDown(int keyCode, int) {
  ApplyInputResult(HandleKeyDown(state_.view, keyCode));
}

void frmMain::ViewKeyPress(int character) {
  if (character == 'e') SwapEyes();
  ApplyInputResult(HandleKeyPress(state_.view, state_.display, state_.map.header, character));
}

void frmMain::ApplyInputResult(int actions) {
  StartSpinning();
  if (actions & kActionShowControlPanel) ShowControlPanel();
  if (actions & kActionUpdateLayerBox) {
    EnsureControlPanel();
    panel_->SetContourLayerText(state_.display.ContourLayer);
  }
  if (actions & kActionGenerateFields) GenerateFields();
  if (actions & kActionFitView) {
    mnuViewFitMap_Click();
    actions &= ~kActionRepaint;  // the fit has repainted
  }
  if (actions & kActionUnload) {
    close();
    return;
  }
  if (actions & kActionRepaint) Form_Paint();
}
void frmMain::ViewResized() { Form_Resize(); }

void frmMain::SetView(const std::string& direction) {
  ::rvx::SetView(state_.view, direction);
  Form_Paint();
}

void frmMain::ShowStatus(const std::string& text) {
  statusBar()->showMessage(QString::fromStdString(text));
}

std::int32_t frmMain::VisibleTriangleCount() const {
  std::int32_t total = 0;
  for (int layer = 1; layer <= 3; ++layer)
    if (state_.layers[static_cast<std::size_t>(layer - 1)].LayerVisible)
      total += state_.triangles.TriangleCount(layer);
  return total;
}

// ---- tear-down -------------------------------------------------------------------------------

void frmMain::keyPressEvent(QKeyEvent* event) {
  if (view_ && !unloaded_) ForwardKey(*event, *this);
}

void frmMain::closeEvent(QCloseEvent* event) {
  if (unloaded_ || Form_Unload()) {
    event->accept();
  } else {
    event->ignore();
  }
}

bool frmMain::Form_Unload() {
  if (unloaded_) return true;
  state_.view.spin = false;
  if (state_.peaks.count >= 1) {
    // Closing with picked peaks asks where to save them; cancelling keeps the program open.
    if (!SavePeakList(state_.peaks, state_.map.cell, *dialogs_, *messages_)) return false;
  }
  EndMainLoop();
  unloaded_ = true;
  if (view_ && view_->MakeCurrent()) scene_.Release();
  if (view_) view_->ReleaseContext();
  if (panel_) panel_->close();
  if (help_) help_->close();
  if (about_) about_->close();
  if (peakList_) peakList_->close();
  progress_->hide();
  return true;
}

// ---- menus -----------------------------------------------------------------------------------

void frmMain::mnuFile_Open_ZEZ_map_Click() {
  // A new map starts with an empty peak list, so picked peaks are saved first, as on closing;
  // cancelling that keeps the map and its peaks.
  if (state_.peaks.count >= 1 &&
      !SavePeakList(state_.peaks, state_.map.cell, *dialogs_, *messages_)) {
    return;
  }
  if (!LoadMap("", false)) return;
  InitViewer();
  Form_Resize();
  Form_Paint();
}

void frmMain::mnuFile_Save_peak_list_Click() {
  if (state_.peaks.count < 1) {
    messages_->Message("You do not have any peaks");
    return;
  }
  SavePeakList(state_.peaks, state_.map.cell, *dialogs_, *messages_);
}

void frmMain::mnuSavePovrayFile_Click() {
  dialogs_->FileName = kDefaultPovFileName;
  dialogs_->Filter = "POVRAY files (*.pov)|*.pov|All files (*.*)|*.*";
  if (!dialogs_->ShowSave()) return;
  if (!view_ || !view_->MakeCurrent()) return;
  try {
    const Matrix16 modelView = ReadModelViewMatrix(state_.view);
    WritePovScene(dialogs_->FileName, state_.programFolder,
                  PovSceneSource{state_.MapFileName, state_.map, state_.layers, state_.display,
                                 state_.triangles, state_.segments, modelView});
  } catch (const RvxError& error) {
    messages_->Message(error.what());
  }
}

void frmMain::mnuFile_Save_image_Click() {
  const int width = view_ ? view_->pixelWidth() : 0;
  const int height = view_ ? view_->pixelHeight() : 0;
  dialogs_->FileName = kDefaultTgaFileName;
  dialogs_->Filter = std::string("TGA pictures (*.tga)|*.tga|") + kPngFilter;
  if (!dialogs_->ShowSave()) return;
  if (!view_ || !view_->MakeCurrent()) return;
  // What a swap leaves in the back buffer is undefined, so the frame is drawn again, not shown,
  // and read from there.
  SceneInputs inputs{state_.map,      state_.layers, state_.display, state_.triangles,
                     state_.segments, state_.peaks,  state_.marker,  state_.stereoModeInUse};
  // The dialog was over the view; the picture is made with a mask drawn afresh.
  UpdateMaskRows();
  InvalidateInterlaceMask(state_.mask);
  GlErrorsInBoxes errors(*messages_);
  RenderFrame(state_.stereoModeInUse, state_.aspect, state_.view, scene_, inputs, errors,
              glWarnings_, {}, &state_.mask, state_.swapEyes);
  glReadBuffer(GL_BACK);
  try {
    if (IsPngPath(dialogs_->FileName)) {
      WritePngImage(dialogs_->FileName, width, height, ReadFramePixels(width, height));
    } else {
      WriteTgaImage(dialogs_->FileName, width, height, ReadFramePixels(width, height));
    }
  } catch (const RvxError& error) {
    messages_->Message(error.what());
  }
}

void frmMain::mnuFile_Export_CCP4_map_Click() {
  dialogs_->FileName = "Rvx_map.ccp4";
  dialogs_->Filter = "CCP4 maps (*.ccp4)|*.ccp4|All files (*.*)|*.*";
  if (!dialogs_->ShowSave()) return;
  try {
    WriteCcp4Map(dialogs_->FileName, state_.map);
  } catch (const RvxError& error) {
    messages_->Message(error.what());
  }
}

void frmMain::mnuFileExit_Click() { close(); }

void frmMain::mnuEditClearPeaks_Click() {
  ClearPeaks(state_.peaks);
  scene_.Invalidate();
  RefreshPeakList();
  Form_Paint();
}

void frmMain::mnuViewShow_Control_Panel_Click() { ShowControlPanel(); }

void frmMain::mnuViewBackgroundColor_Click() {
  dialogs_->Flags = 1;
  if (!dialogs_->ShowColor()) return;
  const std::uint32_t c = dialogs_->Color;
  state_.clearColour[0] = static_cast<float>(c & 255u) / 255.0f;
  state_.clearColour[1] = static_cast<float>((c >> 8) & 255u) / 255.0f;
  state_.clearColour[2] = static_cast<float>((c >> 16) & 255u) / 255.0f;
  if (view_ && view_->MakeCurrent())
    SetClearColour(state_.clearColour[0], state_.clearColour[1], state_.clearColour[2]);
  scene_.Invalidate();
  InvalidateInterlaceMask(state_.mask);
  Form_Paint();
}

void frmMain::mnuViewSwapEyes_Click() {
  SwapEyes();
  Form_Paint();
}

void frmMain::SwapEyes() {
  state_.swapEyes = !state_.swapEyes;
  mnuViewSwapEyes_->setChecked(state_.swapEyes);
}

void frmMain::mnuViewFitMap_Click() {
  FitMapInView(state_.view, state_.map.header, state_.aspect, state_.stereoModeInUse);
  Form_Paint();
}

void frmMain::mnuHelpHelp_Click() {
  if (!help_) {
    help_ = new frmHelp(this, state_.programFolder);
    help_->setAttribute(Qt::WA_DeleteOnClose);
    PlaceOnScreen(help_, frameGeometry().topLeft() + QPoint(40, 40), this);
  }
  help_->show();
  help_->raise();
}

void frmMain::mnuHelpAbout_Click() {
  if (!about_) {
    std::string driver;
    if (view_ && view_->MakeCurrent())
      driver = GetGLString(GL_VENDOR) + " " + GetGLString(GL_VERSION);
    about_ = new frmAbout(this, driver, StereoModeName(state_.stereoModeInUse),
                          VisibleTriangleCount(), state_.map.stats);
    about_->setAttribute(Qt::WA_DeleteOnClose);  // reopening computes the values afresh
    const QSize size = FrameSizeOf(about_, this);
    PlaceOnScreen(about_, frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2),
                  this);
  }
  about_->show();
  about_->raise();
}

void frmMain::ShowControlPanel() {
  EnsureControlPanel();
  panel_->show();
  panel_->raise();
}

void frmMain::EnsureControlPanel() {
  if (!panel_) {
    panel_ = new frmControlPanel(*this,
                                 ControlPanelState{state_.layers, state_.display, state_.map.header,
                                                   state_.presets, &state_.map.stats},
                                 *messages_, this);
    panel_->setAttribute(Qt::WA_DeleteOnClose);  // closing unloads it; the settings stay
    panel_->MarkCutLayers(state_.layersCut);
    // Beside the view, not over it, as far as the screen allows: every control stays on it.
    PlaceOnScreen(panel_, frameGeometry().topRight() + QPoint(8, 0), this);
  }
}

void frmMain::PickAt(float x, float y) {
  if (!view_ || !view_->MakeCurrent()) return;
  const PickScene scene{state_.map.header, state_.triangles, state_.layers, state_.view,
                        state_.aspect};
  // The snap says in the status bar where it moved the point; the pick's own note comes after.
  std::string snapNote;
  std::function<Vec3(const Vec3&)> snap;
  if (snapToMaximum_) {
    snap = [this, &snapNote](const Vec3& p) {
      const Vec3 snapped = SnapToMaximum(p);
      snapNote = statusBar()->currentMessage().toStdString();
      return snapped;
    };
  }
  MessagePickDialogue dialogue(*messages_);
  const PickReport report = ::rvx::PickAt(
      x, y, scene, state_.display, state_.marker, state_.peaks, scene_, dialogue,
      [this] { Form_Paint(); }, snap);
  if (const std::string message = PickMissMessage(report.miss); !message.empty())
    messages_->Message(message);
  if (report.outcome != PickOutcome::NothingFound) RefreshPeakList();
  const std::string text = PickStatusText(report, state_.peaks, state_.map.cell);
  ShowStatus(snapNote.empty() ? text : snapNote + " " + text);
}

}  // namespace rvx
