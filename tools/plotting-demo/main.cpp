// Draws one figure with every kind of artist to PNG and SVG, for looking at the output by eye.
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <numbers>
#include <vector>

#include "plotting/figure.hpp"
#include "plotting/text_engine.hpp"

namespace {

using plotting::Json;

// Sets the limits before anything is drawn, since the label angle further down is converted with
// the axes as they stand at that call. Artists are added one after another to the same axes, and
// the legend comes last, after every labelled artist exists.
void draw_demo(plotting::Axes& axes) {
  axes.set_xlim(-10, 50);
  axes.set_ylim(0, 30);
  axes.set_yaxis_right();

  // A step of 1 is exact in a double, so the loop reaches 50 and gives 61 points; a step such as
  // 0.1 would gather rounding errors and could miss the end.
  std::vector<double> xs;
  for (double x = -10; x <= 50; x += 1) xs.push_back(x);
  // The full curve reaches 30 at x of about 34.4 and about 76 at x = 50, so it runs out of the y
  // range and shows how lines are cut at the axes. The 0.25 curve ends near 19 and stays inside.
  // Comparing level with 1.0 is exact because both are the same literal.
  for (const double level : {0.25, 0.5, 0.75, 1.0}) {
    std::vector<double> ys;
    for (const double x : xs) ys.push_back(level * 3.8 * std::exp(0.06 * x));
    axes.plot(xs, ys,
              {{"color", "#1f5fbf"},
               {"linewidth", level == 1.0 ? 2.0 : 0.8},
               {"linestyle", level == 1.0 ? "-" : "-."},
               {"label", level == 1.0 ? "Saturation" : "_hidden"}});
  }
  axes.plot({0, 40}, {25, 2},
            {{"color", "darkviolet"}, {"ls", "--"}, {"lw", 1}, {"label", "Dashed line"}});
  axes.plot({5, 15, 25, 35}, {20, 22, 18, 24},
            {{"color", "darkorange"},
             {"marker", "D"},
             {"markersize", 7},
             {"linestyle", ":"},
             {"label", "Markers $\\Delta T$"}});
  axes.fill({20, 30, 34, 22}, {4, 4, 10, 12},
            {{"facecolor", Json::array({0.2, 0.7, 0.3, 0.3})},
             {"edgecolor", "darkgreen"},
             {"linewidth", 1.5},
             {"linestyle", "--"},
             {"label", "Comfort zone"}});
  axes.add_rectangle({-5, 22}, 8, 5, {{"color", "#ff000040"}, {"label", "Rectangle"}});
  axes.scatter({10, 12, 14}, {8, 9, 10},
               {{"s", 40}, {"color", "crimson"}, {"marker", "o"}, {"label", "Scatter"}});

  // The dashed line falls 23 over 40, about -29.9 degrees in data units, and (20, 13.5) is its
  // midpoint. The axes convert this to the angle seen on screen, as x and y units differ in length
  // there. Change these numbers together with the line's end points.
  const double angle =
      axes.data_angle_to_screen(std::atan2(-23.0, 40.0) * 180 / std::numbers::pi, {20, 13.5});
  axes.text(20, 13.5, "rotated along the line",
            {{"rotation", angle},
             {"rotation_mode", "anchor"},
             {"ha", "center"},
             {"va", "bottom"},
             {"fontsize", 8},
             {"color", "darkviolet"}});
  axes.text(27, 8, "Zone A",
            {{"ha", "center"}, {"va", "center"}, {"backgroundcolor", Json::array({1, 1, 1, 0.6})}});
  // The characters & and < have to be escaped in the SVG, which is XML.
  axes.text(
      40, 27, "round box & <escapes>",
      {{"ha", "right"},
       {"fontsize", 9},
       {"bbox",
        {{"boxstyle", "round,pad=0.3"}, {"facecolor", "lightyellow"}, {"edgecolor", "gray"}}}});
  axes.text(-9, 16.5, "$h = 1.006\\,t + w\\,(2501 + 1.86\\,t)$", {{"fontsize", 8}});
  axes.text(-8, 3, "Bold label, 45°", {{"fontweight", "bold"}, {"rotation", 45}});
  axes.annotate(
      "", {42, 5}, {30, 15}, Json::object(),
      {{"arrowstyle", "wedge"}, {"color", Json::array({1.0, 0.8, 0.1, 0.8})}, {"linewidth", 0}});
  axes.annotate("", {45, 12}, {38, 20}, Json::object(), {{"arrowstyle", "-|>"}, {"color", "k"}});
  axes.annotate("open", {48, 20}, {44, 26}, {{"fontsize", 8}},
                {{"arrowstyle", "->"}, {"color", "b"}});

  axes.set_xlabel("Dry-bulb temperature, °C", {{"fontsize", 9}});
  axes.set_ylabel("Humidity ratio $w, g_w / kg_{da}$", {{"fontsize", 9}});
  axes.set_title("Demo chart: $kJ/kg_{da}$, $m^3/kg$", {{"fontweight", "bold"}});
  axes.spine("top").set("visible", false);
  axes.spine("left").set("visible", false);
  axes.spine("bottom").set("linewidth", 1.0);
  axes.spine("right").set("color", "0.3");
  axes.tick_params("both", {{"direction", "out"}, {"labelsize", 8}});
  axes.legend({{"loc", "upper left"}, {"fontsize", 8}, {"title", "Legend"}});
}

}  // namespace

// Takes the output directory from the first argument, or the current one without it. An exception
// ends the run with status 1, and files saved before it stay on disk.
int main(int argc, char** argv) {
  const std::filesystem::path directory = argc > 1 ? argv[1] : ".";
  try {
    plotting::start_text_support();
    plotting::Figure figure(6, 4, 100);
    figure.set_gid("figure_demo");
    plotting::Axes& axes = figure.add_axes({0.08, 0.12, 0.8, 0.78});
    axes.set_gid("demo_axes");
    draw_demo(axes);
    figure.save(directory / "plotting-demo.png", {{"dpi", 200}});
    figure.save(directory / "plotting-demo-tight.png", {{"dpi", 200}, {"bbox_inches", "tight"}});
    figure.save(directory / "plotting-demo.svg");
    figure.save(directory / "plotting-demo-tight.svg", {{"bbox_inches", "tight"}});
    // Reached only when all four saves have returned without throwing.
    std::printf("Wrote plotting-demo.png, plotting-demo.svg and their tight crops in %s\n",
                directory.string().c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "plotting-demo: %s\n", error.what());
    return 1;
  }
  return 0;
}
