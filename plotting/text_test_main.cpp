// The main of the test programs that lay out or draw text without an application of their own.
#include <gtest/gtest.h>

#include "plotting/text_engine.hpp"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  plotting::start_text_support();
  return RUN_ALL_TESTS();
}
