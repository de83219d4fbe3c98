#include <QApplication>

#include "app/main_window.hpp"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  kelvora::install_fonts();
  kelvora::MainWindow window;
  window.show();
  return QApplication::exec();
}
