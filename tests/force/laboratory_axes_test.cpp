/*
 * Checks how the laboratory axes are read from the settings file, completed with defaults and
 * written back. The file stores the direction of gravity, while the axes in memory hold the upward
 * vertical, so the sign changes on the way in and out. Constructing the axes object can itself
 * write the file, which is why tests that need particular stored values write them first. The
 * fixture gives every test a settings file in its own scratch folder.
 */
#include "force/laboratory_axes.h"
#include "force/laboratory_orientation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/safe_write.h"
#include "core/scratch_folder.h"
#include "core/settings.h"

namespace {

class LaboratoryAxesTest : public ::testing::Test {
 protected:
  LaboratoryAxesTest() { kw::core::SetSettingsFilePath(scratch.File("settings.ini")); }
  // The body of a destructor runs before the members are destroyed, so the path is reset while the
  // scratch folder still exists.
  ~LaboratoryAxesTest() override { kw::core::SetSettingsFilePath(""); }

  static std::vector<std::string> StoredKeys() {
    std::vector<std::string> values;
    // This order fixes how the expected lists read: gravity x, y, z, then anterior-posterior x, y,
    // z.
    for (const char* key : {"gravityX", "gravityY", "gravityZ", "AP_X", "AP_Y", "AP_Z"})
      values.push_back(GetProfileStdString("laboratory", key));
    return values;
  }

  ScratchFolder scratch;
};

TEST_F(LaboratoryAxesTest, EmptySectionGivesTheDefaultsAndWritesThem) {
  const CLaboratoryAxes axes;
  EXPECT_EQ(axes.anteriorPosterior, (LaboratoryAxis{0, 1, 0}));
  EXPECT_EQ(axes.vertical, (LaboratoryAxis{0, 0, 1}));
  EXPECT_EQ(axes.mediolateral, (LaboratoryAxis{1, 0, 0}));
  EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"0", "0", "-1", "0", "1", "0"}));
}

// The defaults are stored with one write of the settings file, which is no output a command's log
// says it replaced; the dialog's "make default" stores its six keys alike.
TEST_F(LaboratoryAxesTest, TheSixKeysAreStoredInOneWriteThatIsNoReplacedOutput) {
  // This write comes before the watchers exist, so it is not counted. It also shows that storing
  // the six keys keeps other sections.
  WriteProfileStdString("Other", "kept", "1");
  int replaced = 0, written = 0;
  const kw::core::ScopedReplacedFileWatcher replacedWatcher([&replaced](const std::string&) { ++replaced; });
  const kw::core::ScopedWrittenFileWatcher writtenWatcher([&written](const std::string&) { ++written; });
  const CLaboratoryAxes axes;
  EXPECT_EQ(replaced, 0);
  EXPECT_EQ(written, 1);
  kw::force::WriteLaboratoryDefaults({1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(replaced, 0);
  EXPECT_EQ(written, 2);
  // The vertical (0, 1, 0) is stored as gravity (0, -1, 0), and its zeros must be written as 0,
  // not -0.
  EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"0", "-1", "0", "1", "0", "0"}));
  EXPECT_EQ(GetProfileStdString("Other", "kept"), "1");
}

TEST_F(LaboratoryAxesTest, OneMissingKeyRewritesAllSixWithTheStoredValues) {
  WriteProfileStdString("laboratory", "gravityX", "0");
  WriteProfileStdString("laboratory", "gravityY", "-1");
  WriteProfileStdString("laboratory", "gravityZ", "0");
  WriteProfileStdString("laboratory", "AP_X", "1");
  WriteProfileStdString("laboratory", "AP_Y", "0");
  // AP_Z is the missing key. It is filled with its default of 0, and the five stored values are
  // kept instead of being reset with it.
  const CLaboratoryAxes axes;
  EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"0", "-1", "0", "1", "0", "0"}));
  EXPECT_EQ(axes.vertical, (LaboratoryAxis{0, 1, 0}));
  EXPECT_EQ(axes.anteriorPosterior, (LaboratoryAxis{1, 0, 0}));
  // AP x vertical: X x Y = Z.
  EXPECT_EQ(axes.mediolateral, (LaboratoryAxis{0, 0, 1}));
}

TEST_F(LaboratoryAxesTest, SettersWriteOnlyWhenAskedAndLeaveTheThirdAxis) {
  CLaboratoryAxes axes;
  // The argument is the upward direction in spite of the method's name: z = 1 is stored as
  // gravityZ = -1.
  axes.SetGravity({0, 0, 1}, true);
  EXPECT_EQ(GetProfileStdString("laboratory", "gravityZ"), "-1");
  EXPECT_EQ(GetProfileStdString("laboratory", "gravityX"), "0");
  axes.SetAnteriorPosterior({-1, 0, 0}, false);
  EXPECT_EQ(GetProfileStdString("laboratory", "AP_X"), "0");
  axes.SetAnteriorPosterior({-1, 0, 0}, true);
  EXPECT_EQ(GetProfileStdString("laboratory", "AP_X"), "-1");
  // The setters do not recompute the third axis; (-1, 0, 0) x (0, 0, 1) would be (0, 1, 0).
  EXPECT_EQ(axes.mediolateral, (LaboratoryAxis{1, 0, 0}));
}

TEST_F(LaboratoryAxesTest, GettersReadZeroForEmptyKeys) {
  WriteProfileStdString("laboratory", "AP_Y", "0.5");
  EXPECT_EQ(ReadLaboratoryAPY(), 0.5f);
  // No axes object is built before these reads, so the defaults have not been written and the key
  // is empty.
  EXPECT_EQ(ReadLaboratoryAPX(), 0.0f);
  EXPECT_EQ(ReadLaboratoryGravityZ(), 0.0f);
  // With the gravity keys empty, the index is still 2, the z axis counted from 0.
  EXPECT_EQ(GetLaboratoryVerticalAxisIndex(), 2);
}

TEST_F(LaboratoryAxesTest, TheProcessWideAxesAreBuiltFromTheSettings) {
  WriteProfileStdString("laboratory", "AP_X", "1");
  WriteProfileStdString("laboratory", "AP_Y", "0");
  // The keys must be in place before the reload, which reads the file again. AP_Z is absent and
  // becomes 0.
  EXPECT_EQ(kw::force::ReloadLaboratoryAxes().anteriorPosterior, (LaboratoryAxis{1, 0, 0}));
  // Equal addresses show that callers share one object and do not receive copies.
  EXPECT_EQ(&kw::force::LaboratoryAxes(), &kw::force::LaboratoryAxes());
}

}  // namespace
