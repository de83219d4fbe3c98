// The main of the benchmark programs that lay out or draw text without an application of their
// own.
#include <benchmark/benchmark.h>

#include "plotting/text_engine.hpp"

int main(int argc, char** argv) {
  plotting::start_text_support();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
