/*
 * Answers a start-up option on the console before QApplication exists, so no display is needed;
 * otherwise installs the fonts and runs the window.
 */
#include <QApplication>
#include <iostream>
#include <string_view>
#include <vector>

#include "app/main_window.hpp"
#include "app/startup_options.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (const auto status = kelvora::answer_startup_option(args, std::cout)) return *status;
  QApplication application(argc, argv);
  kelvora::install_fonts();
  kelvora::MainWindow window;
  window.show();
  return QApplication::exec();
}
