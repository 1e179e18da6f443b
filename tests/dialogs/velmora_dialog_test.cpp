// The units dialog with the data-capture test plug-ins: the slider's value and label, the fixed
// value chosen by the plug-in's factor to metres, and nothing sent without a plug-in or a factor.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>

#include "dialog_test_support.h"
#include "dialogs/velmora_dialog.h"
#include "plugins/plugin_library.h"
#include "kestrova_test_paths.h"

namespace {

void* Load(const char* name) {
  kw::plugins::PluginModule module;
  std::string error;
  const kw::plugins::PluginFile file{name, std::string(KESTROVA_TEST_PLUGIN_FOLDER) + name + ".so"};
  EXPECT_TRUE(module.Open(file, error)) << error;
  return module.Handle();
}

std::string Calls(void* module) {
  const auto calls = reinterpret_cast<const char* (*)()>(kw::plugins::FindExport(module, "TestRecorderCalls"));
  return calls != nullptr ? calls() : "";
}

// The calls a plug-in received since `before` (what Calls gave then): a plug-in stays mapped, with
// its record, for the rest of the process, so an earlier test's calls are there too.
std::string CallsSince(void* module, const std::string& before) { return Calls(module).substr(before.size()); }

TEST(VelmoraDialog, SendsTheSliderValueAndTheFixedValueByTheFactor) {
  void* recorder = Load("CaptureRecorder");
  const std::string recorded = Calls(recorder);
  const auto setConversion =
      reinterpret_cast<void (*)(float)>(kw::plugins::FindExport(recorder, "TestRecorderSetConversion"));
  ASSERT_NE(setConversion, nullptr);
  CModelCommandVelmoraDlg dialog(nullptr, [&] { return kw::plugins::DataCaptureExports(recorder); });
  EXPECT_EQ(dialog.objectName(), "IDD_353");
  auto* slider = Control<QSlider>(dialog, "IDC_1806");
  EXPECT_EQ(slider->minimum(), -6);
  EXPECT_EQ(slider->maximum(), 6);
  slider->setValue(-6);
  EXPECT_EQ(Control<QLabel>(dialog, "IDC_1807")->text(), "-6");
  for (const float factor : {1.0f, 0.11f}) {
    setConversion(factor);
    Click(dialog, "IDC_1805");
  }
  EXPECT_EQ(CallsSince(recorder, recorded), "units -0.600000;units 0.100000;units 0.200000;");
  // Without a factor to metres the button sends nothing; the slider still does.
  void* unitsOnly = Load("UnitsOnly");
  const std::string unitsRecorded = Calls(unitsOnly);
  CModelCommandVelmoraDlg other(nullptr, [&] { return kw::plugins::DataCaptureExports(unitsOnly); });
  Click(other, "IDC_1805");
  Control<QSlider>(other, "IDC_1806")->setValue(2);
  EXPECT_EQ(CallsSince(unitsOnly, unitsRecorded), "units 0.200000;");
  // Without a loaded plug-in only the label changes.
  CModelCommandVelmoraDlg none;
  Control<QSlider>(none, "IDC_1806")->setValue(3);
  EXPECT_EQ(Control<QLabel>(none, "IDC_1807")->text(), "3");
}

}  // namespace
