// The main window's peak commands beyond picking: the peak list window, delete and undo, snapping
// picks to the density maximum, and Find peaks.
#include <QAction>
#include <cstdio>

#include "MapStatistics.h"
#include "PeakList.h"
#include "PeakSearch.h"
#include "PeakTable.h"
#include "frmMain.h"

namespace rvx {
namespace {

// Maps with more points than this show a progress window while the peak search runs.
constexpr std::size_t kLargeMapPoints = 8'000'000;

// Prints value with exactly decimals digits after the point, so Fixed(0.456, 2) gives "0.46"; used
// for distances and sigma multiples in status text.
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Four significant digits with trailing zeros dropped, in exponent form for very small or large
// values: 1234.56 gives "1235" and 0.00001 gives "1e-05".
std::string Level(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

}  // namespace

// Called after every change to the peaks; the rows are rebuilt from the peaks and the map only
// while the list window exists, but the marker is hidden either way.
void frmMain::RefreshPeakList() {
  // A list that changed under a selected row shows no marker for it any more.
  state_.display.ShowMarker = false;
  if (peakList_) peakList_->ShowRows(PeakRows(state_.peaks, state_.map));
}

// Shared tail of delete, undo and Find peaks: the scene is invalidated, the list refreshed (which
// also hides the marker) and the window repainted.
void frmMain::PeaksChanged() {
  scene_.Invalidate();
  RefreshPeakList();
  Form_Paint();
}

// The window is created and filled only on the first call; WA_DeleteOnClose lets Qt delete it when
// it is closed. Later calls only show and raise it, since RefreshPeakList keeps its rows current.
void frmMain::mnuViewPeakList_Click() {
  if (!peakList_) {
    peakList_ = new frmPeakList(*this, this);
    peakList_->setAttribute(Qt::WA_DeleteOnClose);
    peakList_->ShowRows(PeakRows(state_.peaks, state_.map));
  }
  peakList_->show();
  peakList_->raise();
}

// An index outside 0..count-1, such as -1 for no selection, hides the marker instead of reading
// past the peak positions.
void frmMain::PeakListSelected(int index) {
  if (unloaded_) return;
  if (index >= 0 && index < state_.peaks.count) {
    state_.marker = state_.peaks.positions[static_cast<std::size_t>(index)];
    state_.display.ShowMarker = true;
  } else {
    state_.display.ShowMarker = false;
  }
  scene_.Invalidate();
  Form_Paint();
}

void frmMain::PeakListDelete(int index) {
  // When DeletePeak reports false nothing is redrawn.
  if (!DeletePeak(state_.peaks, index)) return;
  PeaksChanged();
}

void frmMain::mnuEditUndo_Click() {
  // The status line reports both outcomes, but a repaint happens only when a peak was removed.
  if (!UndoLastPeak(state_.peaks)) {
    ShowStatus("There is no peak to undo.");
    return;
  }
  ShowStatus("The last peak added was removed.");
  PeaksChanged();
}

void frmMain::mnuEditSnapToMaximum_Click(bool on) {
  snapToMaximum_ = on;
  // setChecked is called only when the action shows another state, so a call from the action's own
  // toggle does not set it again.
  if (snapAction_ && snapAction_->isChecked() != on) snapAction_->setChecked(on);
}

// Returns the refined maximum nearest the pick within kSnapDistance and reports its distance with
// two decimals; with no maximum in reach the pick comes back unchanged.
Vec3 frmMain::SnapToMaximum(const Vec3& picked) {
  const std::optional<RefinedMaximum> top = NearestMaximum(state_.map, picked, kSnapDistance);
  if (!top) {
    ShowStatus("No density maximum within 0.7 \u00C5: the pick stays where it was.");
    return picked;
  }
  ShowStatus("Moved to the density maximum " + Fixed(DisplayDistance(top->position, picked), 2) +
             " \u00C5 away.");
  return top->position;
}

void frmMain::mnuEditFindPeaks_Click() {
  const MapStatistics& stats = state_.map.stats;
  // Starting from the last request shows the previous answers in the dialog; the request is saved
  // back only once its threshold parses, so a cancelled or rejected entry keeps the old one.
  PeakSearchRequest request = lastPeakSearch_;
  const std::string levels = "Map mean " + Level(stats.mean) + ", sigma " + Level(stats.rms) +
                             ", maximum " + Level(state_.map.header.maxValue) +
                             ". The default threshold 3s is mean + 3 sigma.";
  if (!peakSearchAsk_->Ask(request, levels)) return;
  // The prompt describes "3s" as mean + 3 sigma, so with mean 0.1 and sigma 0.5 the threshold is
  // 1.6.
  const std::optional<double> threshold = ParseLevelText(request.threshold, stats);
  if (!threshold) {
    messages_->Message("The threshold \"" + request.threshold +
                       "\" is neither a density nor a multiple of sigma such as 3s.");
    return;
  }
  lastPeakSearch_ = request;

  std::unique_ptr<frmPeakSearchProgress> progress;
  // Only maps above kLargeMapPoints get a progress window; the callback tests for it, so smaller
  // maps run without one, and reset closes it before the results are merged.
  if (state_.map.grid.pointCount() > kLargeMapPoints) {
    progress = std::make_unique<frmPeakSearchProgress>(this);
    progress->Start();
  }
  const PeakSearchResult found =
      FindPeaks(state_.map, {*threshold, request.excludeNearAtoms}, [&](double fraction) {
        if (progress) progress->SetFraction(fraction);
      });
  progress.reset();

  std::vector<Vec3> positions;
  positions.reserve(found.peaks.size());
  for (const RefinedMaximum& m : found.peaks) positions.push_back(m.position);
  // Found positions within kPeakMergeDistance of listed peaks are not added again; the result
  // counts added, already listed and left-out peaks for the messages below.
  const FoundPeaksAdded added = AddFoundPeaks(state_.peaks, positions, kPeakMergeDistance);

  const std::optional<double> sigmas = LevelInSigma(stats, *threshold);
  // For example "12 peaks at or above 1.6 (3.00 sigma): 10 added, 2 already in the list."; the
  // sigma part appears only when LevelInSigma gives a value.
  std::string summary = std::to_string(found.peaks.size()) + " peaks at or above " +
                        Level(*threshold) +
                        (sigmas ? " (" + Fixed(*sigmas, 2) + " sigma)" : std::string()) + ": " +
                        std::to_string(added.added) + " added";
  if (added.alreadyListed > 0)
    summary += ", " + std::to_string(added.alreadyListed) + " already in the list";
  if (found.nearAtoms > 0)
    summary += ", " + std::to_string(found.nearAtoms) + " near atoms left out";
  ShowStatus(summary + ".");
  if (added.leftOut > 0) {
    messages_->Message("The peak list holds at most 200 peaks: the " +
                       std::to_string(added.leftOut) + " lowest peaks found were left out.");
  }
  PeaksChanged();
}

}  // namespace rvx
