#pragma once

// Label placement "auto": every labelled line of a family gets its label where the line crosses
// the visible box, turned along the line, inside the axes, clear of the labels placed before it,
// of the zone labels and of the saturation line; a label that finds no such place is dropped.

#include "humigraph/chart_entities.hpp"
#include "plotting/axes.hpp"

namespace humigraph {

// Moves or drops the curve labels of an already drawn chart; dropped labels leave the drawing and
// the registry. Families are served in the turns of their rows (relative humidity, enthalpy, wet
// bulb, volume).
void place_labels_automatically(plotting::Axes& ax, ChartRegistry& registry);

}  // namespace humigraph
