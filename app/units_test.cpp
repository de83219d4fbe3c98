// The window in IP: the units menu and its setting, the table against the property library in IP,
// the conversion of the entries and the process on a switch, the chart, the energy balance and
// the report.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <array>
#include <string>
#include <vector>

#include "app/number_format.hpp"
#include "app/pdf_inspection.hpp"
#include "app/process_work.hpp"
#include "app/window_test_fixture.hpp"
#include "hygrocalc/hygrocalc.hpp"
#include "plotting/artists.hpp"
#include "plotting/axes.hpp"
#include "plotting/figure_view.hpp"

namespace kelvora {
namespace {

using hygrocalc::UnitSystem;
using ::testing::HasSubstr;

class UnitsTest : public WindowTest {
 protected:
  QAction* units_action(const QString& text) const { return menu_action(text); }
  void to_ip() const { units_action("IP (°F, psi, gr/lb)")->trigger(); }
  void to_si() const { units_action("SI (°C, kPa, g/kg)")->trigger(); }

  QString entry_text(const char* name) const { return find<QLineEdit>(name)->text(); }
  QString label_text(const char* text) const {
    for (QLabel* label : window_->findChildren<QLabel*>()) {
      if (label->text().startsWith(text)) return label->text();
    }
    return {};
  }
  void choose_kind(int index) const { find<QComboBox>("combo1")->setCurrentIndex(index); }

  // Every cell of the table, row by row, labels first.
  std::vector<std::string> table() const {
    std::vector<std::string> cells;
    const QAbstractItemModel* model = find<QTableView>("tree")->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      for (int column = 0; column < model->columnCount(); ++column) {
        cells.push_back(cell(row, column).toStdString());
      }
    }
    return cells;
  }
  std::vector<std::string> column(int index) const {
    std::vector<std::string> cells;
    for (int row = 0; row < 9; ++row) cells.push_back(cell(row, index).toStdString());
    return cells;
  }
  QString energy() const { return find<QLabel>("output_energy")->text(); }

  const plotting::Axes& chart_axes() const {
    auto* view = dynamic_cast<plotting::FigureView*>(canvas());
    EXPECT_NE(view, nullptr);
    return *view->figure()->axes().at(0);
  }
};

// The column the table must show for a state typed in IP, worked out here from the property
// library in IP by its own calls, rounded as the table rounds: psi 3, °F 2, RH 1, gr/lb 2,
// Btu/lb 2, ft³/lb 3, lb/ft³ 4 decimals, the dry bulb as typed.
std::vector<std::string> ip_column(double altitude_ft, double dry_bulb, double w) {
  using namespace hygrocalc;
  const double P = GetStandardAtmPressure(IP, altitude_ft);
  const double v = GetMoistAirVolume(IP, dry_bulb, w, P);
  const double values[] = {round_to(P, 3),
                           dry_bulb,
                           round_to(GetTWetBulbFromHumRatio(IP, dry_bulb, w, P), 2),
                           round_to(100 * GetRelHumFromHumRatio(IP, dry_bulb, w, P), 1),
                           round_to(GetTDewPointFromHumRatio(IP, dry_bulb, w, P), 2),
                           round_to(7000 * w, 2),
                           round_to(GetMoistAirEnthalpy(IP, dry_bulb, w), 2),
                           round_to(v, 3),
                           round_to(1 / v, 4)};
  std::vector<std::string> texts;
  for (double value : values) texts.push_back(format_number(value));
  return texts;
}

TEST_F(UnitsTest, ViewMenuChoosesOneOfTwoSystemsSiFirst) {
  QAction* si = units_action("SI (°C, kPa, g/kg)");
  QAction* ip = units_action("IP (°F, psi, gr/lb)");
  ASSERT_TRUE(si && ip);
  EXPECT_TRUE(si->isCheckable() && ip->isCheckable());
  ASSERT_NE(si->actionGroup(), nullptr);
  EXPECT_EQ(si->actionGroup(), ip->actionGroup());
  EXPECT_EQ(si->actionGroup()->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
  EXPECT_FALSE(si->shortcut().isEmpty());
  EXPECT_FALSE(ip->shortcut().isEmpty());
  EXPECT_NE(si->shortcut(), ip->shortcut());
  EXPECT_TRUE(si->isChecked());
  EXPECT_EQ(window_->units(), UnitSystem::SI);

  QSignalSpy changes(window_.get(), &MainWindow::units_changed);
  to_ip();
  EXPECT_TRUE(ip->isChecked());
  EXPECT_FALSE(si->isChecked());
  EXPECT_EQ(window_->units(), UnitSystem::IP);
  ASSERT_EQ(changes.size(), 1);
  EXPECT_EQ(changes.at(0).at(0).value<UnitSystem>(), UnitSystem::IP);
  to_ip();  // the system already chosen: nothing happens
  EXPECT_EQ(changes.size(), 1);
}

TEST_F(UnitsTest, LabelsChoicesAndTableFollowTheUnits) {
  to_ip();
  EXPECT_EQ(label_text("Altitude"), "Altitude (ft) : ");
  EXPECT_EQ(label_text("Flow Rate"), "Flow Rate (cfm) : ");
  EXPECT_EQ(label_text("Tdb"), "Tdb (°F):");
  auto* kinds = find<QComboBox>("combo1");
  QStringList texts;
  for (int i = 0; i < kinds->count(); ++i) texts << kinds->itemText(i);
  EXPECT_EQ(texts, QStringList({"Wet bulb Temperature (F)", "Relative Humidity (%)",
                                "Specific Enthalpy (Btu/lb)", "Humidity Ratio (gr/lb)",
                                "Dew Point Temperature (F)"}));
  EXPECT_EQ(find<QLineEdit>("entry_selected")->accessibleName(), "Wet bulb temperature (°F)");
  EXPECT_EQ(column(0), (std::vector<std::string>{
                           "Pressure (psi)", "Dry Bulb (°F)", "Wet Bulb (°F)", "RH (%)",
                           "Dew Point (°F)", "Humidity Ratio (gr/lb)", "Spec. Enthalpy (Btu/lb)",
                           "Spec. Volume (ft³/lb)", "Density (lb/ft³)"}));
  to_si();
  EXPECT_EQ(label_text("Tdb"), "Tdb (°C):");
  EXPECT_EQ(kinds->itemText(4), "Dew Point Temperature (C)");
  EXPECT_EQ(cell(0, 0), "Pressure (Kpa)");
}

TEST_F(UnitsTest, TheChosenUnitsAreKeptForTheNextRun) {
  EXPECT_FALSE(settings().contains("units"));  // a first run writes nothing
  to_ip();
  EXPECT_EQ(settings().value("units").toString(), "IP");
  window_.reset();
  open_window();
  EXPECT_EQ(window_->units(), UnitSystem::IP);
  EXPECT_TRUE(units_action("IP (°F, psi, gr/lb)")->isChecked());
  EXPECT_EQ(label_text("Tdb"), "Tdb (°F):");
  EXPECT_EQ(cell(0, 0), "Pressure (psi)");
  to_si();
  EXPECT_EQ(settings().value("units").toString(), "SI");

  // A value this version does not know is read as SI.
  settings().setValue("units", "kelvin");
  window_.reset();
  open_window();
  EXPECT_EQ(window_->units(), UnitSystem::SI);
}

// Typed in IP, each kind gives the state the property library gives in IP.
TEST_F(UnitsTest, IpStatesAreTheLibrarysInIpToTheTablesRounding) {
  using namespace hygrocalc;
  struct Case {
    int kind;
    const char* altitude;
    const char* dry_bulb;
    const char* value;
    double w;  // the humidity ratio of the entries, lb/lb, by the library
  };
  const double sea = GetStandardAtmPressure(IP, 0);
  const double high = GetStandardAtmPressure(IP, 5280);
  const Case cases[] = {
      {0, "0", "77", "68", GetHumRatioFromTWetBulb(IP, 77, 68, sea)},
      {1, "5280", "95", "40", GetHumRatioFromRelHum(IP, 95, 0.4, high)},
      {2, "0", "77", "30", GetHumRatioFromEnthalpyAndTDryBulb(IP, 30, 77)},
      {3, "0", "68.5", "50", 50.0 / 7000},
      {4, "5280", "-4", "-10.5", GetHumRatioFromTDewPoint(IP, -10.5, high)},
  };
  to_ip();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << ", " << c.dry_bulb << " F");
    set_entry("entry_alt", c.altitude);
    set_entry("entry_T", c.dry_bulb);
    choose_kind(c.kind);
    set_entry("entry_selected", c.value);
    click("btn_point");
    ASSERT_TRUE(message().isEmpty()) << message().toStdString();
    std::vector<std::string> expected =
        ip_column(std::stod(c.altitude), std::stod(c.dry_bulb), c.w);
    if (c.kind == 1) expected[3] = format_number(40.0);   // the entered relative humidity
    if (c.kind == 2) expected[6] = format_number(30.0);   // the entered enthalpy
    if (c.kind == 4) expected[4] = format_number(-10.5);  // the entered dew point
    EXPECT_EQ(column(1), expected);
  }
}

TEST_F(UnitsTest, FailuresNameTheFieldAndValueInIp) {
  to_ip();
  struct Case {
    const char* entry;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"entry_T", "400", "Dry bulb temperature 400 °F is above 392 °F"},
      {"entry_selected", "80",
       "Wet bulb temperature 80 °F is above the dry bulb temperature 77 °F"},
      {"entry_alt", "-2000", "Altitude -2000 ft is below -1640 ft"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    window_.reset();
    open_window();
    set_entry("entry_T", "77");
    set_entry("entry_selected", "68");
    set_entry(c.entry, c.text);
    click("btn_point");
    EXPECT_THAT(message().toStdString(), HasSubstr(c.message));
  }
}

// Two points typed in SI, one in IP: switching back and forth converts the entries and shows the
// process in the other units, and the SI view after any number of switches is the one before.
TEST_F(UnitsTest, SwitchingConvertsTheEntriesAndTheProcessWithoutDrift) {
  click("radio_process");
  set_entry("entry_flow", "2000");
  click("btn_process");
  set_entry("entry_alt", "1000");
  set_entry("entry_T", "35");
  choose_kind(1);
  set_entry("entry_selected", "40");
  click("btn_process");
  ASSERT_TRUE(message().isEmpty()) << message().toStdString();
  const std::vector<std::string> si_table = table();
  const QString si_energy = energy();
  const std::size_t history = window_->process_work().document().undo_depth();

  to_ip();
  // 35 °C = 95 °F; 1000 m = 3280.84 ft; 2000 m³/h = 2000 / (0.3048³ × 60) = 1177.156 cfm.
  EXPECT_EQ(entry_text("entry_T"), "95");
  EXPECT_EQ(entry_text("entry_selected"), "40");
  EXPECT_EQ(entry_text("entry_alt"), "3280.8");
  EXPECT_EQ(entry_text("entry_flow"), "1177.16");
  EXPECT_EQ(cell(1, 1), "77.0");
  EXPECT_EQ(cell(1, 2), "95.0");
  EXPECT_EQ(cell(3, 2), "40.0");
  const std::vector<std::string> ip_table = table();
  const QString ip_energy = energy();
  // The same powers in other units: the kW beside the Btu/h meets the SI figure.
  const double si_total_kw = si_energy.section(' ', 2, 2).toDouble();
  const QString ip_total_line = ip_energy.section('\n', 0, 0);
  const double ip_total_kw = ip_total_line.section(", ", 1, 1).section(' ', 0, 0).toDouble();
  EXPECT_THAT(ip_total_line.toStdString(), HasSubstr(" Btu/h ("));
  EXPECT_THAT(ip_total_line.toStdString(), HasSubstr(" tons, "));
  EXPECT_NEAR(ip_total_kw, si_total_kw, std::abs(si_total_kw) * 0.01) << ip_energy.toStdString();

  for (int round = 0; round < 3; ++round) {
    to_si();
    EXPECT_EQ(table(), si_table);
    EXPECT_EQ(energy(), si_energy);
    EXPECT_EQ(entry_text("entry_T"), "35");
    EXPECT_EQ(entry_text("entry_alt"), "1000");
    EXPECT_EQ(entry_text("entry_flow"), "2000");
    to_ip();
    EXPECT_EQ(table(), ip_table);
    EXPECT_EQ(energy(), ip_energy);
  }
  // A switch is no edit of the process.
  EXPECT_EQ(window_->process_work().document().undo_depth(), history);

  // A point typed in IP is kept in IP: it shows unchanged after a round trip through SI.
  set_entry("entry_T", "60.8");
  choose_kind(3);
  set_entry("entry_selected", "56.35");
  click("btn_process");
  const std::vector<std::string> with_ip_point = table();
  EXPECT_EQ(cell(1, 3), "60.8");
  EXPECT_EQ(cell(5, 3), "56.35");
  to_si();
  EXPECT_EQ(cell(1, 3), "16.0");  // (60.8 − 32) / 1.8
  EXPECT_EQ(cell(5, 3), "8.05");  // 56.35 / 7
  to_ip();
  EXPECT_EQ(table(), with_ip_point);

  // Saved in IP and opened by a window in SI, the process is the one shown in SI here.
  to_si();
  const std::vector<std::string> shown_in_si = table();
  window_->process_work().save_process(dir_ / "mixed_units.json");
  settings().clear();
  window_.reset();
  open_window();
  window_->process_work().open_process(dir_ / "mixed_units.json");
  EXPECT_EQ(table(), shown_in_si);
}

TEST_F(UnitsTest, AnEditedEntryIsConvertedAnew) {
  to_ip();
  EXPECT_EQ(entry_text("entry_T"), "77");
  set_entry("entry_T", "86");
  to_si();
  EXPECT_EQ(entry_text("entry_T"), "30");         // (86 − 32) / 1.8
  EXPECT_EQ(entry_text("entry_selected"), "20");  // not edited: as typed in SI
  // An enthalpy stays the same air: 50 kJ/kg at 30 °C holds (50 − 30.18) / 2556.8 kg/kg.
  choose_kind(2);
  set_entry("entry_selected", "50");
  to_ip();
  const double w = (50 - 1.006 * 30) / (2501 + 1.86 * 30);
  EXPECT_EQ(entry_text("entry_selected").toDouble(),
            round_to(0.24 * 86 + w * (1061 + 0.444 * 86), 2));
  // Text that is no number yet stays as it is.
  set_entry("entry_flow", ".");
  to_si();
  EXPECT_EQ(entry_text("entry_flow"), ".");
  // A huge number is converted into plain digits, which the entry can hold, never "1.3e+22".
  set_entry("entry_alt", "4000000000000000000000");
  to_ip();
  const QString huge = entry_text("entry_alt");
  EXPECT_TRUE(QRegularExpression("^[0-9]+(\\.[0-9]+)?$").match(huge).hasMatch())
      << huge.toStdString();
  EXPECT_NEAR(huge.toDouble(), 4e21 / 0.3048, 4e21 * 1e-12);
}

TEST_F(UnitsTest, IpChartUsesTheIpPresetAtTheConvertedLimits) {
  to_ip();
  click("btn_point");
  EXPECT_EQ(chart_axes().xlim(), std::pair(14.0, 145.0));
  EXPECT_EQ(chart_axes().ylim(), std::pair(0.0, 280.0));
  const auto has_text = [&](const std::string& text) {
    for (const auto& artist : chart_axes().artists()) {
      const auto* item = dynamic_cast<const plotting::Text*>(artist.get());
      if (item != nullptr && item->text().find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(has_text("14.696 psi at 0 ft"));

  click("radio_process");
  click("btn_process");
  bool found = false;
  const double w = hygrocalc::GetHumRatioFromTWetBulb(
      hygrocalc::IP, 77, 68, hygrocalc::GetStandardAtmPressure(hygrocalc::IP, 0));
  for (const auto& artist : chart_axes().artists()) {
    const auto* line = dynamic_cast<const plotting::Line*>(artist.get());
    if (line != nullptr && line->xdata() == std::vector<double>{77.0}) {
      EXPECT_DOUBLE_EQ(line->ydata().at(0), 7000 * w);  // grains per pound
      found = true;
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(UnitsTest, IpReportPrintsTheTableFlowAndPowersInIp) {
  to_ip();
  click("radio_process");
  set_entry("entry_flow", "1000");
  click("btn_process");
  set_entry("entry_T", "95");
  click("btn_process");
  window_->generate_pdf(dir_ / "ip.pdf");
  std::vector<std::string> lines;
  for (const auto& line : testing::read_lines(dir_ / "ip.pdf")) {
    std::string text;
    for (const std::string& word : testing::texts_of(line))
      text += (text.empty() ? "" : " ") + word;
    lines.push_back(text);
  }
  EXPECT_THAT(lines, ::testing::Contains(HasSubstr("Pressure (psi) 14.696 14.696")));
  EXPECT_THAT(lines, ::testing::Contains(HasSubstr("Dry Bulb (°F) 77.0 95.0")));
  EXPECT_THAT(lines, ::testing::Contains("Altitude 0 ft, pressure 14.696 psi"));
  EXPECT_THAT(lines, ::testing::Contains("Flow Rate : 1000.0 cfm"));
  const std::string total = energy().section('\n', 0, 0).section(' ', 2).toStdString();
  EXPECT_THAT(lines, ::testing::Contains("Total Power : " + total));
  EXPECT_THAT(lines, ::testing::Contains(HasSubstr("Total (Btu/h)")));
  // The step table's figures are the label's, whole Btu/h.
  const std::string figure = total.substr(0, total.find(' '));
  EXPECT_THAT(lines, ::testing::Contains(HasSubstr("Sum " + figure + " ")));
  EXPECT_EQ(find<QTableWidget>("step_table")->item(0, 1)->text().toStdString(), figure);
}

// A mixed point in IP: the streams weighted by their dry air as in SI, so the mixture is the
// SI one converted; the flows are asked and kept in cfm.
TEST_F(UnitsTest, MixingInIpGivesTheMixtureOfSi) {
  click("radio_process");
  click("btn_process");
  set_entry("entry_T", "35");
  choose_kind(1);
  set_entry("entry_selected", "40");
  click("btn_process");
  window_->process_work().add_mixed_point(0, 1, 300, 900);
  const double si_dry_bulb = cell(1, 3).toDouble();
  const double si_hum_ratio = cell(5, 3).toDouble();
  to_ip();
  EXPECT_NEAR(cell(1, 3).toDouble(), si_dry_bulb * 1.8 + 32, 0.02);
  EXPECT_NEAR(cell(5, 3).toDouble(), si_hum_ratio * 7, 0.01);
  const std::vector<std::string> lines = window_->process_work().mixing_lines();
  ASSERT_EQ(lines.size(), 1u);
  // 300 m³/h = 300 / (0.3048³ × 60) = 176.57 cfm.
  EXPECT_EQ(lines[0], "P3 mixes P1 at 176.57 cfm with P2 at 529.72 cfm");

  // Through the dialog, whose flows are in cfm: 0 is refused in cfm, 300 is kept as 300 cfm.
  const auto mix_through_dialog = [&](const char* first_flow) {
    menu_action("Mix Two Streams...")->trigger();
    auto* dialog = window_->findChild<QDialog*>("mix_dialog");
    ASSERT_NE(dialog, nullptr);
    auto* form = dialog->findChild<QFormLayout*>();
    ASSERT_NE(form, nullptr);
    auto* caption = qobject_cast<QLabel*>(form->itemAt(1, QFormLayout::LabelRole)->widget());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Its flow (cfm):");
    dialog->findChild<QLineEdit*>("mix_first_flow")->setText(first_flow);
    dialog->findChild<QLineEdit*>("mix_second_flow")->setText("900");
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    QApplication::processEvents();  // the dialog goes
  };
  mix_through_dialog("0");
  EXPECT_THAT(message().toStdString(),
              HasSubstr("A stream's flow must be a positive number of cfm, not 0.0"));
  mix_through_dialog("300");
  const std::vector<std::string> both = window_->process_work().mixing_lines();
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[1], "P4 mixes P1 at 300.0 cfm with P2 at 900.0 cfm");
}

}  // namespace
}  // namespace kelvora
