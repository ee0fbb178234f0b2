// The common dialog and the message sink backed by Qt's standard dialogs.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "Dialogs.h"

class QWidget;

namespace rvx {

// Turns "Desc (*.a)|*.a;*.b|All files (*.*)|*.*" into Qt's "Desc (*.a) (*.a *.b);;...".
QString QtFilterFromPairs(const std::string& filter);

class QtCommonDialog : public CommonDialog {
 public:
  explicit QtCommonDialog(QWidget* parent) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }

  bool ShowOpen() override;
  bool ShowSave() override;
  bool ShowColor() override;

 private:
  QWidget* parent_;
};

// Message boxes titled with the program's name; every text also goes to stderr as one line.
class QtMessageSink : public MessageSink {
 public:
  explicit QtMessageSink(QWidget* parent) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }

  void Message(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  void Beep() override;
  void FatalBox(const std::string& message) override;
  void EndProcess(int code) override;

 private:
  QWidget* parent_;
};

// "Fatal Error: " + message in the critical box (the sink adds the title), then the owner's
// unload (may be empty), then the end of the process with exit code 1.
void FatalError(MessageSink& sink, const std::string& message,
                const std::function<void()>& unloadMainWindow);

}  // namespace rvx
