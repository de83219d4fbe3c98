#pragma once
// The window under test, for the window's test programs: one application object per program and
// a new window for every test, in a working directory of its own where the snapshot goes.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.hpp"

namespace kelvora {

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The window keeps the chosen units in the user's settings: the tests keep theirs apart,
    // in a directory of the program's own, before the first settings are read.
    static QTemporaryDir config_dir;
    qputenv("XDG_CONFIG_HOME", config_dir.path().toUtf8());
    if (QApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "kelvora_window_test";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);  // kept to the end: the toolkit's statics need it
      install_fonts();
    }
  }

  void SetUp() override {
    enter_work_dir();
    settings().clear();  // every window starts as on a first run
    open_window();
  }

  // The settings the window reads at start-up and writes when the units change.
  static QSettings settings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Kelvora", "Kelvora");
  }

  // The user's cache directory, where the snapshot goes when the working directory refuses it.
  std::filesystem::path cache_dir() const { return dir_ / "cache"; }

  void TearDown() override {
    window_.reset();
    std::filesystem::current_path(previous_dir_);
  }

  // For tests that change the machine around the window before it opens: SetUp without the window.
  void enter_work_dir() {
    ASSERT_TRUE(work_dir_.isValid());
    previous_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache_dir().string()));
  }

  void open_window() {
    window_ = std::make_unique<MainWindow>();
    window_->show();
  }

  // A widget of the window by its object name; a missing one fails the test.
  template <typename Widget>
  Widget* find(const char* name) const {
    auto* widget = window_->findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  // A press and its snapshot write, to the end.
  void click(const char* button) const {
    press(button);
    window_->wait_for_snapshot();
  }

  // A press alone: the snapshot may still be on its way.
  void press(const char* button) const {
    QTest::mouseClick(find<QAbstractButton>(button), Qt::LeftButton);
  }

  void set_entry(const char* name, const QString& text) const {
    find<QLineEdit>(name)->setText(text);
  }

  // A menu entry by its text without the mnemonic mark; a missing one fails the test.
  QAction* menu_action(const QString& text) const {
    for (QAction* action : window_->findChildren<QAction*>()) {
      if (QString(action->text()).remove(QLatin1Char('&')) == text) {
        return action;
      }
    }
    ADD_FAILURE() << "no menu entry " << text.toStdString();
    return nullptr;
  }

  // The text of the window's message line.
  QString message() const { return find<QLabel>("output_label")->text(); }

  QAction* save_pdf_action() const { return menu_action("Save As PDF"); }

  QString cell(int row, int column) const {
    return find<QTableView>("tree")->model()->index(row, column).data().toString();
  }

  // The widget that shows the chart, replaced whenever a new chart is drawn.
  QWidget* canvas() const { return find<QWidget>("frame_chart")->layout()->itemAt(0)->widget(); }

  // The names of the files in `directory`, sorted.
  static std::vector<std::string> names_in(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
  }

  QTemporaryDir work_dir_;
  const std::filesystem::path dir_ = work_dir_.path().toStdString();
  std::filesystem::path previous_dir_;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace kelvora
