// The one QApplication of a widget test program, made on first use and kept to the end.
#pragma once

#include <QApplication>

namespace rvx::test {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "Rhovista";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

}  // namespace rvx::test
