// The OpenSim files: the three header forms, the rows as a reader parses them back, the scale-set
// edit that keeps every other byte, and where the files go.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/scratch_folder.h"
#include "core/strings.h"
#include "exporters/opensim_files.h"
#include "exporters/opensim_motion_reader.h"
#include "pipeline/scripted_interaction.h"
#include "platform/scripted_user_interface.h"

namespace {

using kw::models::OpenSimExportSettings;
using kw::models::OpenSimFrame;
using kw::models::OpenSimVersion;
using kw::test::ParsedMotion;
using kw::test::ParseMotion;
using kw::test::SplitTabs;

// Frames 3 to 6 of a 50 Hz trial, frame 5 unsolved (no frame passed for it).
std::vector<OpenSimFrame> Frames() {
  std::vector<OpenSimFrame> frames;
  for (const int32_t f : {2, 3, 4, 6, 7}) {
    OpenSimFrame frame;
    frame.frame = f;
    frame.values.assign(23, 0.0);  // a link with more than 21 values: the rows use 0 to 20
    for (size_t k = 0; k < frame.values.size(); ++k) frame.values[k] = 0.01 * static_cast<double>(k + 1) * f;
    frame.values[11] = -0.2;
    frame.rightForce = {1.0, 2.0, 700.0};
    frame.leftCop = {0.3, 0.4, 0.0};
    frame.rightTorque = {0.0, 0.0, 5.0};
    frames.push_back(frame);
  }
  return frames;
}

OpenSimExportSettings Settings(OpenSimVersion version) {
  OpenSimExportSettings settings;
  settings.version = version;
  settings.pointRate = 50.0f;
  settings.lumbarTilt = 10.0f;
  settings.trialName = "walk.c3d";
  return settings;
}

TEST(OpenSimFiles, HeadersPerVersionCountTheRowsWritten) {
  struct Case {
    OpenSimVersion version;
    std::vector<std::string> header;
    bool ground;
  };
  // Frames 3 to 8: 5 and 8 unsolved, so the range ends at frame 7's time, not at frame 8's.
  const std::vector<Case> cases = {
      {OpenSimVersion::kUpTo19, {"first trial", "nRows=4", "nColumns=42", "inDegrees=yes", "endheader"}, false},
      {OpenSimVersion::k20To22,
       {"name walk.mot", "datacolumns 42", "datarows 4", "range 0.040000 0.120000", "inDegrees=yes",
        "endheader"},
       false},
      {OpenSimVersion::k23AndNewer,
       {"name walk.mot", "datacolumns 42", "datarows 4", "range 0.040000 0.120000", "inDegrees=yes",
        "endheader"},
       true},
  };
  for (const Case& c : cases) {
    const ParsedMotion motion = ParseMotion(kw::exporters::OpenSimMotionText(Settings(c.version), 3, 8, Frames()));
    EXPECT_EQ(motion.header, c.header);
    EXPECT_TRUE(motion.crlf);
    ASSERT_EQ(motion.columns.size(), 42u);
    EXPECT_EQ(motion.columns[1], "pelvis_tx");
    EXPECT_EQ(motion.columns[30], "l_ground_force_vx");
    EXPECT_EQ(motion.columns[39], "l_ground_torque_x");
    // Every column has a name of its own.
    EXPECT_EQ(std::set<std::string>(motion.columns.begin(), motion.columns.end()).size(), motion.columns.size());
    ASSERT_EQ(motion.rows.size(), 4u);  // frames 3, 4, 6 and 7: frame 2 lies outside
    for (const auto& row : motion.rows) EXPECT_EQ(row.size(), 42u);
    const std::string ground = kw::exporters::OpenSimGroundText(Settings(c.version), 3, 8, Frames());
    EXPECT_EQ(!ground.empty(), c.ground);
    if (c.ground) {
      const ParsedMotion parsed = ParseMotion(ground);
      EXPECT_EQ(parsed.header[0], "name walk_grf.mot");
      EXPECT_EQ(parsed.header[1], "datacolumns 19");
      EXPECT_EQ(parsed.header[2], "datarows 4");
      EXPECT_EQ(parsed.header[3], "range 0.040000 0.120000");
      ASSERT_EQ(parsed.columns.size(), 19u);
      EXPECT_EQ(parsed.columns[7], "l_ground_force_vx");
      ASSERT_EQ(parsed.rows.size(), 4u);
      EXPECT_EQ(parsed.rows[0].size(), 19u);
      EXPECT_DOUBLE_EQ(parsed.rows[0][2], 700.0);  // right force: OpenSim y is laboratory Z
    }
  }
}

TEST(OpenSimFiles, RowsHoldTheTableOfColumns) {
  const std::string text = kw::exporters::OpenSimMotionText(Settings(OpenSimVersion::k23AndNewer), 3, 6, Frames());
  const ParsedMotion motion = ParseMotion(text);
  const std::vector<double>& row = motion.rows[0];  // frame 3
  const auto value = [](size_t k) { return 0.01 * static_cast<double>(k + 1) * 3; };
  const double deg = 180.0 / 3.141592653589793;
  EXPECT_NEAR(row[0], 0.04, 1e-6);                      // time: (frame - 1) / rate
  EXPECT_NEAR(motion.rows[2][0], 0.1, 1e-6);            // frame 6
  EXPECT_NEAR(row[1], value(1), 1e-6);                  // pelvis_tx = value 1
  EXPECT_NEAR(row[3], value(0), 1e-6);                  // pelvis_tz = value 0
  EXPECT_NEAR(row[4], value(3) * deg, 1e-5);            // pelvis_tilt in degrees
  EXPECT_NEAR(row[15], -value(13) * deg, 1e-5);         // hip_adduction_l negated
  EXPECT_NEAR(row[21], value(18) * deg + 10.0, 1e-5);   // lumbar_extension + tilt
  EXPECT_EQ(row[13], 0.0);                              // mtp_angle_r
  EXPECT_NEAR(row[24], 2.0, 1e-9);                      // ground_force_vx = right force Y
  EXPECT_NEAR(row[26], 1.0, 1e-9);                      // ground_force_vz = right force X
  EXPECT_NEAR(row[33], 0.4, 1e-9);                      // left centre of pressure px = Y
  EXPECT_NEAR(row[38], 0.0, 1e-9);                      // right torque z = X
  EXPECT_NEAR(row[37], 5.0, 1e-9);                      // right torque y = Z
  // The subtalar angles are multiplied by 0: a negative one prints as -0.000000.
  const std::string firstRow = text.substr(text.find("\r\n0.040000") + 2);
  EXPECT_EQ(SplitTabs(firstRow.substr(0, firstRow.find('\r')))[12], "-0.000000");

  // From the standing pose's values: every joint is 0 there; the pelvis stays as solved.
  std::vector<double> neutral(23);
  for (size_t k = 0; k < neutral.size(); ++k) neutral[k] = value(k);
  const ParsedMotion standing =
      ParseMotion(kw::exporters::OpenSimMotionText(Settings(OpenSimVersion::k23AndNewer), 3, 6, Frames(), neutral));
  const std::vector<double>& upright = standing.rows[0];
  EXPECT_NEAR(upright[1], value(1), 1e-6);        // pelvis_tx
  EXPECT_NEAR(upright[4], value(3) * deg, 1e-5);  // pelvis_tilt
  for (const size_t column : {7u, 8u, 9u, 10u, 11u, 14u, 15u, 16u, 17u, 18u, 22u, 23u})
    EXPECT_NEAR(upright[column], 0.0, 1e-6) << motion.columns[column];
  EXPECT_NEAR(upright[21], 10.0, 1e-6);  // lumbar_extension: the tilt alone
  EXPECT_NEAR(standing.rows[1][7], (0.01 * 7 * 4 - value(6)) * deg, 1e-5);  // frame 4's hip_flexion_r

  // A rate of 0 gives an interval of 1: time = frame - 1.
  OpenSimExportSettings still = Settings(OpenSimVersion::k20To22);
  still.pointRate = 0.0f;
  still.subtalarZero = false;
  const ParsedMotion slow = ParseMotion(kw::exporters::OpenSimMotionText(still, 3, 6, Frames()));
  EXPECT_EQ(slow.header[3], "range 2.000000 5.000000");
  EXPECT_DOUBLE_EQ(slow.rows[1][0], 3.0);
  EXPECT_NEAR(slow.rows[0][12], -0.2 * deg, 1e-5);
}

// A scale-set template as OpenSim writes one (CRLF), with an empty line in the middle.
std::string ScaleSetTemplate() {
  const std::vector<std::string> lines = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
      "<OpenSimDocument Version=\"20302\">",
      "\t<ScaleSet name=\"Kestrova\">",
      "\t\t<objects>",
      "\t\t\t<Scale name=\"pelvis_scale\">",
      "\t\t\t\t<scales> 1.000000 1.000000 1.000000 </scales>",
      "\t\t\t\t<segment>pelvis</segment>",
      "\t\t\t\t<apply>true</apply>",
      "\t\t\t</Scale>",
      "",
      "\t\t\t<Scale name=\"femur_l_scale\">",
      "\t\t\t\t<scales> 1.1 1.1 1.1 </scales>",
      "\t\t\t\t<segment>femur_l</segment>",
      "\t\t\t</Scale>",
      "\t\t\t<Scale name=\"toes_r_scale\">",
      "\t\t\t\t<scales> 1 1 1 </scales>",
      "\t\t\t\t<segment>toes_r</segment>",
      "\t\t\t</Scale>",
      "\t\t\t<Scale name=\"hand_r_scale\">",
      "\t\t\t\t<scales> 0.9 0.8 0.7 </scales>",
      "\t\t\t\t<segment>hand_r</segment>",
      "\t\t\t</Scale>",
      "\t\t\t<Scale name=\"empty_scale\">",
      "\t\t\t\t<scales></scales>",
      "\t\t\t\t<segment>tibia_r</segment>",
      "\t\t\t</Scale>",
      "\t\t</objects>",
      "\t</ScaleSet>",
      "</OpenSimDocument>",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A scales line is three numbers each read whole: any other text, wherever it stands among them,
// leaves the line as it is, where its leading digits once stood for the scale.
TEST(OpenSimFiles, ScaleSetReadsEachScaleWhole) {
  const struct {
    const char* scales;
    const char* written;  // nullptr: left as it is
  } cases[] = {{"3e-1 1 1", " 0.300  1.000  1.000"}, {"+4 1e0 0.5", " 4.000  1.000  0.500"},
               {"1 1\t7", " 1.000  1.000  7.000"},   {"1,5 1 1", nullptr},
               {"1 1,5 1", nullptr},                  {"1 1 1,5", nullptr},
               {"1e0x 1 1", nullptr},                 {"1 1 1abc", nullptr},
               {"1 nan 1", nullptr},                  {"1 1 inf", nullptr},
               {"1e 1 1", nullptr},                   {"1 1 1 7", nullptr},
               {"1 1", nullptr},                      {"1 1e39 1", nullptr}};
  for (const auto& c : cases) {
    const std::string line = std::string("\t<scales> ") + c.scales + " </scales>";
    const std::string text = "<Scale name=\"hand_r_scale\">\n" + line + "\n<segment>hand_r</segment>\n";
    const std::string expected = "<Scale name=\"hand_r_scale\">\n" +
                                 (c.written ? "   <scales> " + std::string(c.written) + " </scales>" : line) +
                                 "\n<segment>hand_r</segment>\n";
    EXPECT_EQ(kw::exporters::UpdateOpenSimScaleSet(text, {1, 1, 1, 1, 1}), expected) << c.scales;
  }
}

TEST(OpenSimFiles, ScaleSetKeepsEveryByteButItsScalesLines) {
  const std::string before = ScaleSetTemplate();
  const std::string after = kw::exporters::UpdateOpenSimScaleSet(before, {0.9f, 1.25f, 1.15f, 1.05f, 0.95f});
  std::string expected = before;
  const auto replace = [&](const std::string& from, const std::string& to) {
    const size_t at = expected.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    expected.replace(at, from.size(), to);
  };
  replace("\t\t\t\t<scales> 1.000000 1.000000 1.000000 </scales>", "   <scales>  0.900  0.900  0.900 </scales>");
  replace("\t\t\t\t<scales> 1.1 1.1 1.1 </scales>", "   <scales>  1.150  1.150  1.150 </scales>");
  replace("\t\t\t\t<scales> 1 1 1 </scales>", "   <scales>  1.200  1.200  1.200 </scales>");
  replace("\t\t\t\t<scales> 0.9 0.8 0.7 </scales>", "   <scales>  0.900  0.800  0.700 </scales>");
  EXPECT_EQ(after, expected);
  // A template that ends without a line end, or a "Scale name" line as its last, is safe.
  EXPECT_EQ(kw::exporters::UpdateOpenSimScaleSet("<Scale name=\"x\">", {1, 1, 1, 1, 1}), "<Scale name=\"x\">");
  EXPECT_EQ(kw::exporters::XmlElementText("<segment>femur_r</segment>", "segment"), "femur_r");
  EXPECT_EQ(kw::exporters::XmlElementText("<scales> 1 2 3", "scales"), " 1 2 3");
  EXPECT_EQ(kw::exporters::XmlElementText("<sca", "scales"), "");

  // The result is still well-formed XML.
  ScratchFolder scratch;
  const std::string path = scratch.Write("scale.xml", after);
  EXPECT_EQ(std::system(("xmllint --noout " + path + " 2>/dev/null").c_str()), 0);
}

TEST(OpenSimFiles, ExportWritesBesideTheWorkspaceOrRefuses) {
  ScratchFolder scratch;
  kw::platform::ScriptedUserInterface ui;
  kw::pipeline::ScriptedPipelineInteraction interaction;
  kw::exporters::OpenSimFileExport exporter;
  OpenSimExportSettings settings = Settings(OpenSimVersion::k23AndNewer);
  settings.workspacePath = scratch.File("study.kwo");
  scratch.Write("Kestrova_Scale_ScaleSet.xml", ScaleSetTemplate());
  CProcessingLog log;
  ASSERT_TRUE(exporter.Export(settings, 3, 6, Frames(), log));
  EXPECT_EQ(ParseMotion(scratch.ReadBytes("walk.mot")).rows.size(), 3u);
  EXPECT_EQ(ParseMotion(scratch.ReadBytes("walk_grf.mot")).columns.size(), 19u);
  EXPECT_NE(scratch.ReadBytes("Kestrova_Scale_ScaleSet.xml"), ScaleSetTemplate());
  ASSERT_EQ(log.entries.size(), 3u);
  EXPECT_EQ(log.entries[0].text, "\tOpenSim motion file written: " + scratch.File("walk.mot"));

  // The motion, its ground reactions and the scale set are one export: with one of them unwritable
  // (a folder in the ground reaction file's place) none is written.
  const std::string scaleSet = scratch.ReadBytes("Kestrova_Scale_ScaleSet.xml");
  std::filesystem::remove(scratch.File("walk.mot"));
  std::filesystem::remove(scratch.File("walk_grf.mot"));
  std::filesystem::create_directories(scratch.File("walk_grf.mot"));
  CProcessingLog torn;
  EXPECT_FALSE(exporter.Export(settings, 3, 6, Frames(), torn));
  EXPECT_NE(torn.entries.back().text.find("Error! The OpenSim ground reaction file was not written: Unable to write " +
                                          scratch.File("walk_grf.mot") + ": it is a folder; none of the export's files"),
            std::string::npos)
      << torn.entries.back().text;
  EXPECT_FALSE(std::filesystem::exists(scratch.File("walk.mot")));
  EXPECT_EQ(scratch.ReadBytes("Kestrova_Scale_ScaleSet.xml"), scaleSet);
  std::filesystem::remove(scratch.File("walk_grf.mot"));
  // The ground reaction file, written beside the motion, a symbolic link to a file of another's:
  // not written through, and none of the export's files is written.
  scratch.Write("theirs.txt", "their work");
  std::filesystem::create_symlink(scratch.File("theirs.txt"), scratch.File("walk_grf.mot"));
  CProcessingLog linked;
  EXPECT_FALSE(exporter.Export(settings, 3, 6, Frames(), linked));
  EXPECT_NE(linked.entries.back().text.find("Unable to write " + scratch.File("walk_grf.mot") +
                                            ": it is a symbolic link to " + scratch.File("theirs.txt")),
            std::string::npos)
      << linked.entries.back().text;
  EXPECT_EQ(scratch.ReadBytes("theirs.txt"), "their work");
  EXPECT_FALSE(std::filesystem::exists(scratch.File("walk.mot")));
  EXPECT_EQ(scratch.ReadBytes("Kestrova_Scale_ScaleSet.xml"), scaleSet);
  std::filesystem::remove(scratch.File("walk_grf.mot"));

  // The scale set is optional: without one nothing is asked, the motion files are written and
  // the log says so.
  std::filesystem::remove(scratch.File("Kestrova_Scale_ScaleSet.xml"));
  CProcessingLog noScaleSet;
  EXPECT_TRUE(exporter.Export(settings, 3, 6, Frames(), noScaleSet));
  EXPECT_EQ(noScaleSet.entries.back().text, "\tNo OpenSim scale set file " +
                                                scratch.File("Kestrova_Scale_ScaleSet.xml") +
                                                " was found: the motion files were written without one.");
  EXPECT_EQ(noScaleSet.entries.back().severity, LOG_INFORMATION);
  EXPECT_TRUE(interaction.fileTitles.empty()) << "no file was asked for";
  EXPECT_FALSE(std::filesystem::exists(scratch.File("Kestrova_Scale_ScaleSet.xml")));

  // A range without a solved frame writes nothing.
  std::filesystem::remove(scratch.File("walk.mot"));
  CProcessingLog unsolved;
  EXPECT_FALSE(exporter.Export(settings, 8, 9, Frames(), unsolved));
  EXPECT_EQ(unsolved.entries.back().severity, LOG_ERROR);
  EXPECT_FALSE(std::filesystem::exists(scratch.File("walk.mot")));

  // An unsaved workspace asks for a folder; none chosen, or one that cannot be written, is an error.
  settings.workspacePath.clear();
  CProcessingLog unsaved;
  EXPECT_FALSE(exporter.Export(settings, 3, 6, Frames(), unsaved));
  EXPECT_EQ(unsaved.entries.back().text, "\tError! No folder was chosen for the OpenSim files: nothing was written.");
  ui.textAnswers.push_back(scratch.File("no/such/folder"));
  CProcessingLog unwritable;
  EXPECT_FALSE(exporter.Export(settings, 3, 6, Frames(), unwritable));
  EXPECT_NE(unwritable.entries.back().text.find("Error! The OpenSim motion file was not written"), std::string::npos);

  // The motion file a symbolic link to a file in another folder: the motion is written into the
  // file the link names and its ground reactions beside that file, named from its name, as the log
  // says; nothing appears beside the link.
  std::filesystem::create_directories(scratch.File("session 1,5"));
  std::filesystem::create_directories(scratch.File("share"));
  settings.workspacePath = scratch.File("session 1,5/study.kwo");
  scratch.Write("share/trial.mot", "the old motion");
  std::filesystem::create_symlink(scratch.File("share/trial.mot"), scratch.File("session 1,5/walk.mot"));
  CProcessingLog throughLink;
  ASSERT_TRUE(exporter.Export(settings, 3, 6, Frames(), throughLink));
  EXPECT_EQ(ParseMotion(scratch.ReadBytes("share/trial.mot")).rows.size(), 3u);
  EXPECT_EQ(ParseMotion(scratch.ReadBytes("share/trial_grf.mot")).columns.size(), 19u);
  EXPECT_TRUE(std::filesystem::is_symlink(scratch.File("session 1,5/walk.mot")));
  EXPECT_FALSE(std::filesystem::exists(scratch.File("session 1,5/walk_grf.mot")));
  ASSERT_GE(throughLink.entries.size(), 2u);
  EXPECT_EQ(throughLink.entries[1].text, "\tOpenSim ground reaction file written: " + scratch.File("share/trial_grf.mot"));
}

}  // namespace
