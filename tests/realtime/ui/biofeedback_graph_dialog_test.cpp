// The graph dialog offscreen: what each description opens as, and what OK reads back (colour names
// and "#RRGGBB", components, the P2D box, the scale, the signal text, clamped positions).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <tuple>

#include "platform/scripted_user_interface.h"
#include "realtime/biofeedback_graph.h"
#include "realtime/ui/biofeedback_graph_dialog.h"
#include "realtime/ui/graph_settings_dialog.h"

namespace kw::realtime::ui {
namespace {

using Dialog = CRT_Add_Modify_Biofeedback_Graph_Dlg;

// A wrong id or widget type is reported here by its number. EXPECT is used because gtest's ASSERT
// macros can't return from a function that has a result.
template <typename T>
T* At(Dialog& d, int id) {
  auto* w = qobject_cast<T*>(d.Control(id));
  EXPECT_NE(w, nullptr) << id;
  return w;
}

// Each case goes both ways, from colour to name and from name to colour. Three components of -1,
// outside the 0 to 1 range, stand for "Default".
TEST(BiofeedbackGraphDialog, ColourNamesAndHexForms) {
  struct Case {
    std::array<float, 3> rgb;
    const char* name;
    // What the name gives back. It differs from rgb where 8 bits can't hold the value: 0.5 * 255 =
    // 127.5 becomes 128 (80 hex), and 0.25 * 255 = 63.75 becomes 64 (40 hex).
    std::array<float, 3> back;
  };
  const Case cases[] = {
      {{-1, -1, -1}, "Default", {-1, -1, -1}},
      {{1, 0, 1}, "Purple", {1, 0, 1}},
      {{0.5f, 0.25f, 1}, "#8040FF", {128 / 255.0f, 64 / 255.0f, 1}},
      {{10 / 255.0f, 0, 0}, "#0A0000", {10 / 255.0f, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColorToName(c.rgb), c.name);
    const auto back = NameToColor(c.name);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(back[static_cast<size_t>(k)], c.back[static_cast<size_t>(k)]) << c.name;
  }
  // Names are exact; other text is read as hexadecimal pairs, 0 for a missing pair.
  EXPECT_EQ(NameToColor("red"), (std::array<float, 3>{0xED / 255.0f, 0, 0}));
  // The first character is passed over whatever it is: "red" above leaves the pair "ed", and "#FF"
  // leaves FF, 255 / 255 = 1.
  EXPECT_EQ(NameToColor("#FF"), (std::array<float, 3>{1, 0, 0}));
  EXPECT_EQ(ColorNames(true).front(), "Default");
  EXPECT_EQ(ColorNames(false).size(), 8u);
}

TEST(BiofeedbackGraphDialog, OpensAndReadsBackTheDescription) {
  BiofeedbackGraphInfo graph;
  graph.GraphKind = 0;
  graph.GraphColor = {0.5f, 0.25f, 1};
  graph.SignalName = "LKneeAngle";
  graph.SignalTypeId = 7;
  graph.SignalFolder = "PROCESSED";
  // Counted from 0 here but from 1 in the dialog, so field 1747 shows "4" and OK turns it back
  // into 3.
  graph.Component = 3;
  graph.UserDefinedMin = -7;
  graph.UserDefinedMax = 9;
  Dialog dialog(nullptr, graph, nullptr);
  EXPECT_EQ(dialog.objectName(), "IDD_451");
  EXPECT_TRUE(At<QRadioButton>(dialog, 2039)->isChecked());
  EXPECT_EQ(At<QComboBox>(dialog, 1104)->currentText(), "#8040FF");
  EXPECT_EQ(At<QLineEdit>(dialog, 1747)->text(), "4");
  QComboBox* data = At<QComboBox>(dialog, 1028);
  // With no signal source given (the null last argument), the list holds just the graph's own
  // signal.
  EXPECT_EQ(data->count(), 1);
  EXPECT_EQ(data->currentText(), "LINK_MODEL_BASED::PROCESSED::LKneeAngle");
  EXPECT_TRUE(At<QRadioButton>(dialog, 2042)->isChecked());
  // This 100 must not reach the graph: UserDefinedMin is still -7 after OK.
  At<QLineEdit>(dialog, 1748)->setText("100");  // hidden while scaling to the signal
  At<QLineEdit>(dialog, 1746)->setText("0");    // row: kept within 1 to 100,000
  dialog.accept();
  const BiofeedbackGraphInfo& g = dialog.Graph();
  EXPECT_EQ(g.GraphKind, 0);
  // The colour comes back through its text "#8040FF", so even an untouched 0.5 moves to the
  // nearest 8-bit step, about 0.502.
  EXPECT_FLOAT_EQ(g.GraphColor[0], 128 / 255.0f);
  EXPECT_FLOAT_EQ(g.GraphColor[1], 64 / 255.0f);
  EXPECT_FLOAT_EQ(g.GraphColor[2], 1.0f);
  EXPECT_EQ(g.Component, 3);
  EXPECT_EQ(g.SignalName, "LKneeAngle");
  EXPECT_EQ(g.SignalTypeId, 7);
  EXPECT_EQ(g.SignalFolder, "PROCESSED");
  EXPECT_FALSE(g.UseUserDefinedMinMax);
  EXPECT_FLOAT_EQ(g.UserDefinedMin, -7);
  EXPECT_EQ(g.Row, 1);
  EXPECT_FALSE(g.ChangeEntireScreenBackground);
}

// The numbers the dialog shows are read back by OK as the numbers the graph holds: a value of seven
// digits (1234.567) is not cut to six by the text it is shown in, whichever field it stands in.
TEST(BiofeedbackGraphDialog, OkLeavesTheNumbersItShowsAsTheyWere) {
  // Pointers to members let one loop fill and compare all the fields, so a new float field of the
  // dialog needs just an entry here.
  float BiofeedbackGraphInfo::*const fields[] = {
      &BiofeedbackGraphInfo::UserDefinedMax,     &BiofeedbackGraphInfo::UserDefinedMin,
      &BiofeedbackGraphInfo::TargetValue,        &BiofeedbackGraphInfo::TargetStandardDeviation,
      &BiofeedbackGraphInfo::WarnYellowLessThan, &BiofeedbackGraphInfo::WarnYellowGreaterThan,
      &BiofeedbackGraphInfo::WarnRedLessThan,    &BiofeedbackGraphInfo::WarnRedGreaterThan,
      &BiofeedbackGraphInfo::WarnSoundLessThan,  &BiofeedbackGraphInfo::WarnSoundGreaterThan};
  const float values[] = {1234.567f, -0.1234567f, 98765.43f, 16777217.0f, 1.5e-7f, 20.0f, 0.1f, -45.5f, 3.0e38f, 7.654321f};
  // Shifts 0, 3, 6 and 9 give each field four different values. Field 8 at shift 3 takes values[11
  // % 10], which is -0.1234567.
  for (size_t shift = 0; shift < std::size(values); shift += 3) {
    BiofeedbackGraphInfo graph;
    graph.GraphKind = 1;
    // Without the user range, OK doesn't take the range fields from their text, and the comparison
    // would pass without testing them.
    graph.UseUserDefinedMinMax = true;
    for (size_t i = 0; i < std::size(fields); ++i) graph.*fields[i] = values[(i + shift) % std::size(values)];
    Dialog dialog(nullptr, graph, nullptr);
    dialog.accept();
    // Compared exactly, since EXPECT_FLOAT_EQ would let a last digit lost in the text pass.
    for (size_t i = 0; i < std::size(fields); ++i)
      EXPECT_EQ(dialog.Graph().*fields[i], graph.*fields[i]) << "field " << i << " shift " << shift;
  }
}

TEST(BiofeedbackGraphDialog, ComponentsSignalTextAndP2DBox) {
  struct Case {
    const char* component;
    const char* data;
    int expectComponent;
    int type;
    const char* name;
  };
  // A component is a letter in either case or a number from 1, with spaces around it ignored. Just
  // the first two "::" separate, so "A::B" stays whole as a name. An unknown type word gives type
  // 0 but keeps the name.
  const Case cases[] = {
      {"y", "TARGET::ORIGINAL::LASI", 1, 1, "LASI"},
      {"4", "LINK_MODEL_BASED::PROCESSED::A::B", 3, 7, "A::B"},
      {"Z", "no separators", 2, 1, ""},
      {" 2 ", "NOT_A_TYPE::F::N", 1, 0, "N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    Dialog dialog(nullptr, BiofeedbackGraphInfo{}, nullptr);
    At<QLineEdit>(dialog, 1747)->setText(c.component);
    At<QComboBox>(dialog, 1028)->setEditText(c.data);
    dialog.accept();
    EXPECT_EQ(dialog.Graph().Component, c.expectComponent);
    EXPECT_EQ(dialog.Graph().SignalTypeId, c.type);
    EXPECT_EQ(dialog.Graph().SignalName, c.name);
  }
  // A component or a position that is no number is named, and nothing is taken.
  for (const auto& [id, text, named] : {std::tuple{1747, "abc", "Component"},
                                        std::tuple{2037, "6,5", "Graph Position Column"},
                                        std::tuple{2049, "1e39", "Warn Yellow When (less than)"}}) {
    SCOPED_TRACE(text);
    // It collects message boxes from its construction on, so it must exist before accept(). A new
    // one each round starts with no boxes.
    kw::platform::ScriptedUserInterface ui;
    Dialog dialog(nullptr, BiofeedbackGraphInfo{}, nullptr);
    At<QLineEdit>(dialog, id)->setText(text);
    // This signal text is valid, so the empty SignalName below shows that one bad number holds
    // back the other fields too.
    At<QComboBox>(dialog, 1028)->setEditText("TARGET::ORIGINAL::LASI");
    dialog.accept();
    ASSERT_EQ(ui.boxes.size(), 1u);
    // rfind from position 0 matches at the start only, so the message must begin with these words.
    EXPECT_EQ(ui.boxes[0].text.rfind(std::string("Error! ") + named + " holds \"" + text + "\"", 0), 0u)
        << ui.boxes[0].text;
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Graph().SignalName, "");
  }
  BiofeedbackGraphInfo y;
  y.Component = 1;
  Dialog dialog(nullptr, y, nullptr);
  At<QCheckBox>(dialog, 2153)->setChecked(true);
  EXPECT_EQ(At<QLineEdit>(dialog, 2154)->text(), "3");
  // An empty component leaves the P2D box at "3" when it is switched off and on, and OK below
  // accepts it, unlike "abc".
  At<QLineEdit>(dialog, 1747)->clear();
  At<QCheckBox>(dialog, 2153)->setChecked(false);
  At<QCheckBox>(dialog, 2153)->setChecked(true);
  EXPECT_EQ(At<QLineEdit>(dialog, 2154)->text(), "3");
  // A user range is read when it is chosen.
  At<QRadioButton>(dialog, 2043)->click();
  At<QLineEdit>(dialog, 2041)->setText("45.5");
  dialog.accept();
  EXPECT_TRUE(dialog.Graph().UseUserDefinedMinMax);
  EXPECT_FLOAT_EQ(dialog.Graph().UserDefinedMax, 45.5f);
  // The "3" shown in the P2D box, counted from 0.
  EXPECT_EQ(dialog.Graph().P2DComponent, 2);
}

}  // namespace
}  // namespace kw::realtime::ui

namespace kw::realtime::ui {
namespace {

TEST(GraphSettingsDialog, OpensOnThePlaneAndReadsTheControlsBack) {
  GraphSettingsForm form;
  // Spaces and lower case are accepted on opening, while the form read back has the plain
  // upper-case name, "XZ" below.
  form.pane = "  xy ";
  form.framesToGraph = "300";
  form.maximumGap = "30";
  form.playSounds = true;
  CCommandModifyRTGraphSettingsDlg dialog(nullptr, form);
  EXPECT_EQ(dialog.objectName(), "IDD_460");
  EXPECT_TRUE(dialog.Pane(0)->isChecked());
  dialog.Pane(2)->setChecked(true);
  dialog.findChild<QLineEdit*>("IDC_1700")->setText("600");
  dialog.findChild<QCheckBox*>("IDC_1942")->setChecked(false);
  dialog.accept();
  EXPECT_EQ(dialog.Form().pane, "XZ");
  EXPECT_EQ(dialog.Form().framesToGraph, "600");
  EXPECT_FALSE(dialog.Form().playSounds);
  GraphSettingsForm other;
  other.pane = "ZY";
  // The order of the letters doesn't matter: "ZY" selects the same button as YZ.
  CCommandModifyRTGraphSettingsDlg yz(nullptr, other);
  EXPECT_TRUE(yz.Pane(1)->isChecked());
}

}  // namespace
}  // namespace kw::realtime::ui
