// The force windows of the program on scratch copies of the shared sample trials, answered by
// script: the force-platform editor of the Force menu moving an origin and a corner of the walking
// trial and saving only what it changed, the calibration-matrix grid of a type-4 plate, the
// segment-to-force assignment list over the model's automatic assignments, and each window
// opening from its menu item.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "../commands/file_management/raw_c3d.h"
#include "app/document_adapter.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "core/settings.h"
#include "core/strings.h"
#include "dialogs/dialog_template.h"
#include "dialogs/dialog_test_support.h"
#include "dialogs/document_dialogs.h"
#include "dialogs/force_platform_fields.h"
#include "force/segment_force_assignment.h"
#include "pipeline/ui/workshop_window.h"
#include "program_session_fixture.h"
#include "support/shell_test_support.h"
#include "workspace/file_list.h"
#include "workspace/name_clash.h"
#include "kestrova_test_paths.h"

namespace fs = std::filesystem;

namespace {

fs::path ForceSample(const std::string& relative) {
  return fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / relative;
}

using Samples = std::vector<float>;
using Vec = std::array<double, 3>;

class ForceWindowsTest : public ShellTest {
 protected:
  void TearDown() override {
    if (app) app->ExitInstance();
  }
  // A writable copy of the sample in the scratch folder; empty (the test skips) without it.
  std::string Copy(const std::string& relative) {
    const fs::path source = ForceSample(relative);
    if (!fs::exists(source)) return {};
    const std::string copy = settings.folder.File(source.filename().string());
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
    return copy;
  }
  void Start(const std::vector<std::string>& files) {
    frame = StartProgram(*app, *session, dialogs, settings.folder.path(), files);
    ASSERT_NE(frame, nullptr);
  }
  static C3DFile* File(const std::string& path) { return dynamic_cast<C3DFile*>(g_pWorkspaceFileList->FindFile(path)); }
  static Samples Row(const std::string& path, const std::string& name, SignalType type,
                     const std::string& folder = "") {
    const CRow* row = g_pDataTable->FindSignal(path, name, type, !folder.empty(), folder);
    return row != nullptr ? row->samples : Samples();
  }
  // The menu item's window, driven by drive (which closes it).
  void WithMenuWindow(int id, const std::function<void(QDialog&)>& drive) {
    WithDialog([&] { frame->Router().Dispatch(id); }, drive);
  }
  // Types into an edit of the force-platform editor as the user does.
  static void Type(QDialog& dialog, int id, const std::string& text) {
    auto* edit = Control<QLineEdit>(dialog, ControlObjectName(id).toStdString().c_str());
    edit->setText(QString::fromStdString(text));
    emit edit->textEdited(edit->text());
  }
  static std::string Shown(QDialog& dialog, int id) {
    return Control<QLineEdit>(dialog, ControlObjectName(id).toStdString().c_str())->text().toStdString();
  }
  // The plate-axes vector of a laboratory vector (the plate's rotation is orthonormal).
  static Vec ToPlate(const CForceItem& item, const float* lab) {
    Vec plate{};
    for (int k = 0; k < 3; ++k) {
      float axis[3] = {0, 0, 0};
      axis[k] = 1;
      item.RotateToLab(axis);
      plate[static_cast<size_t>(k)] = axis[0] * lab[0] + axis[1] * lab[1] + axis[2] * lab[2];
    }
    return plate;
  }
  // The plate's origin 10 mm higher moves each COP by the lever arm, 10 mm times the horizontal over
  // the vertical force in the plate's plane, and nothing else.
  static void ExpectLeverArmShift(const CForceItem& plate, const Samples& force, const Samples& cop, const Samples& moved) {
    ASSERT_EQ(moved.size(), cop.size());
    int shifted = 0;
    for (size_t i = 0; i + 2 < cop.size(); i += 3) {
      if (cop[i] == kForceMissing) continue;
      const Vec f = ToPlate(plate, &force[i]);
      float shift[3] = {static_cast<float>(0.010 * f[0] / f[2]), static_cast<float>(0.010 * f[1] / f[2]), 0.0f};
      plate.RotateToLab(shift);
      ++shifted;
      for (size_t k = 0; k < 3; ++k) ASSERT_NEAR(moved[i + k] - cop[i + k], shift[k], 2e-5) << i << "," << k;
    }
    EXPECT_GT(shifted, 20);
  }

  QtDocumentDialogs dialogs;
  std::unique_ptr<kw::app::ProgramSession> session = std::make_unique<kw::app::ProgramSession>();
  std::unique_ptr<kw::app::CKestrovaApp> app = std::make_unique<kw::app::CKestrovaApp>();
  CMainFrame* frame = nullptr;
};

constexpr int kMenuPlatforms = 32969;

// Plate 1 (four sensors) with its origin 10 mm higher: the force stays and the COP moves by the
// lever arm of the surface above the sensors. Then corner 1 of plate 1 moved 10 mm: only plate 1's
// outline and COP move. The file on disk stays as it was.
TEST_F(ForceWindowsTest, TheWalkingTrialsOriginAndCornerEdits) {
  const std::string walk = Copy("sample26/Walking_Hybrid_2.c3d");
  if (walk.empty()) GTEST_SKIP() << "no sample file " << ForceSample("sample26/Walking_Hybrid_2.c3d");
  const std::string bytes = kw::test::ReadFileBytes(walk);
  Start({walk});
  C3DFile* file = File(walk);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->m_ForceItems.items[0].type, 3);
  const Samples force = Row(walk, "FP1", SignalTypes::FORCE), cop = Row(walk, "FP1", SignalTypes::COFP);
  const Samples otherCop = Row(walk, "FP2", SignalTypes::COFP);
  ASSERT_FALSE(cop.empty());
  WithMenuWindow(kMenuPlatforms, [](QDialog& dialog) {
    EXPECT_EQ(dialog.objectName(), "IDD_291");
    EXPECT_EQ(Shown(dialog, 1493), "-48.");
    Type(dialog, 1493, "-38");
    Click(dialog, "IDC_1");
  });
  EXPECT_FLOAT_EQ(file->m_ForceItems.items[0].origin[2], -0.038f);
  EXPECT_EQ(Row(walk, "FP1", SignalTypes::FORCE), force);
  const Samples moved = Row(walk, "FP1", SignalTypes::COFP);
  ExpectLeverArmShift(file->m_ForceItems.items[0], force, cop, moved);
  EXPECT_EQ(Row(walk, "FP2", SignalTypes::COFP), otherCop);

  const auto cornersOf = [file](size_t plate) {
    std::array<std::array<float, 3>, 4> out{};
    for (size_t k = 0; k < 4; ++k)
      for (size_t c = 0; c < 3; ++c) out[k][c] = file->m_ForceItems.items[plate].corners[k][c];
    return out;
  };
  const auto corners = cornersOf(0), otherCorners = cornersOf(1);
  WithMenuWindow(kMenuPlatforms, [](QDialog& dialog) {
    const double x = std::stod(Shown(dialog, 1495));
    Type(dialog, 1495, std::to_string(x + 10.0));
    Click(dialog, "IDC_1");
  });
  const auto edited = cornersOf(0);
  EXPECT_NEAR(edited[0][0] - corners[0][0], 0.010f, 1e-5f);
  // The other corners and plate stay (within a float step: the corner record is rewritten whole,
  // each value through metres and back).
  const auto kept = cornersOf(1);
  for (size_t k = 0; k < 4; ++k)
    for (size_t c = 0; c < 3; ++c) {
      if (k > 0) EXPECT_NEAR(edited[k][c], corners[k][c], 1e-7f) << k << "," << c;
      EXPECT_NEAR(kept[k][c], otherCorners[k][c], 1e-7f) << k << "," << c;
    }
  EXPECT_NE(Row(walk, "FP1", SignalTypes::COFP), moved);
  const Samples otherAfter = Row(walk, "FP2", SignalTypes::COFP);
  ASSERT_EQ(otherAfter.size(), otherCop.size());
  for (size_t i = 0; i < otherCop.size(); ++i) ASSERT_NEAR(otherAfter[i], otherCop[i], 1e-6f) << i;
  EXPECT_EQ(kw::test::ReadFileBytes(walk), bytes);
}

// With Update C3D File the edit is saved into the file in place: the bytes of plate 1's origin Z
// change, in the file's own sign, and no other byte of the file (plate 2 keeps its origin as the
// file writes it, the workspace's gait events stay out of the file, its blocks stay as they were).
TEST_F(ForceWindowsTest, UpdateC3DFileRewritesOnlyTheEditedValue) {
  const std::string walk = Copy("sample26/Walking_Hybrid_2.c3d");
  if (walk.empty()) GTEST_SKIP() << "no sample file " << ForceSample("sample26/Walking_Hybrid_2.c3d");
  const std::string before = kw::test::ReadFileBytes(walk);
  Start({walk});
  // Gait events of the workspace, which the file does not hold.
  for (const char* label : {"RHS", "LHS"}) {
    auto events = std::make_unique<CRow>(walk, label, "", SignalTypes::EVENT_LABEL, 0);
    events->samples = {0.5f, 1.5f};
    if (g_pDataTable->AddSignal(events.get())) events.release();
  }
  WithMenuWindow(kMenuPlatforms, [](QDialog& dialog) {
    Control<QCheckBox>(dialog, "IDC_1677")->click();
    Type(dialog, 1493, "-38");
    Click(dialog, "IDC_1");
  });
  const std::string after = kw::test::ReadFileBytes(walk);
  ASSERT_EQ(after.size(), before.size());
  std::vector<size_t> differing;
  for (size_t i = 0; i < before.size(); ++i)
    if (before[i] != after[i]) differing.push_back(i);
  ASSERT_FALSE(differing.empty());
  EXPECT_LT(differing.back() - differing.front(), 4u) << "one float changed";
  C3DFile reopened(walk, nullptr);
  std::vector<float> origins;
  ASSERT_TRUE(reopened.GetParameterFloats("ORIGIN", "FORCE_PLATFORM", origins));
  ASSERT_EQ(origins.size(), 6u);
  // The file keeps its own sign (c up, which the program reads as below the surface).
  EXPECT_FLOAT_EQ(origins[2], 38.0f);
  EXPECT_FLOAT_EQ(origins[5], 48.0f) << "plate 2 as the file holds it";
  // The workspace's own copy reads plate 1 as edited and plate 2 as before.
  EXPECT_FLOAT_EQ(File(walk)->m_ForceItems.items[0].origin[2], -0.038f);
  EXPECT_FLOAT_EQ(File(walk)->m_ForceItems.items[1].origin[2], -0.048f);
}

// The type-4 plate: two rows of the grid swapped swap those force components; the matrix re-read
// by column and transposed back gives the same forces, stored by column (its elements in the units
// the column order gives them).
TEST_F(ForceWindowsTest, TheType4GridRowsAndTheStorageOrder) {
  const std::string trial = Copy("sample10/TYPE-4.C3D");
  if (trial.empty()) GTEST_SKIP() << "no sample file " << ForceSample("sample10/TYPE-4.C3D");
  // The file states no order: read by row, as the user set, so that the grid's rows and the
  // re-reading by column below are those of the matrix as stored.
  WriteProfileStdString("ForcePlatform", "CalMatrixStore", "BYROW");
  Start({trial});
  C3DFile* file = File(trial);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->m_ForceItems.items[0].type, 4);
  const Samples force = Row(trial, "FP1", SignalTypes::FORCE), cop = Row(trial, "FP1", SignalTypes::COFP);
  ASSERT_EQ(cop.size(), force.size());
  // The origin 10 mm higher: the force stays, the COP moves by the lever arm.
  WithMenuWindow(kMenuPlatforms, [](QDialog& dialog) {
    EXPECT_EQ(Shown(dialog, 1493), "-37.5");
    Type(dialog, 1493, "-27.5");
    Click(dialog, "IDC_1");
  });
  EXPECT_EQ(Row(trial, "FP1", SignalTypes::FORCE), force);
  ExpectLeverArmShift(file->m_ForceItems.items[0], force, cop, Row(trial, "FP1", SignalTypes::COFP));

  WithMenuWindow(kMenuPlatforms, [](QDialog& dialog) {
    for (size_t c = 0; c < 6; ++c) {
      const int first = kw::dialogs::kCalMatrixCellIds[c], second = kw::dialogs::kCalMatrixCellIds[12 + c];
      const std::string upper = Shown(dialog, first), lower = Shown(dialog, second);
      Type(dialog, first, lower);
      Type(dialog, second, upper);
    }
    Click(dialog, "IDC_1");
  });
  const Samples swapped = Row(trial, "FP1", SignalTypes::FORCE);
  ASSERT_EQ(swapped.size(), force.size());
  const CForceItem& plate = file->m_ForceItems.items[0];
  int compared = 0;
  for (size_t i = 0; i + 2 < force.size(); i += 3) {
    const Vec was = ToPlate(plate, &force[i]), now = ToPlate(plate, &swapped[i]);
    if (std::fabs(was[2]) < 20.0) continue;
    ++compared;
    ASSERT_NEAR(now[0], was[1], 1e-2 + 1e-4 * std::fabs(was[1])) << i;
    ASSERT_NEAR(now[1], was[0], 1e-2 + 1e-4 * std::fabs(was[0])) << i;
    ASSERT_NEAR(now[2], was[2], 1e-2 + 1e-4 * std::fabs(was[2])) << i;
  }
  EXPECT_GT(compared, 20);

  std::vector<float> raw;
  ASSERT_TRUE(file->GetParameterFloats("CAL_MATRIX", "FORCE_PLATFORM", raw));
  ASSERT_EQ(raw.size(), 36u);
  WithMenuWindow(kMenuPlatforms, [](QDialog& dialog) {
    Click(dialog, "IDC_5191");  // re-read by column: the grid shows the matrix transposed
    Click(dialog, "IDC_5199");  // and back
    Click(dialog, "IDC_1");
  });
  const Samples stored = Row(trial, "FP1", SignalTypes::FORCE);
  ASSERT_EQ(stored.size(), swapped.size());
  for (size_t i = 0; i < stored.size(); ++i) ASSERT_NEAR(stored[i], swapped[i], 1e-3 + 1e-5 * std::fabs(swapped[i])) << i;
  std::vector<float> byColumn;
  ASSERT_TRUE(file->GetParameterFloats("CAL_MATRIX", "FORCE_PLATFORM", byColumn));
  ASSERT_EQ(byColumn.size(), 36u);
  // Stored by column; a force element fed by a moment channel (a moment element by row, not by
  // column) is now in metres, and a moment element fed by a force channel in point units.
  for (size_t r = 0; r < 6; ++r)
    for (size_t c = 0; c < 6; ++c) {
      const double factor = r < 3 && c >= 3 ? 0.001 : (r >= 3 && c < 3 ? 1000.0 : 1.0);
      EXPECT_NEAR(byColumn[6 * c + r], raw[6 * r + c] * factor, 1e-5 * std::fabs(raw[6 * r + c] * factor) + 1e-9)
          << r << "," << c;
    }
  std::string store;
  file->GetParameterString("MATRIX_STORE", "FORCE_PLATFORM", store);
  EXPECT_EQ(TrimmedBlanks(store), "BYCOLUMN");
}


// The model's automatic plate assignments on the walking trial: the list shows them; a deleted
// assignment shows as not assigned; Escape answered No restores the list, OK answered Yes keeps
// the deletion and recomputes the model's signals, the segment losing its plate's force.
TEST_F(ForceWindowsTest, TheAssignmentListOverTheModelsAutomaticAssignments) {
  const std::string standing = Copy("sample26/Standing_Hybrid_2.c3d"), walk = Copy("sample26/Walking_Hybrid_2.c3d");
  if (standing.empty() || walk.empty()) GTEST_SKIP() << "no sample26 trials";
  Start({standing, walk});
  {
    kw::workspace::ScriptedClashDialog clash;  // the model's standing trial is open: its copy
    clash.answers = {"Copy"};
    const std::string script = settings.folder.File("model.kss");
    std::ofstream(script, std::ios::binary)
        << "Create_Hybrid_Model\n/CALIBRATION_FILE=" << standing << "\n;\nApply_Model_Template\n/MODEL_TEMPLATE="
        << (fs::path(KESTROVA_SAMPLES) / "lower_body.mdh").string() << "\n;\nAssign_Model_File\n/MOTION_FILE_NAMES=" << walk
        << "\n;\n";
    session->Adapter().RunScriptFileInWorkshop(script);
  }
  session->Adapter().SetSelection(walk);
  C3DFile* file = File(walk);
  ASSERT_NE(file, nullptr);
  const std::vector<CSegmentForceAssignment> automatic = file->m_SegmentForceAssignments;
  ASSERT_EQ(automatic.size(), 2u);
  const auto segmentsOf = [file] {
    std::vector<int32_t> out;
    for (const auto& e : file->m_SegmentForceAssignments) out.push_back(e.segmentIndex);
    return out;
  };
  const std::vector<int32_t> assigned = segmentsOf();
  std::string foot, other;  // the segments plates 1 and 2 are assigned to
  const auto deleteFirst = [&foot, &other](QDialog& dialog) {
    auto* list = Control<QTreeWidget>(dialog, "IDC_1195");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "FP1");
    EXPECT_EQ(list->topLevelItem(1)->text(0), "FP2");
    EXPECT_EQ(list->topLevelItem(0)->text(2), "62");
    foot = list->topLevelItem(0)->text(1).toStdString();
    other = list->topLevelItem(1)->text(1).toStdString();
    EXPECT_NE(foot, other);
    list->topLevelItem(0)->setSelected(true);
    Click(dialog, "IDC_1194");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "Not Assigned");
  };
  const auto footForce = [&] { return Row(walk, "FORCE_1", SignalTypes::KINETIC_KINEMATIC, foot); };
  ui.boxAnswers = {kw::platform::IDNO};
  WithMenuWindow(32873, [&](QDialog& dialog) {
    EXPECT_EQ(dialog.objectName(), "IDD_231");
    deleteFirst(dialog);
    dialog.reject();
  });
  EXPECT_EQ(segmentsOf(), assigned);
  ASSERT_FALSE(footForce().empty()) << foot;
  ui.boxAnswers = {kw::platform::IDYES};
  WithMenuWindow(32873, [&](QDialog& dialog) {
    deleteFirst(dialog);
    Click(dialog, "IDC_1");
  });
  const auto segmentOfPlate = [file](int plate) {
    for (const auto& e : file->m_SegmentForceAssignments)
      if (e.platformNumber == plate) return e.segmentIndex;
    return -2;
  };
  EXPECT_EQ(segmentOfPlate(1), -1);
  EXPECT_EQ(segmentOfPlate(2), assigned[1]);
  EXPECT_TRUE(footForce().empty());  // recomputed: the foot has no force any more
  EXPECT_FALSE(Row(walk, "FORCE_1", SignalTypes::KINETIC_KINEMATIC, other).empty()) << other;
}


// Each force window opens from its menu item; Cancel (Escape) leaves the trial's forces and its
// file as they were.
TEST_F(ForceWindowsTest, EachForceMenuItemOpensItsWindowAndCancelChangesNothing) {
  const std::string walk = Copy("sample26/Walking_Hybrid_2.c3d");
  if (walk.empty()) GTEST_SKIP() << "no sample file " << ForceSample("sample26/Walking_Hybrid_2.c3d");
  const std::string bytes = kw::test::ReadFileBytes(walk);
  Start({walk});
  const Samples force = Row(walk, "FP1", SignalTypes::FORCE), cop = Row(walk, "FP1", SignalTypes::COFP);
  const struct {
    int id;
    const char* window;
  } items[] = {{32969, "IDD_291"}, {33055, "IDD_422"}, {32873, "IDD_231"}, {32828, "IDD_205"},
               {32829, "IDD_208"}, {32868, "IDD_229"}, {32872, "IDD_230"}, {33054, "IDD_168"}};
  for (const auto& item : items) {
    SCOPED_TRACE(item.id);
    std::string opened;
    WithMenuWindow(item.id, [&opened](QDialog& dialog) {
      opened = dialog.objectName().toStdString();
      // Every button shows its whole label.
      for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (!button->isVisible() || button->text().isEmpty()) continue;
        const int margin = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + margin)
            << opened << " " << button->text().toStdString() << " is clipped";
      }
      dialog.reject();
    });
    EXPECT_EQ(opened, item.window);
  }
  EXPECT_EQ(Row(walk, "FP1", SignalTypes::FORCE), force);
  EXPECT_EQ(Row(walk, "FP1", SignalTypes::COFP), cop);
  EXPECT_EQ(kw::test::ReadFileBytes(walk), bytes);
}

}  // namespace
