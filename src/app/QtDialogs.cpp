/*
 * Shows the program's file, colour and message dialogs through Qt's standard dialogs. The file
 * dialogs turn the pipe-separated filter pairs into Qt's filter syntax. The colour dialog converts
 * between a packed red-low colour value and QColor. Every message is echoed to stderr as one line
 * before its box is shown. FatalError calls the sink in a fixed order: the critical box, then the
 * caller's unload, then EndProcess with code 1, which returns no more.
 */
#include "QtDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace rvx {
namespace {

// Every box takes the application's name as its title, so messages need no title of their own.
QString Title() { return QCoreApplication::applicationName(); }

// Line breaks become blanks so that each message is exactly one stderr line; the flush puts it out
// before a modal box blocks the thread.
void ToStderr(const std::string& text) {
  std::string line = text;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace

QString QtFilterFromPairs(const std::string& filter) {
  const QStringList items = QString::fromStdString(filter).split('|');
  QStringList out;
  // Items come in description/pattern pairs; the test i + 1 < size drops a trailing description
  // without patterns. "ZEZ (*.mt1)|*.mt1;*.fou" becomes "ZEZ (*.mt1) (*.mt1 *.fou)".
  for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
    QString patterns = items[i + 1];
    patterns.replace(';', ' ');
    out << items[i] + " (" + patterns + ")";
  }
  // Qt separates whole filters with ";;" and patterns within one filter with blanks.
  return out.join(";;");
}

bool QtCommonDialog::ShowOpen() {
  // FileName serves as the starting file; an empty answer means Cancel, and FileName then stays as
  // it was.
  QString chosen = QFileDialog::getOpenFileName(
      parent_, QString(), QString::fromStdString(FileName), QtFilterFromPairs(Filter));
  if (chosen.isEmpty()) return false;
  FileName = chosen.toStdString();
  return true;
}

bool QtCommonDialog::ShowSave() {
  QString chosen = QFileDialog::getSaveFileName(
      parent_, QString(), QString::fromStdString(FileName), QtFilterFromPairs(Filter));
  if (chosen.isEmpty()) return false;
  FileName = chosen.toStdString();
  return true;
}

bool QtCommonDialog::ShowColor() {
  // Bit 1 of Flags means start from Color, which holds red in the low byte: 0x00FF8000 starts at
  // red 0x00, green 0x80, blue 0xFF.
  QColor start = (Flags & 1)
                     ? QColor(static_cast<int>(Color & 0xFF), static_cast<int>((Color >> 8) & 0xFF),
                              static_cast<int>((Color >> 16) & 0xFF))
                     : QColor(Qt::white);
  QColor chosen = QColorDialog::getColor(start, parent_);
  // QColorDialog returns an invalid colour on Cancel; Color is then left unchanged.
  if (!chosen.isValid()) return false;
  Color = static_cast<std::uint32_t>(chosen.red()) |
          (static_cast<std::uint32_t>(chosen.green()) << 8) |
          (static_cast<std::uint32_t>(chosen.blue()) << 16);
  return true;
}

void QtMessageSink::Message(const std::string& text) {
  ToStderr(text);
  QMessageBox::information(parent_, Title(), QString::fromStdString(text), QMessageBox::Ok);
}

bool QtMessageSink::AskYesNo(const std::string& text) {
  ToStderr(text);
  return QMessageBox::question(parent_, Title(), QString::fromStdString(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtMessageSink::Beep() { QApplication::beep(); }

void QtMessageSink::FatalBox(const std::string& message) {
  const std::string text = "Fatal Error: " + message;
  ToStderr(text);
  QMessageBox::critical(parent_, "Fatal Error In " + Title(), QString::fromStdString(text),
                        QMessageBox::Ok);
}

void QtMessageSink::EndProcess(int code) {
  std::fflush(stdout);
  // std::_Exit runs no destructors or atexit handlers and does not flush stdio, so both streams
  // are flushed by hand first.
  std::fflush(stderr);
  // Ends at once, as a refusal must: no window is shown again and nothing more is written.
  std::_Exit(code);
}

void FatalError(MessageSink& sink, const std::string& message,
                const std::function<void()>& unloadMainWindow) {
  // The box comes first while the main window still exists as its parent; unloading follows, and
  // the exit comes last.
  sink.FatalBox(message);
  if (unloadMainWindow) unloadMainWindow();
  sink.EndProcess(1);
}

}  // namespace rvx
