// A program without a Qt application of its own: text works once it started text support.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <string>

#include "plotting/figure.hpp"
#include "plotting/text_engine.hpp"

namespace plotting {
namespace {

// Has to run in a process where nothing has started text support yet, because the first half
// expects drawing to fail. Setting the title already works without it; the error comes from
// drawing and must name the call that helps.
TEST(TextSupport, DrawingTextNeedsItStartedAndThenWorksWithoutADisplay) {
  Figure figure(2, 1);
  figure.add_axes().set_title("Dry bulb");
  try {
    figure.to_svg();
    ADD_FAILURE() << "text was drawn without an application";
  } catch (const FontError& error) {
    EXPECT_NE(std::string(error.what()).find("plotting::start_text_support()"), std::string::npos)
        << error.what();
  }
  EXPECT_EQ(QCoreApplication::instance(), nullptr) << "no application made on the way";

  const TextEngine& engine = start_text_support();
  EXPECT_EQ(&engine, &program_text_engine());
  EXPECT_NE(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
  // The figure whose drawing failed is used again, so the failure must leave it intact.
  EXPECT_NE(figure.to_svg().find("Dry bulb"), std::string::npos);
  EXPECT_EQ(&start_text_support(), &engine) << "a second start changes nothing";
}

}  // namespace
}  // namespace plotting
