#pragma once
// The window under test, for the window's test programs: one application object per program and
// a new window for every test, in a working directory of its own where the snapshot goes.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>

#include "app/main_window.hpp"

namespace kelvora {

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "kelvora_window_test";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);  // kept to the end: the toolkit's statics need it
      install_fonts();
    }
  }

  void SetUp() override {
    ASSERT_TRUE(work_dir_.isValid());
    previous_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(work_dir_.path().toStdString());
    window_ = std::make_unique<MainWindow>();
    window_->show();
  }

  void TearDown() override {
    window_.reset();
    std::filesystem::current_path(previous_dir_);
  }

  // A widget of the window by its object name; a missing one fails the test.
  template <typename Widget>
  Widget* find(const char* name) const {
    auto* widget = window_->findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  void click(const char* button) const {
    QTest::mouseClick(find<QAbstractButton>(button), Qt::LeftButton);
  }

  // A menu entry by its text; a missing one fails the test.
  QAction* menu_action(const QString& text) const {
    for (QAction* action : window_->findChildren<QAction*>()) {
      if (action->text() == text) {
        return action;
      }
    }
    ADD_FAILURE() << "no menu entry " << text.toStdString();
    return nullptr;
  }

  QTemporaryDir work_dir_;
  std::filesystem::path previous_dir_;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace kelvora
