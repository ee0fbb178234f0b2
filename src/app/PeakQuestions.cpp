// The peak list's message boxes and the Save dialog flow of the peak file.
#include "PeakQuestions.h"

#include <string>

#include "PeakList.h"
#include "RvxError.h"
#include "SafeFileWrite.h"

namespace rvx {

void MessagePickDialogue::Beep() { messages_.Beep(); }

bool MessagePickDialogue::AskAddPeak() { return messages_.AskYesNo("Add this peak to pek list?"); }

void MessagePickDialogue::PeakListFull() { messages_.Message("To many new peaks"); }

bool SavePeakList(const PeakList& peaks, const UnitCell& cell, CommonDialog& dialog,
                  MessageSink& messages) {
  if (peaks.count < 1) {
    messages.Message("You do not have any peaks");
    return false;
  }
  std::string text;
  try {
    // Converted before the dialog: a cell that cannot be inverted should not ask for a file.
    text = PeakFileText(peaks, cell);
  } catch (const RvxError& error) {
    messages.Message(std::string("The peak list was not saved: ") + error.what());
    return false;
  }
  dialog.FileName = "newatoms.dat";
  dialog.Filter = "Peak data file (*.dat)|*.dat|All files (*.*)|*.*";
  // A cancelled dialog means "do not save", never "save under the preset name".
  if (!dialog.ShowSave()) return false;
  const std::string path = dialog.FileName;
  try {
    WriteFileAtomically(path, text);
  } catch (const RvxError& error) {
    messages.Message(std::string("The peak list was not saved: ") + error.what());
    return false;
  }
  return true;
}

}  // namespace rvx
