#pragma once

// The chart library as its users see it: the chart object, its configuration and zone
// records with their loaders, the curve records and the style records.

#include "humigraph/chart.hpp"           // Humigraph, add_styling_to_svg
#include "humigraph/models/annots.hpp"   // ChartAnnots
#include "humigraph/models/config.hpp"   // ChartConfig, ChartZones, ChartZone
#include "humigraph/models/curves.hpp"   // PsychroCurve, PsychroCurves
#include "humigraph/models/parsers.hpp"  // load_config, load_zones
#include "humigraph/models/styles.hpp"   // CurveStyle, LabelStyle, TickStyle, ZoneStyle
#include "plotting/text_engine.hpp"      // start_text_support
