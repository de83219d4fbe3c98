// Prints where the chart library found its presets, then draws one preset to SVG.
#include <iostream>

#include "humigraph/humigraph.hpp"
#include "hygrocalc/hygrocalc.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: chart_consumer OUT.svg\n";
    return 2;
  }
  plotting::start_text_support();
  std::cout << humigraph::PATH_STYLES().string() << '\n';
  humigraph::Humigraph chart = humigraph::Humigraph::create("minimal");
  chart.plot_points_dbt_rh(humigraph::Json::parse(R"({"A": [25, 50]})"));
  chart.save(std::filesystem::path(argv[1]));
  return hygrocalc::isIP() ? 1 : 0;
}
