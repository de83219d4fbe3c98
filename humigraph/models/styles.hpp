#pragma once

// The five style records. Each is a typed record and an open set of drawing options: keys it
// does not declare are kept, in input order, after the declared fields of its style mapping.

#include <optional>
#include <string>

#include "humigraph/models/base.hpp"

namespace humigraph {

class StyleRecord : public BaseConfig {
 public:
  // Undeclared keys, kept without validation.
  const Json& extras() const { return extras_; }

  // Declared fields in table order, then the extra keys: the drawing options of the element.
  virtual Json style_mapping() const = 0;
  Json to_json() const { return style_mapping(); }

 protected:
  Json with_extras(Json declared) const;

  Json extras_ = Json::object();
};

// The line of a curve family, the axis lines, connectors.
class CurveStyle : public StyleRecord {
 public:
  static constexpr std::string_view record_name = "CurveStyle";

  explicit CurveStyle(Color color = {0.2, 0.2, 0.2}, double linewidth = 1.0,
                      std::string linestyle = "-");
  static CurveStyle from_json(const Json& values);

  const Color& color() const { return color_; }
  void set_color(const Json& raw);
  HUMIGRAPH_TRACKED_FIELD(double, linewidth)
  HUMIGRAPH_TRACKED_FIELD(std::string, linestyle)

  Json style_mapping() const override;

 private:
  Color color_;
  double linewidth_;
  std::string linestyle_;
};

// Axis labels and tick labels.
class LabelStyle : public StyleRecord {
 public:
  static constexpr std::string_view record_name = "LabelStyle";

  explicit LabelStyle(Color color = {0.2, 0.2, 0.2}, double fontsize = 9.0);
  static LabelStyle from_json(const Json& values);

  const Color& color() const { return color_; }
  void set_color(const Json& raw);
  HUMIGRAPH_TRACKED_FIELD(double, fontsize)

  Json style_mapping() const override;

 private:
  Color color_;
  double fontsize_;
};

// Text labels on curves and zones; without a colour the drawing chooses one.
class AnnotationStyle : public StyleRecord {
 public:
  static constexpr std::string_view record_name = "AnnotationStyle";

  explicit AnnotationStyle(double fontsize = 9.0);
  static AnnotationStyle from_json(const Json& values);

  const std::optional<Color>& color() const { return color_; }
  // An empty text, an empty list or null leaves the colour absent.
  void set_color(const Json& raw);
  HUMIGRAPH_TRACKED_FIELD(double, fontsize)
  // Options of the box behind the text.
  const Json& bbox() const { return bbox_; }
  void set_bbox(const Json& options);

  Json style_mapping() const override;
  // The style mapping without empty values (null, false, 0, "", [] and {}).
  Json export_style() const;

 private:
  std::optional<Color> color_;
  double fontsize_;
  Json bbox_ = Json::object();
};

// The ticks of one axis.
class TickStyle : public StyleRecord {
 public:
  static constexpr std::string_view record_name = "TickStyle";

  explicit TickStyle(Color color = {0.2, 0.2, 0.2}, std::string direction = "out");
  static TickStyle from_json(const Json& values);

  HUMIGRAPH_TRACKED_FIELD(std::string, direction)
  const Color& color() const { return color_; }
  void set_color(const Json& raw);

  Json style_mapping() const override;

 private:
  std::string direction_;
  Color color_;
};

// The filled outline of a zone.
class ZoneStyle : public StyleRecord {
 public:
  static constexpr std::string_view record_name = "ZoneStyle";

  ZoneStyle(Color edgecolor, Color facecolor, double linewidth = 2.0, std::string linestyle = "--");
  static ZoneStyle from_json(const Json& values);

  const Color& edgecolor() const { return edgecolor_; }
  void set_edgecolor(const Json& raw);
  const Color& facecolor() const { return facecolor_; }
  void set_facecolor(const Json& raw);
  HUMIGRAPH_TRACKED_FIELD(double, linewidth)
  HUMIGRAPH_TRACKED_FIELD(std::string, linestyle)

  Json style_mapping() const override;

 private:
  Color edgecolor_;
  Color facecolor_;
  double linewidth_;
  std::string linestyle_;
};

}  // namespace humigraph
