// What the user is asked and told about the peak list: the pick's question and the save flow
// with its Save dialog.
#pragma once

#include "CellGeometry.h"
#include "Dialogs.h"
#include "MapModel.h"
#include "PickDriver.h"

namespace rvx {

// A pick's dialogue in message boxes: the beep, "Add this peak to pek list?" and, when the list
// is full, "To many new peaks".
class MessagePickDialogue final : public PickDialogue {
 public:
  explicit MessagePickDialogue(MessageSink& messages) : messages_(messages) {}
  void Beep() override;
  bool AskAddPeak() override;
  void PeakListFull() override;

 private:
  MessageSink& messages_;
};

// "Save peak list" and the save before closing: asks for the file in the Save dialog and writes
// it. An empty list, a cancelled dialog or a failed write leaves the list as it is and writes
// nothing; failures are reported through messages. Returns whether the peaks were saved.
bool SavePeakList(const PeakList& peaks, const UnitCell& cell, CommonDialog& dialog,
                  MessageSink& messages);

}  // namespace rvx
