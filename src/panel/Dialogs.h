// The program's only way to talk to the user: the common dialog and the message sink.
// The Qt build implements them with real dialogs; tests use a scripted double.
#pragma once

#include <cstdint>
#include <string>

namespace rvx {

// Open, Save and colour dialogs. Callers set the properties, call a Show function and read the
// result. Each Show returns false when the user cancelled; the properties then keep their values.
class CommonDialog {
 public:
  virtual ~CommonDialog() = default;

  std::string Filter;    // "Description|*.a;*.b|Other|*.*"
  std::string FileName;  // proposed name before, chosen full path after
  std::int32_t Flags = 0;
  std::uint32_t Color = 0;  // 0x00BBGGRR

  virtual bool ShowOpen() = 0;
  virtual bool ShowSave() = 0;
  virtual bool ShowColor() = 0;
};

// Message boxes, the one question, the beep and ending the process.
class MessageSink {
 public:
  virtual ~MessageSink() = default;

  // A modal box with the OK button only. Implementations also write the text to stderr.
  virtual void Message(const std::string& text) = 0;
  // A modal Yes/No question; true for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
  virtual void Beep() = 0;
  // The critical-error box: text "Fatal Error: " + message, title "Fatal Error In " + title.
  virtual void FatalBox(const std::string& message) = 0;
  // End the process at once with the exit code; the double only records it.
  virtual void EndProcess(int code) = 0;
};

}  // namespace rvx
