#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plotting/artists.hpp"

namespace plotting {

// Position of an axes in figure fractions.
struct AxesRect {
  double left = 0.125;
  double bottom = 0.11;
  double width = 0.775;
  double height = 0.77;
};

// A plotting area: limits, axes decorations and the artists drawn in it.
class Axes {
 public:
  // An axes of a figure at a position in figure fractions (made by Figure::add_axes).
  Axes(Figure& figure, AxesRect rect);
  ~Axes();
  Axes(const Axes&) = delete;
  Axes& operator=(const Axes&) = delete;

  // The figure holding this axes.
  Figure& figure() const { return figure_; }
  // The text id of the axes' group in SVG.
  const std::string& gid() const { return gid_; }
  // Sets the text id.
  void set_gid(std::string gid) { gid_ = std::move(gid); }
  // Position in figure fractions.
  const AxesRect& rect() const { return rect_; }
  // Moves the axes.
  void set_rect(AxesRect rect) { rect_ = rect; }
  // The patch filling the axes box below everything else (white by default).
  Patch& background() { return *background_; }

  // Sets the horizontal limits (either order); throws std::invalid_argument for equal or
  // non-finite limits.
  void set_xlim(double left, double right);
  // Sets the vertical limits, as set_xlim.
  void set_ylim(double bottom, double top);
  // The horizontal limits (left, right).
  std::pair<double, double> xlim() const { return xlim_; }
  // The vertical limits (bottom, top).
  std::pair<double, double> ylim() const { return ylim_; }

  // The horizontal axis: ticks, tick labels, label.
  Axis& xaxis() { return *xaxis_; }
  // The vertical axis: ticks, tick labels, label.
  Axis& yaxis() { return *yaxis_; }
  const Axis& xaxis() const { return *xaxis_; }
  const Axis& yaxis() const { return *yaxis_; }
  // Fixes the x ticks, with optional labels and text options for the labels.
  void set_xticks(std::vector<double> positions, std::vector<std::string> labels = {},
                  const Json& label_options = Json::object());
  // Fixes the y ticks, as set_xticks.
  void set_yticks(std::vector<double> positions, std::vector<std::string> labels = {},
                  const Json& label_options = Json::object());
  // Applies tick parameters to "x", "y" or "both" axes.
  void tick_params(std::string_view which, const Json& options);
  // Puts the y ticks, tick labels and label on the right.
  void set_yaxis_right() { yaxis_->set_side(Axis::Side::High); }
  // Sets the x axis label.
  Text& set_xlabel(std::string text, const Json& options = Json::object());
  // Sets the y axis label.
  Text& set_ylabel(std::string text, const Json& options = Json::object());
  // Sets the title above the axes box (12 pt by default).
  Text& set_title(std::string text, const Json& options = Json::object());
  // The title text (empty until set).
  Text& title() { return *title_; }
  const Text& title() const { return *title_; }
  // A spine by name: "left", "right", "bottom" or "top"; throws OptionError otherwise.
  Spine& spine(std::string_view name);

  // Draws a polyline through (xs[i], ys[i]) with line options.
  std::shared_ptr<Line> plot(std::vector<double> xs, std::vector<double> ys,
                             const Json& options = Json::object());
  // Draws one mark per point with scatter options.
  std::shared_ptr<Scatter> scatter(const std::vector<double>& xs, const std::vector<double>& ys,
                                   const Json& options = Json::object());
  // Fills the closed outline through the points with patch options.
  std::shared_ptr<Patch> fill(const std::vector<double>& xs, const std::vector<double>& ys,
                              const Json& options = Json::object());
  // Adds a polygon given by its corners with patch options.
  std::shared_ptr<Patch> add_polygon(std::vector<Point> corners,
                                     const Json& options = Json::object());
  // Adds a rectangle from a corner with width and height (data units) with patch options.
  std::shared_ptr<Patch> add_rectangle(Point corner, double width, double height,
                                       const Json& options = Json::object());
  // Writes a text at a data point with text options.
  std::shared_ptr<Text> text(double x, double y, std::string text,
                             const Json& options = Json::object());
  // Writes a text at a point in the given coordinates.
  std::shared_ptr<Text> text(Point position, Coords coords, std::string text,
                             const Json& options = Json::object());
  // Annotates the data point xy with a text at xytext and an arrow from xytext to xy.
  std::shared_ptr<Annotation> annotate(std::string text, Point xy, Point xytext,
                                       const Json& text_options = Json::object(),
                                       const Json& arrow_options = Json::object());
  // Makes (or replaces) the legend with legend options.
  std::shared_ptr<Legend> legend(const Json& options = Json::object());
  // The current legend, or null.
  std::shared_ptr<Legend> get_legend() const { return legend_; }

  // Takes an artist out of this axes (no effect if it is not there).
  void remove(Artist& artist);
  // The artists in insertion order, the legend excluded.
  const std::vector<std::shared_ptr<Artist>>& artists() const { return artists_; }
  // Every artist of the axes decoration: the two axes, the four spines and the title.
  std::vector<Artist*> decorations() const;

  // Maps a data point to display pixels (origin bottom-left) at the figure's size and resolution.
  Point data_to_display(Point data) const;
  // Maps display pixels back to data.
  Point display_to_data(Point display) const;
  // The screen angle (degrees, counter-clockwise) of a data-space direction given in degrees
  // at a data point; differs from the input when the axes scale x and y differently.
  double data_angle_to_screen(double degrees, Point at) const;
  // The axes box in display pixels.
  Bbox window_extent() const;

  // The axes box on a given page, in display points (origin bottom-left).
  Bbox box_pt(const Canvas& canvas) const;
  // A data point on a given page, in display points.
  Point data_to_pt(Point data, const Canvas& canvas) const;
  // A point in any coordinates on a given page, in display points.
  Point coords_to_pt(Point position, Coords coords, const Canvas& canvas) const;
  // The extent of the decorations (axes with their ticks and labels, spines, title), in display
  // points.
  Bbox decorations_extent_pt(const Canvas& canvas) const;
  // The extent of the title, in display points (empty without a title).
  Bbox title_extent_pt(const Canvas& canvas) const;
  // The extent of everything drawn, in display points.
  Bbox drawn_extent_pt(const Canvas& canvas) const;
  // Draws the axes and its artists in stacking order.
  void draw(Renderer& renderer, const Canvas& canvas) const;

 private:
  template <typename T>
  std::shared_ptr<T> adopt(std::shared_ptr<T> artist);
  Color next_cycle_color();
  static void set_owner(Artist& artist, Axes* owner) { artist.attach(owner); }
  void place_title(const Canvas& canvas) const;
  std::vector<const Artist*> stacked() const;

  Figure& figure_;
  AxesRect rect_;
  std::string gid_;
  std::pair<double, double> xlim_{0.0, 1.0};
  std::pair<double, double> ylim_{0.0, 1.0};
  std::shared_ptr<Patch> background_;
  std::unique_ptr<Axis> xaxis_;
  std::unique_ptr<Axis> yaxis_;
  std::array<std::unique_ptr<Spine>, 4> spines_;
  std::unique_ptr<Text> title_;
  std::vector<std::shared_ptr<Artist>> artists_;
  std::shared_ptr<Legend> legend_;
  std::size_t cycle_index_ = 0;
};

}  // namespace plotting
