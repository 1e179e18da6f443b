/*
 * Drives the body mass and calibration interval dialogs from the document's menu handlers down to
 * the model they change. Each test builds a fixture with a document, real Qt dialogs and a
 * scripted user interface that records message boxes, then makes an in-memory model current. A
 * handler opens its dialog, the test types into controls found by id and clicks OK or Cancel, and
 * the results are read from the model's fields and the recorded boxes. The model has to be made
 * current before a handler can open its dialog on it.
 */
#include "dialogs/model_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <memory>
#include <string>
#include <vector>

#include "core/processing_log.h"
#include "dialog_test_support.h"
#include "dialogs/document_dialogs.h"
#include "platform/scripted_user_interface.h"
#include "settings_fixture.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"
#include "workspace/workspace_history.h"
#include "workspace/workspace_model.h"

namespace {

// Keeps what the dialogs set in public fields, so a test can read the outcome directly. BuildModel
// only counts its calls, which shows whether a handler asked for a rebuild.
class MassModel : public KWObject, public IWorkspaceLinkModel {
 public:
  std::string GetName() const override { return "model"; }
  void SetName(const std::string&) override {}
  double GetSubjectMass() const override { return mass; }
  void SetSubjectMass(double value) override { mass = value; }
  double GetSubjectHeight() const override { return height; }
  void SetSubjectHeight(double value) override { height = value; }
  int32_t GetCalibrationStartFrame() const override { return start; }
  int32_t GetCalibrationEndFrame() const override { return end; }
  void SetCalibrationStartFrame(int32_t frame) override { start = frame; }
  void SetCalibrationEndFrame(int32_t frame) override { end = frame; }
  void BuildModel(CProcessingLog&) override { ++builds; }
  double mass = -999999.0;
  // The dialog shows this as 0.000, a height that OK refuses, so a new model needs a height typed
  // in.
  double height = 0.0;
  int32_t start = 5;
  int32_t end = 120;
  int builds = 0;
};

struct ModelDialogsFixture {
  // The body runs after the members are initialised, so the dialogs exist when the document gets
  // their address. The history is cleared first, so that the document starts with an empty one.
  ModelDialogsFixture() {
    WorkspaceHistory().Clear();
    document = std::make_unique<CKestrovaDoc>();
    document->SetDialogs(&dialogs);
  }
  // Kept out of the constructor so that a test can first call a handler with no current model. The
  // global model list has to exist by then.
  void MakeModelCurrent() {
    document->m_ObjList.Add(model);
    g_pWorkspaceModelList->currentModel = model;
  }
  // Members are destroyed in reverse order, so the document goes before the dialogs it points to.
  TemporarySettings settings;
  kw::platform::ScriptedUserInterface ui;
  QtDocumentDialogs dialogs;
  std::unique_ptr<CKestrovaDoc> document;
  MassModel* model = new MassModel;
};

QLineEdit* Edit(QWidget& dialog, const char* name) {
  return Control<QLineEdit>(dialog, name);
}

}  // namespace

// OK takes a mass and a height only as numbers above 0 that the model holds (a float): an empty,
// a bad, a 0 or a too large one keeps the dialog open with its reason and changes nothing; the
// height left at the 0.000 a new model shows is one of them. Cancel changes nothing.
TEST(ModelDialogs, BodyMassTakesOnlyAMassAndAHeightAboveZero) {
  ModelDialogsFixture f;
  f.MakeModelCurrent();
  // 1e400 overflows even a double, while 1e39 fits a double but exceeds a float's maximum of about
  // 3.4e38. The others are not finite, not above 0 or not numbers. The list serves both fields.
  const char* const bad[] = {"1e400", "1e39", "nan", "inf", "-1.7", "abc", "0"};
  std::vector<std::string> expected;
  WithDialog([&] { f.document->OnModifySubjectMassAndHeight(); },
             [&](QDialog& d) {
               EXPECT_EQ(d.objectName(), "IDD_212");
               EXPECT_EQ(d.windowTitle(), "Enter Body Mass and Height");
               EXPECT_EQ(Control<QLabel>(d, "IDC_1011")->text(), "Total Body Mass (kgs):");
               EXPECT_EQ(Edit(d, "IDC_1012")->text(), "-999999.000");
               EXPECT_EQ(Edit(d, "IDC_1014")->text(), "0.000");
               // Fills both fields, clicks OK and expects the dialog to stay open. The reasons are
               // gathered in click order and compared with the recorded boxes once the dialog has
               // closed.
               const auto refused = [&](const std::string& mass, const std::string& height, const std::string& why) {
                 Edit(d, "IDC_1012")->setText(QString::fromStdString(mass));
                 Edit(d, "IDC_1014")->setText(QString::fromStdString(height));
                 Click(d, "IDC_1");
                 EXPECT_TRUE(d.isVisible()) << mass << " " << height;
                 expected.push_back(why);
               };
               refused("", "1.75", "Program requires total body bass to continue");
               // The height is valid here, so only the mass can cause the refusal.
               for (const char* mass : bad)
                 refused(mass, "1.75", "The total body mass \"" + std::string(mass) + "\" is not a number of kilograms above 0.");
               refused("72.5", "", "Program requires the height (meters) to continue");
               refused("72.5", "0.000", "The height \"0.000\" is not a number of metres above 0.");
               for (const char* height : bad)
                 refused("72.5", height, "The height \"" + std::string(height) + "\" is not a number of metres above 0.");
               // After 17 refusals the model is untouched, even though several clicks had a valid
               // mass of 72.5 beside a bad height: neither value is stored until both pass.
               EXPECT_DOUBLE_EQ(f.model->mass, -999999.0);
               EXPECT_DOUBLE_EQ(f.model->height, 0.0);
               Edit(d, "IDC_1012")->setText("72.5");
               Edit(d, "IDC_1014")->setText("1.75");
               Click(d, "IDC_1");
             });
  // Equal sizes show that the final, valid OK raised no box, and they keep the index loop within
  // range.
  ASSERT_EQ(f.ui.boxes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(f.ui.boxes[i].text, expected[i]);
  EXPECT_DOUBLE_EQ(f.model->mass, 72.5);
  EXPECT_DOUBLE_EQ(f.model->height, 1.75);
  // The one build belongs to the accepted OK; a refused click that rebuilt the model would raise
  // the count.
  EXPECT_EQ(f.model->builds, 1);

  WithDialog([&] { f.document->OnModifySubjectMassAndHeight(); },
             [&](QDialog& d) {
               Edit(d, "IDC_1012")->setText("90");
               Click(d, "IDC_2");
             });
  EXPECT_DOUBLE_EQ(f.model->mass, 72.5);
  EXPECT_EQ(f.model->builds, 1);
}

TEST(ModelDialogs, CalibrationIntervalNeedsAModelAndBothFrames) {
  ModelDialogsFixture f;
  // Called without WithDialog because no dialog opens when there is no current model, only the
  // message box.
  f.document->OnModifyCalibrationFrameRange();
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text, "There needs to be an active link model to set the calibration range!");
  f.MakeModelCurrent();
  WithDialog([&] { f.document->OnModifyCalibrationFrameRange(); },
             [&](QDialog& d) {
               EXPECT_EQ(d.objectName(), "IDD_153");
               EXPECT_EQ(d.windowTitle(), "Subject Calibration Interval");
               EXPECT_EQ(Control<QLabel>(d, "IDC_1089")->text(), "Start:");
               EXPECT_EQ(Control<QLabel>(d, "IDC_1090")->text(), "End:");
               // Frames are padded with spaces to a width of five: 5 gets four, 120 gets two.
               EXPECT_EQ(Edit(d, "IDC_1074")->text(), "    5");
               EXPECT_EQ(Edit(d, "IDC_1091")->text(), "  120");
               Edit(d, "IDC_1074")->setText("10");
               Edit(d, "IDC_1091")->clear();
               Click(d, "IDC_1");
               EXPECT_TRUE(d.isVisible());
               EXPECT_EQ(f.model->start, 10);  // stored before the end frame was refused
               Edit(d, "IDC_1091")->setText("80");
               Click(d, "IDC_1");
             });
  // The refusal is still the last box, so the second OK, with 10 and 80, was accepted silently.
  EXPECT_EQ(f.ui.boxes.back().text, "Program requires a end frame to continue");
  EXPECT_EQ(f.model->end, 80);
  EXPECT_EQ(f.model->builds, 0);  // no active file: nothing recalibrated
}
