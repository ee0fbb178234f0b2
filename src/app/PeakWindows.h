// The peak list window, the Find peaks question and the peak search's progress window.
#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <string>
#include <vector>

#include "PeakTable.h"

class QProgressBar;
class QPushButton;
class QTableWidget;

namespace rvx {

// What the peak list window asks of the main window.
class PeakListHost {
 public:
  virtual ~PeakListHost() = default;
  // A row was selected (0-based peak index), or none is (-1).
  virtual void PeakListSelected(int index) = 0;
  // The user asked to delete the peak in this row.
  virtual void PeakListDelete(int index) = 0;
};

// Modeless window with one row per peak, in file order: number, fractional x y z as the peak
// file holds them, density and sigma, nearest atom and its distance.
class frmPeakList : public QWidget {
 public:
  frmPeakList(PeakListHost& host, QWidget* parent);

  // Replaces the rows; no row is selected afterwards.
  void ShowRows(const std::vector<PeakRow>& rows);
  QTableWidget* table() const { return table_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // A closed window shows no selected peak any more.
  void closeEvent(QCloseEvent* event) override;

 private:
  void DeleteSelected();

  PeakListHost& host_;
  QTableWidget* table_;
  QPushButton* deleteButton_;
};

// What Find peaks asks for.
struct PeakSearchRequest {
  std::string threshold = "3s";  // a density, or a multiple of sigma above the mean ("3s")
  bool excludeNearAtoms = true;
};

// The Find peaks question; tests script it.
class PeakSearchAsk {
 public:
  virtual ~PeakSearchAsk() = default;
  // Shows request for editing, with a line about the map's mean and sigma; false on Cancel.
  virtual bool Ask(PeakSearchRequest& request, const std::string& mapLevels) = 0;
};

class QtPeakSearchAsk : public PeakSearchAsk {
 public:
  explicit QtPeakSearchAsk(QWidget* parent) : parent_(parent) {}
  bool Ask(PeakSearchRequest& request, const std::string& mapLevels) override;

 private:
  QWidget* parent_;
};

// Shown while a peak search runs over a large map. The search holds the thread, so the window
// paints itself now and then without running the event loop.
class frmPeakSearchProgress : public QWidget {
 public:
  frmPeakSearchProgress(QWidget* parent);
  // Shows the window, painted, before the search starts.
  void Start();
  void SetFraction(double fraction);

 private:
  void Refresh();

  QProgressBar* bar_;
  QElapsedTimer sinceRefresh_;
};

}  // namespace rvx
