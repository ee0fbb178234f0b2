// The peak list window, the Find peaks question and the peak search's progress window.
#include "PeakWindows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "AuxWindows.h"

namespace rvx {
namespace {

// Builds a read-only cell: it can be selected but not edited. Number cells are right-aligned; text
// such as the nearest atom keeps the default alignment. The table takes ownership of each item
// through setItem.
QTableWidgetItem* Cell(const QString& text, bool number = true) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

}  // namespace

// Sets up an eight-column table with single-row selection. Delete stays disabled until a row is
// selected.
frmPeakList::frmPeakList(PeakListHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(host) {
  setObjectName("frmPeakList");
  setWindowTitle("Peak list");
  table_ = new QTableWidget(0, 8, this);
  table_->setObjectName("PeakTable");
  table_->setHorizontalHeaderLabels({"No.", "x", "y", "z", "Density", QString::fromUtf8("σ"),
                                     "Nearest atom", QString::fromUtf8("Distance (Å)")});
  table_->verticalHeader()->setVisible(false);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  deleteButton_ = new QPushButton("&Delete", this);
  deleteButton_->setObjectName("DeleteButton");
  deleteButton_->setToolTip("Delete the selected peak; the later ones are renumbered");
  deleteButton_->setEnabled(false);
  // Each selection change reports the top row of the first range to the host, or -1 when nothing
  // is selected. The same test enables or disables Delete.
  QObject::connect(table_, &QTableWidget::itemSelectionChanged, this, [this] {
    const QList<QTableWidgetSelectionRange> ranges = table_->selectedRanges();
    const int row = ranges.isEmpty() ? -1 : ranges.first().topRow();
    deleteButton_->setEnabled(row >= 0);
    host_.PeakListSelected(row);
  });
  QObject::connect(deleteButton_, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(deleteButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addLayout(buttons);
  resize(640, 360);
}

void frmPeakList::ShowRows(const std::vector<PeakRow>& rows) {
  // The blocker stops itemSelectionChanged while the table is rebuilt, so clearSelection does not
  // call PeakListSelected. Because of that, Delete has to be disabled by hand at the end.
  const QSignalBlocker quiet(table_);
  table_->clearSelection();
  table_->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const PeakRow& row = rows[static_cast<std::size_t>(r)];
    table_->setItem(r, 0, Cell(QString::number(row.number)));
    // Columns 1 to 3 show the fractional coordinate strings exactly as the row holds them.
    for (int k = 0; k < 3; ++k)
      table_->setItem(r, 1 + k,
                      Cell(QString::fromStdString(row.fractional[static_cast<std::size_t>(k)])));
    // A missing density reads "outside the map", while a missing sigma or distance leaves its cell
    // empty. With 'g' and 4 digits, a density of 1.23456 shows as 1.235.
    table_->setItem(
        r, 4,
        Cell(row.density ? QString::number(*row.density, 'g', 4) : QString("outside the map")));
    table_->setItem(r, 5, Cell(row.sigma ? QString::number(*row.sigma, 'f', 2) : QString()));
    table_->setItem(r, 6, Cell(QString::fromStdString(row.nearestAtom), false));
    table_->setItem(
        r, 7, Cell(row.atomDistance ? QString::number(*row.atomDistance, 'f', 2) : QString()));
  }
  deleteButton_->setEnabled(false);
}

// The Delete key takes the same path as the Delete button. All other keys go to QWidget's handler.
void frmPeakList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete) {
    DeleteSelected();
    return;
  }
  QWidget::keyPressEvent(event);
}

// On close, any selection is cleared silently and the host gets one explicit -1. When nothing was
// selected, the host hears nothing.
void frmPeakList::closeEvent(QCloseEvent* event) {
  if (!table_->selectedRanges().isEmpty()) {
    const QSignalBlocker quiet(table_);
    table_->clearSelection();
    host_.PeakListSelected(-1);
  }
  QWidget::closeEvent(event);
}

// Does nothing without a selection. It only passes the row index to the host; the table's rows
// change only through ShowRows.
void frmPeakList::DeleteSelected() {
  const QList<QTableWidgetSelectionRange> ranges = table_->selectedRanges();
  if (ranges.isEmpty()) return;
  host_.PeakListDelete(ranges.first().topRow());
}

// Shows a modal dialog whose widgets are owned by the stack-held dialog. The request is written
// only on OK, so Cancel returns false and leaves it exactly as it was passed in.
bool QtPeakSearchAsk::Ask(PeakSearchRequest& request, const std::string& mapLevels) {
  QDialog dialog(parent_);
  dialog.setObjectName("PeakSearchDialog");
  dialog.setWindowTitle("Find peaks");
  auto* threshold = new QLineEdit(QString::fromStdString(request.threshold), &dialog);
  threshold->setToolTip("A density, or a multiple of sigma above the mean such as 3s");
  auto* exclude = new QCheckBox("Leave out peaks within 0.7 \u00C5 of an atom", &dialog);
  exclude->setChecked(request.excludeNearAtoms);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* form = new QFormLayout(&dialog);
  form->addRow(new QLabel(QString::fromStdString(mapLevels), &dialog));
  form->addRow("Threshold (density or Ns):", threshold);
  form->addRow(exclude);
  form->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;
  request.threshold = threshold->text().toStdString();
  request.excludeNearAtoms = exclude->isChecked();
  return true;
}

// Opens a tool window with a 0 to 100 bar. The timer starts here so that the first SetFraction can
// measure the time since the last repaint.
frmPeakSearchProgress::frmPeakSearchProgress(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName("frmPeakSearchProgress");
  setWindowTitle("Finding peaks");
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 100);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bar_);
  resize(420, 60);
  sinceRefresh_.start();
}

void frmPeakSearchProgress::Start() {
  show();
  Refresh();
}

// The fraction is clamped to [0, 1], and NaN or infinity shows as 0; for example, 0.427 gives 43.
// The window repaints only when at least 50 ms have passed since the last refresh.
void frmPeakSearchProgress::SetFraction(double fraction) {
  const double shown = std::isfinite(fraction) ? std::fmin(std::fmax(fraction, 0.0), 1.0) : 0.0;
  bar_->setValue(static_cast<int>(std::lround(100.0 * shown)));
  if (sinceRefresh_.elapsed() >= 50) Refresh();
}

// Paints the window at once, then restarts the timer that throttles SetFraction.
void frmPeakSearchProgress::Refresh() {
  PaintAtOnce(*this);
  sinceRefresh_.restart();
}

}  // namespace rvx
