/*
 * Checks the mixing of air streams, the results computed for a whole process and the undo history
 * of the document. Small builders make points in SI units from texts, as the entries would hold
 * them; the tests pass these through evaluate_point or evaluate_process, or feed them to a
 * ProcessDocument. Mixing is held against values worked out by hand and against the relations
 * between a mix and its streams. The history tests compare whole states with == and watch the
 * depths of the undo and redo stacks.
 */
#include "app/process_document.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace kelvora {
namespace {

using testing::HasSubstr;

// The altitude comes last here, though it is first in EnteredPoint, so that it can default to sea
// level. The units are left out and stay SI.
PointSpec entered(std::string dry_bulb, std::string_view kind, std::string value,
                  std::string altitude = "0") {
  return {"", EnteredPoint{std::move(altitude), std::move(dry_bulb), std::string(kind),
                           std::move(value)}};
}

PointSpec hum_ratio_point(std::string dry_bulb, std::string g_per_kg) {
  return entered(std::move(dry_bulb), kKindHumRatio, std::move(g_per_kg));
}

// Either stream may itself be a mixed point, since both kinds are a PointSpec.
PointSpec mixed(PointSpec first, double first_flow, PointSpec second, double second_flow) {
  return {"", MixedPoint{{std::move(first), std::move(second)}, {first_flow, second_flow}}};
}

struct MixingCase {
  // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
  // or underscores, as GoogleTest demands.
  const char* name;
  const char *dry_bulb_1, *hum_ratio_1, *dry_bulb_2, *hum_ratio_2;
  double flow_1, flow_2;                 // m³/h
  double hum_ratio, enthalpy, dry_bulb;  // expected mixed state: g/kg, kJ/kg, °C
};

// Needed only for the parameterised test. The plain tests further down that are also called Mixing
// do not use this class; their suite is "Mixing", while the parameterised one runs as
// "HandCalculated/Mixing".
class Mixing : public testing::TestWithParam<MixingCase> {};

// Expected values by hand at 101.325 kPa with the handbook's SI relations:
// v = 0.287042 (T + 273.15)(1 + 1.607858 w) / 101.325, h = 1.006 T + w (2501 + 1.86 T),
// dry-air mass flows m = V / v, mass-weighted w and h, T = (h - 2501 w) / (1.006 + 1.86 w).
// Equal volumes: v1 = 0.858205, v2 = 0.901025, m1 = 1165.223, m2 = 1109.847 kg/h,
// h1 = 50.625, h2 = 86.532.  Three to one: v1 = 0.837136, v2 = 0.885303, m1 = 3583.646,
// m2 = 1129.556 kg/h, h1 = 32.811, h2 = 70.5998.
TEST_P(Mixing, GivesTheMassWeightedState) {
  const MixingCase& c = GetParam();
  const EvaluatedPoint mix =
      evaluate_point(mixed(hum_ratio_point(c.dry_bulb_1, c.hum_ratio_1), c.flow_1,
                           hum_ratio_point(c.dry_bulb_2, c.hum_ratio_2), c.flow_2));
  // The state holds kg/kg and the case g/kg.
  EXPECT_NEAR(mix.state.w * 1000, c.hum_ratio, 1e-5);
  EXPECT_NEAR(mix.state.h, c.enthalpy, 1e-5);
  EXPECT_NEAR(mix.state.Tdb, c.dry_bulb, 1e-5);
  EXPECT_DOUBLE_EQ(mix.state.P, 101325.0);
  // 29.923257 has to come out as exactly 29.92 in the column, while the state checked above keeps
  // its further decimals.
  EXPECT_EQ(mix.values[1], std::round(c.dry_bulb * 100) / 100);  // a computed dry bulb
}

// Three to one shows why the masses matter: 3583.646 and 1129.556 kg/h on 5 and 15 g/kg give
// 7.3966, where weighting by volume would give 7.5. Identical streams must come back as they went
// in, whatever their flows, which tests the way from enthalpy back to dry bulb.
INSTANTIATE_TEST_SUITE_P(HandCalculated, Mixing,
                         testing::Values(MixingCase{"EqualVolumes", "25", "10", "35", "20", 1000,
                                                    1000, 14.878298, 68.141506, 29.923257},
                                         MixingCase{"ThreeToOne", "20", "5", "32", "15", 3000, 1000,
                                                    7.396579, 41.867386, 22.915779},
                                         MixingCase{"IdenticalStreams", "25", "10", "25", "10", 700,
                                                    300, 10.0, 50.625, 25.0}),
                         [](const testing::TestParamInfo<MixingCase>& info) {
                           return std::string(info.param.name);
                         });

// The lever rule: the mixed state lies on the straight line between the streams in the
// enthalpy-humidity plane and divides it in the inverse ratio of the dry-air mass flows.
TEST(Mixing, FollowsTheLeverRule) {
  // Both streams are at 1000 m, as mix_streams refuses unequal pressures.
  const PointSpec outdoor = entered("35", kKindRelHum, "40", "1000");
  const PointSpec room = entered("24", kKindWetBulb, "17", "1000");
  const StatePoint a = evaluate_point(outdoor).state;
  const StatePoint b = evaluate_point(room).state;
  const StatePoint m = evaluate_point(mixed(outdoor, 1200, room, 4800)).state;
  const double mass_a = 1200 / a.v;
  const double mass_b = 4800 / b.v;
  // The flows are 1 to 4, and the mass ratio is a little over 4 because the hot outdoor air has
  // the larger specific volume. The mix lies that many times farther from the outdoor state than
  // from the room.
  EXPECT_NEAR((m.w - a.w) / (b.w - m.w), mass_b / mass_a, 1e-9);
  EXPECT_NEAR((m.h - a.h) / (b.h - m.h), mass_b / mass_a, 1e-9);
  // Collinear: the same fraction of the way along both axes.
  EXPECT_NEAR((m.w - a.w) / (b.w - a.w), (m.h - a.h) / (b.h - a.h), 1e-9);
  // The dry bulb is not linear in humidity ratio and enthalpy, so it is only required to lie
  // between those of the streams.
  EXPECT_GT(m.Tdb, b.Tdb);
  EXPECT_LT(m.Tdb, a.Tdb);
}

TEST(Mixing, RefusesStreamsAtDifferentPressuresAndFlowsThatAreNotPositive) {
  const PointSpec sea = hum_ratio_point("25", "10");
  const PointSpec hill = entered("25", kKindHumRatio, "10", "1000");
  // The message has to give both pressures in the order of the streams.
  EXPECT_THAT([&] { evaluate_point(mixed(sea, 1, hill, 1)); },
              testing::ThrowsMessage<std::invalid_argument>(
                  HasSubstr("same pressure, not at 101.325 kPa and 89.875 kPa")));
  // Both streams are the same point here, so their pressures agree and the exception can only come
  // from the flow; a pressure mismatch would throw the same type. NaN is in the list because it is
  // neither below nor equal to zero.
  for (double flow : {0.0, -5.0, std::nan("")}) {
    EXPECT_THROW(evaluate_point(mixed(sea, flow, sea, 1)), std::invalid_argument) << flow;
  }
}

TEST(Mixing, AMixedStreamCanBeMixedAgain) {
  const PointSpec a = hum_ratio_point("20", "5");
  const PointSpec b = hum_ratio_point("32", "15");
  // Mixing a with (a and b 1:1) 1:1 by volume is close to a and b 3:1; the volumes of the
  // streams differ slightly from their dry-air masses, so only roughly.
  const StatePoint twice = evaluate_point(mixed(a, 1, mixed(a, 1, b, 1), 2)).state;
  // The inner mix above goes in with its whole flow of 2, one part a and one part b, so both sides
  // hold two parts a to one part b. The tolerance below is 0.02 g/kg, against 10 g/kg between the
  // streams.
  const StatePoint once = evaluate_point(mixed(a, 2, b, 1)).state;
  EXPECT_NEAR(twice.w, once.w, 2e-5);
}

// Filled by position in the order of ProcessState's members; the flow units are left at SI.
ProcessState process_of(std::vector<PointSpec> points, std::string flow) {
  return {ProcessMode::Process, std::move(flow), std::move(points)};
}

// Ten is the most a process takes, which UndoAndRedoRestoreExactStates relies on when it expects
// one more point to be refused.
std::vector<PointSpec> ten_points() {
  std::vector<PointSpec> points;
  const char* dry_bulbs[] = {"12", "18.5", "24", "30", "35.5", "28", "21", "16", "14", "26"};
  const char* humidities[] = {"80", "65", "50", "35", "30", "45", "70", "90", "95", "55"};
  for (int i = 0; i < 10; ++i) {
    points.push_back(entered(dry_bulbs[i], kKindRelHum, humidities[i]));
  }
  return points;
}

// std::get throws std::bad_variant_access if the cell holds a text, so a missing number fails the
// test.
double number(const TableValue& value) {
  return std::get<double>(value);
}

TEST(ProcessResults, StepTotalsAddUpToTheFirstToLastTotalWithinRounding) {
  // The allowed gap is fixed in kW, so it has to hold for small and large powers alike.
  for (const char* flow : {"1", "850", "12500", "99999"}) {
    const ProcessResults results = evaluate_process(process_of(ten_points(), flow));
    ASSERT_TRUE(results.total && results.steps);
    ASSERT_EQ(results.steps->steps.size(), 9u);
    double sum = 0;
    for (const EnergyBalance& step : results.steps->steps) {
      sum += number(step.total);
    }
    // Nine rounded steps and one rounded total: at most 10 × 0.005 kW apart.
    EXPECT_LE(std::abs(sum - number(results.total->total)), 10 * 0.005 + 1e-9) << flow;
    // The table's own sum has to be that of the rounded step totals, as a reader would add them
    // up, hence the far tighter tolerance.
    EXPECT_NEAR(number(results.steps->sum.total), sum, 1e-9) << flow;
  }
}

TEST(ProcessResults, PowersFollowTheFlowAndAnEmptyFlowGivesZero) {
  // The humidity ratio is the same in both points, so this is plain heating with a total that
  // grows in proportion to the flow.
  const std::vector<PointSpec> points = {hum_ratio_point("20", "8"), hum_ratio_point("30", "8")};
  const ProcessResults small = evaluate_process(process_of(points, "1000"));
  const ProcessResults large = evaluate_process(process_of(points, "3000"));
  const ProcessResults none = evaluate_process(process_of(points, ""));
  EXPECT_NEAR(number(large.total->total), 3 * number(small.total->total), 0.015);
  // The results exist and hold zero. Total and steps would be absent only for a flow that cannot
  // be read or for fewer than two points.
  EXPECT_EQ(format_value(none.total->total), "0.0");
  EXPECT_EQ(format_value(none.steps->steps[0].total), "0.0");
}

TEST(ProcessResults, TableAndChartPointsFollowThePoints) {
  const ProcessResults results = evaluate_process(process_of(
      {entered("25", kKindWetBulb, "20"), entered("25", kKindWetBulb, "20", "1000")}, "1"));
  // Column 0 holds the row labels, so the first point is in column 1 and the second in column 2.
  ASSERT_EQ(point_count(results.table), 2u);
  // The evaluator's published cases: 101.325 kPa at sea level, 89.875 kPa at 1000 m.
  EXPECT_EQ(format_value(results.table[0][1]), "101.325");
  EXPECT_EQ(format_value(results.table[0][2]), "89.875");
  EXPECT_EQ(format_value(results.table[5][2]), "14.513");
  EXPECT_EQ(std::get<std::string>(results.table[7][0]), "Spec. Volume(m3/Kg)");
  ASSERT_EQ(results.chart_points.size(), 2u);
  // About 0.012598 kg/kg, scaled to g/kg. The chart keeps the unrounded value, so it is compared
  // with a tolerance.
  EXPECT_NEAR(results.chart_points[0].second, 12.598, 5e-4);
  EXPECT_FALSE(evaluate_process(process_of({entered("25", kKindWetBulb, "20")}, "1")).total);
}

TEST(ProcessResults, AFailingPointIsNamed) {
  EXPECT_THAT(
      [] {
        // The first point evaluates; the second is refused for its relative humidity of 0, and its
        // index 1 must appear as P2.
        evaluate_process(
            process_of({hum_ratio_point("25", "10"), entered("25", kKindRelHum, "0")}, "1"));
      },
      testing::ThrowsMessage<std::invalid_argument>(testing::StartsWith("P2: Relative humidity")));
}

// One change of the document, the number of points it leaves and the depth of the history.
struct Action {
  // More than a label for messages: the loop below compares it to decide which actions get the
  // extra undo check. A new undo or redo row has to start with that word.
  const char* what;
  std::function<void(ProcessDocument&)> apply;
  std::size_t points, undo_depth, redo_depth;
};

TEST(ProcessDocument, KeepsOneHistoryStepPerChange) {
  const PointSpec a = hum_ratio_point("20", "8");
  const PointSpec b = hum_ratio_point("30", "8");
  // The rows run in order on one document, so each expected count builds on the rows before it.
  // For example, the two undos in a row go from depth 6 to 4 and leave two redo steps, which
  // remove_point(0) then drops while adding a step of its own.
  const std::vector<Action> actions = {
      {"mode process", [](auto& d) { d.set_mode(ProcessMode::Process); }, 0, 1, 0},
      {"mode process again, nothing to empty", [](auto& d) { d.set_mode(ProcessMode::Process); }, 0,
       1, 0},
      {"add a", [&](auto& d) { d.add_point(a); }, 1, 2, 0},
      {"add b", [&](auto& d) { d.add_point(b); }, 2, 3, 0},
      {"flow 2", [](auto& d) { d.set_flow("2"); }, 2, 4, 0},
      {"flow 25 merges", [](auto& d) { d.set_flow("25"); }, 2, 4, 0},
      {"undo the flow", [](auto& d) { d.undo(); }, 2, 3, 1},
      {"redo the flow", [](auto& d) { d.redo(); }, 2, 4, 0},
      {"replace P1", [&](auto& d) { d.replace_point(0, b); }, 2, 5, 0},
      {"remove last", [](auto& d) { d.remove_last_point(); }, 1, 6, 0},
      {"undo", [](auto& d) { d.undo(); }, 2, 5, 1},
      {"undo", [](auto& d) { d.undo(); }, 2, 4, 2},
      {"a new change drops the redo steps", [](auto& d) { d.remove_point(0); }, 1, 5, 0},
      {"mode point empties", [](auto& d) { d.set_mode(ProcessMode::Point); }, 0, 6, 0},
      {"show a point", [&](auto& d) { d.show_point(a); }, 1, 7, 0},
      {"show another", [&](auto& d) { d.show_point(b); }, 1, 8, 0},
  };
  ProcessDocument document;
  for (const Action& action : actions) {
    const ProcessState before = document.state();
    action.apply(document);
    EXPECT_EQ(document.state().points.size(), action.points) << action.what;
    EXPECT_EQ(document.undo_depth(), action.undo_depth) << action.what;
    EXPECT_EQ(document.redo_depth(), action.redo_depth) << action.what;
    // A change is undone in one step; a merged flow edit goes back past all its keystrokes.
    const std::string what = action.what;
    const bool history_move = what.starts_with("undo") || what.starts_with("redo");
    if (!history_move && what != "flow 25 merges" && document.state() != before) {
      // Undone on a copy, so that the sequence goes on from the state the action left.
      ProcessDocument copy = document;
      copy.undo();
      EXPECT_EQ(copy.state(), before) << action.what;
    }
  }
}

TEST(ProcessDocument, UndoAndRedoRestoreExactStates) {
  ProcessDocument document;
  document.set_mode(ProcessMode::Process);
  // seen[0] is the state after the mode switch and seen[10] the one with ten points.
  std::vector<ProcessState> seen = {document.state()};
  for (const PointSpec& point : ten_points()) {
    document.add_point(point);
    seen.push_back(document.state());
  }
  EXPECT_THROW(document.add_point(ten_points()[0]), std::length_error);
  // One step for the mode and ten for the points; the refused point added none.
  EXPECT_EQ(document.undo_depth(), 11u);
  // The test looks at i before lowering it, so the body runs for 9 down to 0 and the unsigned
  // index is never used below zero. Ten undos leave the step of the mode switch in place.
  for (std::size_t i = seen.size() - 1; i-- > 0;) {
    document.undo();
    EXPECT_EQ(document.state(), seen[i]);
  }
  for (std::size_t i = 1; i < seen.size(); ++i) {
    document.redo();
    EXPECT_EQ(document.state(), seen[i]);
  }
  EXPECT_THROW(document.redo(), std::logic_error);
}

TEST(ProcessDocument, RefusedChangesLeaveStateAndHistory) {
  ProcessDocument document;
  document.set_mode(ProcessMode::Process);
  document.add_point(hum_ratio_point("20", "8"));
  const ProcessDocument before = document;
  EXPECT_THROW(document.remove_point(1), std::out_of_range);
  EXPECT_THROW(document.replace_point(3, hum_ratio_point("20", "8")), std::out_of_range);
  document.set_flow("1");  // unchanged
  EXPECT_EQ(document.state(), before.state());
  EXPECT_EQ(document.undo_depth(), before.undo_depth());
  // The two steps, mode and point, are taken back, leaving neither a point to remove nor a step to
  // undo.
  document.undo();
  document.undo();
  EXPECT_THROW(document.remove_last_point(), std::out_of_range);
  EXPECT_THROW(document.undo(), std::logic_error);
}

TEST(ProcessDocument, TypingTheOldFlowBackLeavesNoStep) {
  ProcessDocument document;
  // A new document starts with the flow "1", so the second edit restores it.
  document.set_flow("12");
  document.set_flow("1");
  EXPECT_FALSE(document.can_undo());
}

TEST(ProcessDocument, ForgetsTheOldestStepsBeyondItsDepth) {
  ProcessDocument document;
  document.set_mode(ProcessMode::Process);
  // The mode switch and 205 pairs make 411 changes, of which the last 200 are kept. Adding and
  // removing in turn keeps the process at one point or none, well within its own limit.
  for (std::size_t i = 0; i < ProcessDocument::kMaxHistory + 5; ++i) {
    document.add_point(hum_ratio_point("20", "8"));
    document.remove_last_point();
  }
  EXPECT_EQ(document.undo_depth(), ProcessDocument::kMaxHistory);
}

}  // namespace
}  // namespace kelvora
