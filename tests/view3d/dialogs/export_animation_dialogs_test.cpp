// The menu's AVI and image export dialogs (218, 219) over a fake view: the frame-rate and size
// lists, the refusals, and what a recording or an image is asked with.
#include "view3d/dialogs/export_animation_dialogs.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "data/motionfile/motion_file.h"
#include "platform/scripted_user_interface.h"
#include "support/modal_dialog_driver.h"
#include "workspace/animation_view.h"

namespace {

using kw::test::Click;
using kw::test::Find;

// Plays both the 3D view and the playback control, recording what the dialogs ask of them. The
// dialogs get no pointer to it: they reach it through the two workspace registrations, so it must
// be alive while they run.
class FakeView : public kw::workspace::IAnimationView, public kw::workspace::IAnimationControl {
 public:
  FakeView() {
    kw::workspace::SetAnimationView(this);
    kw::workspace::SetAnimationControl(this);
  }
  // Clears both registrations so that no later test reaches a destroyed view.
  ~FakeView() override {
    kw::workspace::SetAnimationView(nullptr);
    kw::workspace::SetAnimationControl(nullptr);
  }
  bool Exists() const override { return true; }
  // Off the screen it still gives a size, 26 x 30, so a check for zero width or height would not
  // notice the hidden view.
  void WindowSize(int32_t& w, int32_t& h) const override { w = onScreen ? 500 : 26, h = onScreen ? 400 : 30; }
  bool OnScreen() const override { return onScreen; }
  // Arming always succeeds and stays on, as no method here clears it. That is what makes the
  // second Export in the AVI test meet a running recording.
  bool ArmRecording(const kw::workspace::VideoRecordingRequest& r, std::string&) override {
    requests.push_back(r);
    armed = true;
    return true;
  }
  bool RecordingArmed() const override { return armed; }
  // The call is recorded and the error text filled in even when it succeeds; only the returned
  // flag tells the two apart.
  bool CaptureImage(const std::string& path, int32_t w, int32_t h, std::string& written, std::string& error) override {
    images.push_back(path + " " + std::to_string(w) + "x" + std::to_string(h));
    written = path;
    error = "disk full";
    return imageOk;
  }
  void SetPlaying(bool on) override { playing = on; }
  void SetFrameBox(int32_t f) override { frameBox = f; }

  std::vector<kw::workspace::VideoRecordingRequest> requests;
  std::vector<std::string> images;
  bool armed = false, playing = false, imageOk = true, onScreen = true;
  int32_t frameBox = 0;
};

class ExportDialogs : public ::testing::Test {
 protected:
  // The file's 300 frames bound the start and end boxes, and its 100 frames a second is the rate
  // the offered frame rates are divided from.
  ExportDialogs() {
    file.m_FileName = "/t/walk.c3d";
    file.m_FrameCount = 300;
    file.m_PointRate = 100;
  }
  kw::platform::ScriptedUserInterface ui;
  FakeView view;
  ZIdCapDataFile file;
};

TEST_F(ExportDialogs, TheAviDialogOffersTheRatesAndSizesAndArmsTheRecording) {
  // With no file Run refuses at once with a message, so the test does not wait on a modal dialog.
  CExportAviFile none(nullptr);
  EXPECT_FALSE(none.Run());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "There must be one active file animating in order to export animation to AVI.");
  ui.boxes.clear();

  CExportAviFile dialog(&file);
  EXPECT_EQ(dialog.objectName(), "IDD_218");
  ASSERT_TRUE(dialog.Initialize());
  auto* rates = Find<QComboBox>(dialog, "IDC_1028");
  auto* sizes = Find<QComboBox>(dialog, "IDC_1906");
  ASSERT_EQ(rates->count(), 6);
  // The rates are the file's rate over a whole number, held as a float: 100 / 3 prints as
  // 33.333332, and the default below is 100 / 6.
  EXPECT_EQ(rates->itemText(2), "33.333332");
  EXPECT_EQ(rates->currentText(), "16.666666");
  EXPECT_EQ(sizes->currentText(), "320 x 240");
  // The last part comes from the fake's WindowSize; the test picks this entry by its index, 8,
  // further down.
  EXPECT_EQ(sizes->itemText(8), "500 x 400 (Window Size)");
  EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_1075")->text(), "300");

  std::string chosen;
  // Captured by reference, so assigning to chosen later changes the answer without setting the
  // function again. Empty means the save dialog was cancelled.
  dialog.chooseFile = [&chosen] { return chosen; };
  // One fault a row: a start below 1, an end before the start, an end past frame 300, and a rate
  // above the file's 100.
  const struct {
    const char* start;
    const char* end;
    const char* rate;
    const char* message;
  } refusals[] = {{"0", "300", "100", "Invalid start frame."},
                  {"10", "9", "100", "Invalid end frame."},
                  {"10", "301", "100", "Invalid end frame."},
                  {"10", "20", "250", "Invalid frame rate."}};
  for (const auto& r : refusals) {
    ui.boxes.clear();
    Find<QLineEdit>(dialog, "IDC_1076")->setText(r.start);
    Find<QLineEdit>(dialog, "IDC_1075")->setText(r.end);
    rates->setEditText(r.rate);
    dialog.Export();
    ASSERT_EQ(ui.boxes.size(), 1u) << r.message;
    EXPECT_EQ(ui.boxes[0].text, r.message);
  }
  EXPECT_TRUE(view.requests.empty());

  // A cancelled save dialog cancels the export; then the window size at 25 frames a second.
  ui.boxes.clear();
  Find<QLineEdit>(dialog, "IDC_1076")->setText("1");
  // Start and end are both 1: a range of a single frame is valid.
  Find<QLineEdit>(dialog, "IDC_1075")->setText("1");
  rates->setEditText("25.000000");
  EXPECT_EQ(kw::test::RunModal(dialog, [&] { dialog.Export(); }), QDialog::Rejected);
  EXPECT_TRUE(view.requests.empty());
  chosen = "/t/walk.avi";
  sizes->setCurrentIndex(8);
  EXPECT_EQ(kw::test::RunModal(dialog, [&] { dialog.Export(); }), QDialog::Accepted);
  ASSERT_EQ(view.requests.size(), 1u);
  const auto& r = view.requests[0];
  EXPECT_EQ(r.videoPath, "/t/walk.avi");
  EXPECT_EQ(r.fileName, "/t/walk.c3d");
  // 100 frames a second recorded at 25 keeps one frame in 4.
  EXPECT_EQ(r.divisor, 4);
  EXPECT_EQ(r.startFrame, 1);
  EXPECT_EQ(r.endFrame, 1);
  EXPECT_EQ(r.width, 500);
  EXPECT_EQ(r.height, 400);
  EXPECT_EQ(view.frameBox, 300) << "a start of 1 begins at the last frame, so the first step shows frame 1";
  EXPECT_TRUE(view.playing);
  EXPECT_TRUE(ui.boxes.empty());
  // While the recording runs another Export does nothing.
  dialog.Export();
  // The count is still 1 because the view reports that it is armed.
  EXPECT_EQ(view.requests.size(), 1u);
}

TEST_F(ExportDialogs, TheImageDialogNeedsANameAndWritesTheViewAtItsSize) {
  CExportOpenglToBmp dialog;
  EXPECT_EQ(dialog.objectName(), "IDD_219");
  dialog.Export();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "No file name given for BMP export.");
  // An empty answer stands for a cancelled browse, which must not wipe the name typed in the box.
  dialog.chooseFile = [] { return std::string(); };
  Find<QLineEdit>(dialog, "IDC_1130")->setText("/t/kept.png");
  Click(dialog, "IDC_1129");
  EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_1130")->text(), "/t/kept.png") << "a cancelled browse keeps the name";
  dialog.chooseFile = [] { return std::string("/t/frame.bmp"); };
  Click(dialog, "IDC_1129");
  // The failed image leaves the dialog usable: the same one exports successfully a few lines on,
  // and the view's error text ends the message.
  view.imageOk = false;
  ui.boxes.clear();
  dialog.Export();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "The image /t/frame.bmp could not be written: disk full");
  view.imageOk = true;
  EXPECT_EQ(kw::test::RunModal(dialog, [&] { Click(dialog, "IDC_1083"); }), QDialog::Accepted);
  // The last entry is checked because the failed attempt was recorded too. The size is the view's
  // own, 500 x 400.
  EXPECT_EQ(view.images.back(), "/t/frame.bmp 500x400");
  EXPECT_EQ(kw::test::RunModal(dialog, [&] { Click(dialog, "IDC_2"); }), QDialog::Rejected);
  // A view that is not on the screen has no picture to give: the export says so and writes none.
  view.onScreen = false;
  ui.boxes.clear();
  // Taken before the export so that the count can show CaptureImage was not called at all.
  const size_t images = view.images.size();
  dialog.Export();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text,
            "The 3D view is not on the screen; show it (choose a mode with the 3D view) to export its image.");
  EXPECT_EQ(view.images.size(), images);
}

}  // namespace
