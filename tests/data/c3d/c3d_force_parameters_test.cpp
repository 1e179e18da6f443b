/*
 * Drives the code that turns the FORCE_PLATFORM and FORCE_STRUCTURE records of a C3D file into
 * item lists and writes them back. Tests put records into an in-memory store, run the reader or
 * the rebuild on it, then check both sides: the list, which holds lengths in metres, and the
 * records, which hold file units and padded text. Store, list and file context live in the
 * fixture, so a second read or rebuild within a test builds on what the first one left there. The
 * later tests repeat the round trip on a real parameter section and patch an edit straight into
 * the bytes of a saved file.
 */
#include "data/c3d/c3d_force_parameters.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "core/settings.h"
#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/c3d/c3d_layout.h"
#include "data/c3d/c3d_parameters.h"
#include "data/data_table.h"
#include "platform/scripted_user_interface.h"

namespace {

using Kind = C3DForceParameterKind;

// Stands in for a file's parameter section. Records are keyed "GROUP:NAME" in a public map, so a
// test can plant a record, run the code and look at what became of it without going through the
// interface.
class MemoryStore : public IC3DForceParameterStore {
 public:
  // Returns false for an absent record and leaves out as it was; a record that is found replaces
  // out completely, dims and text included.
  bool Read(const std::string& group, const std::string& name, ForceParameterData& out) override {
    auto it = params.find(group + ":" + name);
    if (it == params.end()) return false;
    out = it->second;
    return true;
  }
  void Delete(const std::string& group, const std::string& name) override {
    params.erase(group + ":" + name);
  }
  // Replaces the whole record and never compares sizes. The description goes into a map of its
  // own, which Delete does not touch, so a description can outlive its record here.
  void Write(const std::string& group, const std::string& name, const ForceParameterData& data,
             const std::string& description) override {
    params[group + ":" + name] = data;
    descriptions[group + ":" + name] = description;
  }

  // Plants a record without going through Write, so no description is noted. Values are floats
  // even for Int16 records, and empty dims make a scalar such as USED. Nothing checks dims against
  // the number of values, which lets tests build records shorter than they declare.
  void Put(const std::string& name, Kind kind, std::vector<int32_t> dims, std::vector<float> values,
           const std::string& group = "FORCE_PLATFORM") {
    ForceParameterData d;
    d.kind = kind;
    d.dims = std::move(dims);
    d.values = std::move(values);
    params[group + ":" + name] = d;
  }
  // Text records carry one dimension, the length of the string with its trailing blanks, and leave
  // values empty.
  void PutText(const std::string& name, const std::string& text) {
    ForceParameterData d;
    d.kind = Kind::Char;
    d.dims = {static_cast<int32_t>(text.size())};
    d.text = text;
    params["FORCE_PLATFORM:" + name] = d;
  }
  bool Has(const std::string& key) const { return params.count(key) != 0; }
  // Uses at(), so asking for a record that the code failed to write throws and fails the test;
  // operator[] would insert an empty record and change what later checks see.
  const ForceParameterData& Get(const std::string& key) { return params.at(key); }

  std::map<std::string, ForceParameterData> params;
  std::map<std::string, std::string> descriptions;
};

// GoogleTest builds a new fixture object for every test, so the store, list and context start
// fresh each time. The settings are shared by the process and therefore need the redirection in
// SetUp.
class C3DForceParameters : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateTextCatalogue();
    // The process id keeps runs at the same time apart, and the test name keeps tests of one run
    // apart.
    folder = std::filesystem::temp_directory_path() /
             ("kestrova_force_params_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    // Several tests write settings that change how records are read. Pointing the settings at this
    // folder keeps those values out of other tests.
    kw::core::SetSettingsFilePath((folder / "Kestrova.ini").string());
  }
  void TearDown() override {
    kw::core::SetSettingsFilePath("");
    std::error_code ignored;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail a test that passed.
    std::filesystem::remove_all(folder, ignored);
  }

  // One platform per type with the given origin in millimetres.
  void PutPlatforms(const std::vector<float>& types) {
    // Count and type list are set together so that they agree. Other records stay in the store: a
    // later call with new types still finds the ORIGIN or CAL_MATRIX put before it.
    store.Put("USED", Kind::Int16, {}, {static_cast<float>(types.size())});
    store.Put("TYPE", Kind::Int16, {static_cast<int32_t>(types.size())}, types);
  }

  std::filesystem::path folder;
  kw::platform::ScriptedUserInterface ui;
  MemoryStore store;
  CForceItems items;
  C3DForceFileContext file;
};

}  // namespace

// With USED at 0 the reader changes the store as well as the list: of the fourteen records put
// here only USED is left.
TEST_F(C3DForceParameters, NoPlatformsRemovesTheGroup) {
  store.Put("USED", Kind::Int16, {}, {0});
  for (const char* name :
       {"TYPE", "CHANNEL", "ZERO", "ZEROS", "BASELINE", "ORIGIN", "CORNERS", "MATRIX_STORE", "CAL_MATRIX",
        "FPPCSCOORDINATES", "FPCOPPOLY", "FPCOPTRANS", "FPCOPROT"})
    store.Put(name, Kind::Int16, {1}, {1});
  // The list starts with three platforms to show that reading empties it instead of leaving old
  // entries behind.
  items.items.resize(3);
  ReadForcePlatformParameters(store, items, file);
  EXPECT_EQ(items.used, 0);
  EXPECT_TRUE(items.items.empty());
  EXPECT_EQ(store.params.size(), 1u);

  store.Put("USED", Kind::Int16, {}, {-5});  // a negative count is no platform
  ReadForcePlatformParameters(store, items, file);
  EXPECT_EQ(items.used, 0);
  // No more platforms than TYPE and CHANNEL can describe.
  store.Put("USED", Kind::Int16, {}, {30000});
  ReadForcePlatformParameters(store, items, file);
  // A C3D dimension is a single byte, so 255 is the largest count a TYPE or CHANNEL record can
  // index; 30000 is cut down to that.
  EXPECT_EQ(items.used, 255);
  EXPECT_EQ(items.items.size(), 255u);
}

// Type 12 becomes 3 and type 21 becomes 4, with one message box for each replacement. Type 2 is
// left alone, hence two boxes for three platforms.
TEST_F(C3DForceParameters, RetiredTypesAreReplacedWithAWarning) {
  PutPlatforms({12, 21, 2});
  ReadForcePlatformParameters(store, items, file);
  EXPECT_EQ(items.items[0].type, 3);
  EXPECT_EQ(items.items[1].type, 4);
  EXPECT_EQ(items.items[2].type, 2);
  ASSERT_EQ(ui.boxes.size(), 2u);
  // Platforms are numbered from 1 in the message. The blank after FP1 keeps the search from
  // matching FP10 and above.
  EXPECT_NE(ui.boxes[0].text.find("Force Platform FP1 "), std::string::npos);
  EXPECT_NE(ui.boxes[0].text.find("revert to type 3"), std::string::npos);
  EXPECT_NE(ui.boxes[1].text.find("FP2"), std::string::npos);
  // The replacement is also written to the store, so the record and the list agree after reading.
  EXPECT_EQ(store.Get("FORCE_PLATFORM:TYPE").values, (std::vector<float>{3, 4, 2}));
}

// The first dimension of CHANNEL is the step from one platform to the next. With 8 rows, platform
// 2 starts at index 8, which holds 9, even though platform 1 is of type 2 and uses six channels.
TEST_F(C3DForceParameters, ChannelsFollowTheLargestType) {
  PutPlatforms({2, 3});
  std::vector<float> channels;
  for (int i = 1; i <= 16; ++i) channels.push_back(static_cast<float>(i));
  channels[1] = -4;  // stored as 0
  store.Put("CHANNEL", Kind::Int16, {8, 2}, channels);
  ReadForcePlatformParameters(store, items, file);
  EXPECT_EQ(items.items[0].channels[1], 0);
  EXPECT_EQ(items.items[0].channels[7], 8);
  EXPECT_EQ(items.items[1].channels[0], 9);
  EXPECT_EQ(items.items[1].channels[7], 16);

  // Two type-2 platforms with an 8-row CHANNEL: platform 2 starts at entry 9.
  store.Put("TYPE", Kind::Int16, {2}, {2, 2});
  ReadForcePlatformParameters(store, items, file);
  EXPECT_EQ(items.items[1].channels[0], 9);
  // Index 8 + 5 = 13 holds 14. Stepping by the six channels of type 2 would give 12 here.
  EXPECT_EQ(items.items[1].channels[5], 14);

  // A short CHANNEL leaves the rest at 0.
  store.Put("CHANNEL", Kind::Int16, {3, 1}, {5, 6, 7});
  // A new list is needed, or channels left over from the reads above could hide entries that the
  // short record does not fill.
  items = CForceItems();
  ReadForcePlatformParameters(store, items, file);
  EXPECT_EQ(items.items[0].channels[2], 7);
  EXPECT_EQ(items.items[0].channels[3], 0);
  EXPECT_EQ(items.items[1].channels[0], 0);
}

// ZERO holds one pair of samples for the whole file, so the second platform gets the same 10 and
// 20 as the first.
TEST_F(C3DForceParameters, ZerosTakenFromZero) {
  PutPlatforms({2, 2});
  store.Put("ZERO", Kind::Int16, {2}, {10, 20});
  ReadForcePlatformParameters(store, items, file);
  EXPECT_EQ(items.items[1].zeroRange[0], 10);
  EXPECT_EQ(items.items[1].zeroRange[1], 20);
  // Reading leaves the file's records as they are.
  EXPECT_FALSE(store.Has("FORCE_PLATFORM:ZEROS"));
}

TEST_F(C3DForceParameters, OriginSignsAndObjectHeight) {
  struct Case {
    float type;
    const char* setting;
    double height;
    float x, y, z;
  } cases[] = {
      {2, nullptr, 0.0, -0.001f, -0.002f, -0.04f},  {3, nullptr, 0.0, 0.001f, 0.002f, -0.04f},
      {2, "False", 0.0, 0.001f, 0.002f, 0.04f},     {2, nullptr, 0.05, -0.001f, -0.002f, -0.09f},
      {2, " false ", 0.05, 0.001f, 0.002f, -0.01f},
  };
  for (const Case& c : cases) {
    // Written for cases without a setting too, since the "False" of the case before would
    // otherwise still apply.
    WriteProfileStdString("laboratory", "checkFpOffset", c.setting ? c.setting : "");
    PutPlatforms({c.type});
    store.Put("ORIGIN", Kind::Float, {3, 1}, {1, 2, 40});
    // The height belongs to the list and must be set before the read that uses it.
    CForceItems list;
    list.originZOffset = c.height;
    ReadForcePlatformParameters(store, list, file);
    EXPECT_NEAR(list.items[0].origin[0], c.x, 1e-7f) << c.type << " " << (c.setting ? c.setting : "-");
    EXPECT_NEAR(list.items[0].origin[1], c.y, 1e-7f);
    EXPECT_NEAR(list.items[0].origin[2], c.z, 1e-7f) << c.height;
  }
}

// In memory a matrix is always a 12 by 12 array indexed 12 * row + column, whatever the size and
// order in the file. Numbering the values 1 to 36 makes the order visible: value 2 lands at index
// 12 when stored by column and at index 1 when stored by row.
TEST_F(C3DForceParameters, CalibrationMatrixStorageOrders) {
  PutPlatforms({4});
  std::vector<float> values(36);
  for (int i = 0; i < 36; ++i) values[i] = static_cast<float>(i + 1);
  store.Put("CAL_MATRIX", Kind::Float, {6, 6, 1}, values);
  store.PutText("MATRIX_STORE", "bycolumn");
  // A factor of 1 keeps the scaling of moment elements out of this test, which is about order
  // alone.
  file.lengthFactor = 1.0f;
  ReadForcePlatformParameters(store, items, file);
  // The order is matched without regard to case and kept in capitals; the padded BYROW further
  // down likewise loses its blanks.
  EXPECT_EQ(file.storageText, "BYCOLUMN");
  EXPECT_TRUE(items.matricesByColumn);
  EXPECT_EQ(items.items[0].calMatrix[12 * 1 + 0], 2.0f);  // value 2: row 2, column 1
  store.PutText("MATRIX_STORE", "BYROW   ");
  ReadForcePlatformParameters(store, items, file);
  EXPECT_EQ(file.storageText, "BYROW");
  EXPECT_EQ(items.items[0].calMatrix[12 * 0 + 1], 2.0f);  // value 2: row 1, column 2
  EXPECT_EQ(items.items[0].calMatrix[12 * 6 + 6], 1.0f);  // identity outside the block
}

// Dimensions larger than 12 by 12 must be clipped for each platform, while the step to the next
// matrix still follows the declared size. Index 143 is the last element of the array.
TEST_F(C3DForceParameters, OversizedCalibrationMatrixStaysInside) {
  PutPlatforms({6, 6});
  std::vector<float> values(20 * 20 * 3, 7.0f);
  store.Put("CAL_MATRIX", Kind::Float, {20, 20, 3}, values);
  ReadForcePlatformParameters(store, items, file);
  EXPECT_EQ(items.items[1].calMatrix[143], 7.0f);
  // A matrix shorter than its dimensions leaves the rest of the identity: the second platform's six
  // values fill the first column (the format's order).
  store.Put("CAL_MATRIX", Kind::Float, {12, 12, 2}, std::vector<float>(150, 3.0f));
  ReadForcePlatformParameters(store, items, file);
  // Index 60 is row 6, column 1, the last value given. Index 72, one row down, keeps the 0 of the
  // identity, and index 143 keeps its diagonal 1.
  EXPECT_EQ(items.items[1].calMatrix[12 * 5], 3.0f);
  EXPECT_EQ(items.items[1].calMatrix[12 * 6], 0.0f);
  EXPECT_EQ(items.items[1].calMatrix[13 * 11], 1.0f);
}

// Column 3 is a force element and stays 1; column 4 is a moment element and is scaled from
// millimetres to metres, 1 to 0.001. The rebuild has to undo this in the record yet leave the list
// in metres, or a second rebuild would scale again.
TEST_F(C3DForceParameters, MomentElementsScaledOnReadAndBackOnWrite) {
  PutPlatforms({4});
  std::vector<float> values(36, 1.0f);
  store.Put("CAL_MATRIX", Kind::Float, {6, 6, 1}, values);
  store.PutText("MATRIX_STORE", "BYROW");
  ReadForcePlatformParameters(store, items, file);  // millimetres
  EXPECT_EQ(items.items[0].calMatrix[2], 1.0f);
  EXPECT_FLOAT_EQ(items.items[0].calMatrix[3], 0.001f);
  UpdateForcePlatformParameters(store, items, file);
  EXPECT_FLOAT_EQ(store.Get("FORCE_PLATFORM:CAL_MATRIX").values[3], 1.0f);
  EXPECT_FLOAT_EQ(items.items[0].calMatrix[3], 0.001f);
}

// When the order is not stated, it follows from the platform types and the maker and software
// named in the file. Types 2 and 3 need no matrix, so no order is recorded. One maker gives a
// different result by software, another by whether type 5 stands beside type 4.
TEST_F(C3DForceParameters, StorageOrderWithoutMatrixStore) {
  struct Case {
    std::vector<float> types;
    const char* company;
    const char* software;
    const char* expected;  // null: MATRIX_STORE removed
  } cases[] = {
      {{2, 3}, "Motion Lab Systems", "", nullptr},
      {{4}, "Motion Lab Systems", "", "BYCOLUMN"},
      {{4}, "MOTION ANALYSIS CORPORATION", "cortex", "BYCOLUMN"},
      {{4}, "Motion Analysis Corp", "EVaRT", "BYROW"},
      {{4, 5}, "Qualisys AB", "", "BYROW"},
      {{4}, "qualisys", "", "BYCOLUMN"},
      {{6}, "Other", "", "BYROW"},
  };
  for (const Case& c : cases) {
    // The reader records the order it chose in the store, and a stated order decides the next
    // read, so each case needs a store and context of its own.
    MemoryStore fresh;
    fresh.Put("USED", Kind::Int16, {}, {static_cast<float>(c.types.size())});
    fresh.Put("TYPE", Kind::Int16, {static_cast<int32_t>(c.types.size())}, c.types);
    C3DForceFileContext context;
    context.manufacturerCompany = c.company;
    context.manufacturerSoftware = c.software;
    CForceItems list;
    ReadForcePlatformParameters(fresh, list, context);
    if (c.expected == nullptr) {
      EXPECT_FALSE(fresh.Has("FORCE_PLATFORM:MATRIX_STORE")) << c.company;
    } else {
      ASSERT_TRUE(fresh.Has("FORCE_PLATFORM:MATRIX_STORE")) << c.company;
      EXPECT_EQ(context.storageText, c.expected) << c.company << " " << c.software;
    }
  }
  // A matrix the file holds without stating its order: the format's order, or the one the user set.
  PutPlatforms({4});
  store.Put("CAL_MATRIX", Kind::Float, {6, 6, 1}, std::vector<float>(36, 1.0f));
  ReadForcePlatformParameters(store, items, file);
  EXPECT_EQ(file.storageText, "BYCOLUMN");
  // The read above left its choice in MATRIX_STORE. It has to go first, or the setting would not
  // be consulted.
  store.Delete("FORCE_PLATFORM", "MATRIX_STORE");
  WriteProfileStdString("ForcePlatform", "CalMatrixStore", "ByRow");
  ReadForcePlatformParameters(store, items, file);
  EXPECT_EQ(file.storageText, "BYROW");
  store.Delete("FORCE_PLATFORM", "MATRIX_STORE");
  WriteProfileStdString("ForcePlatform", "CalMatrixStore", "ByColumn");
  ReadForcePlatformParameters(store, items, file);
  EXPECT_EQ(file.storageText, "BYCOLUMN");
}

// Each platform has 12 polynomial values and 3 each for translation and rotation, so platform 2
// starts at 12 and 3. Its third translation stays 6 and does not become 0.006, unlike an origin.
TEST_F(C3DForceParameters, CopCorrectionIsCarriedWithoutUnitFactor) {
  PutPlatforms({7, 2});
  std::vector<float> poly(24);
  for (int i = 0; i < 24; ++i) poly[i] = static_cast<float>(i);
  store.Put("FPCOPPOLY", Kind::Float, {6, 2, 2}, poly);
  store.Put("FPCOPTRANS", Kind::Float, {3, 2}, {1, 2, 3, 4, 5, 6});
  store.Put("FPCOPROT", Kind::Float, {3, 2}, {10, 20, 30, 40, 50, 60});
  ReadForcePlatformParameters(store, items, file);
  EXPECT_EQ(items.items[1].copPolynomial[0], 12.0f);
  EXPECT_EQ(items.items[1].copTranslation[2], 6.0f);
  EXPECT_EQ(items.items[0].copRotation[1], 20.0f);

  // Each rebuild writes them back unchanged (a rotation is no length).
  UpdateForcePlatformParameters(store, items, file);
  UpdateForcePlatformParameters(store, items, file);
  EXPECT_EQ(store.Get("FORCE_PLATFORM:FPCOPPOLY").values, poly);
  EXPECT_EQ(store.Get("FORCE_PLATFORM:FPCOPROT").values, (std::vector<float>{10, 20, 30, 40, 50, 60}));
  EXPECT_EQ(items.items[1].copPolynomial[11], 23.0f);

  // Without a type-7 platform each platform takes the first six values in both rows.
  store.Put("TYPE", Kind::Int16, {2}, {2, 2});
  store.Put("FPCOPPOLY", Kind::Float, {6, 2, 2}, poly);
  ReadForcePlatformParameters(store, items, file);
  // Both rows come from values 0 to 5 here, so index 6 repeats value 0 and index 11 repeats value
  // 5; with a type-7 platform present index 11 of this platform was 23.
  EXPECT_EQ(items.items[1].copPolynomial[6], 0.0f);
  EXPECT_EQ(items.items[1].copPolynomial[11], 5.0f);
  // The rebuild drops the three correction records once no platform is of type 7.
  UpdateForcePlatformParameters(store, items, file);
  EXPECT_FALSE(store.Has("FORCE_PLATFORM:FPCOPPOLY"));
  EXPECT_FALSE(store.Has("FORCE_PLATFORM:FPCOPTRANS"));
  EXPECT_FALSE(store.Has("FORCE_PLATFORM:FPCOPROT"));
}

// The list is filled by hand, with nothing read before. Record sizes follow the platform that
// needs the most, so the type-2 platform also gets a 6 by 6 block because its neighbour is of type
// 4.
TEST_F(C3DForceParameters, RebuildConvertsToFileUnits) {
  items.used = 2;
  // Must follow the assignment of used, since the lines below index two platforms.
  items.EnsureItems();
  items.items[0].type = 2;
  items.items[1].type = 4;
  items.items[0].origin[0] = 0.2f;
  items.items[0].origin[1] = 0.3f;
  items.items[0].origin[2] = 0.0f;
  items.items[0].corners[3][1] = 0.6f;
  for (int k = 0; k < 12; ++k) items.items[1].channels[k] = static_cast<int16_t>(k + 1);
  UpdateForcePlatformParameters(store, items, file);
  EXPECT_EQ(store.Get("FORCE_PLATFORM:CHANNEL").dims, (std::vector<int32_t>{6, 2}));
  EXPECT_EQ(store.Get("FORCE_PLATFORM:CAL_MATRIX").dims, (std::vector<int32_t>{6, 6, 2}));
  const auto& origin = store.Get("FORCE_PLATFORM:ORIGIN").values;
  EXPECT_FLOAT_EQ(origin[0], 200.0f);
  EXPECT_FLOAT_EQ(origin[1], 300.0f);
  // Corner 4, y: 3 * 3 + 1 = 10, and 0.6 m is written as 600 mm.
  EXPECT_FLOAT_EQ(store.Get("FORCE_PLATFORM:CORNERS").values[10], 600.0f);
  EXPECT_EQ(store.Get("FORCE_PLATFORM:MATRIX_STORE").text, "BYROW   ");
  EXPECT_EQ(store.Get("FORCE_PLATFORM:USED").values, (std::vector<float>{2}));
  EXPECT_TRUE(store.Get("FORCE_PLATFORM:USED").dims.empty());
  // Read back: metres again, the type-2 origin sign fixed where positive.
  EXPECT_NEAR(items.items[0].origin[0], 0.2f, 1e-6f);

  // Types 4 and 6: 12 channels, the type-4 positions 7 to 12 written as 0.
  items.items[0].type = 6;
  UpdateForcePlatformParameters(store, items, file);
  EXPECT_EQ(store.Get("FORCE_PLATFORM:CHANNEL").dims, (std::vector<int32_t>{12, 2}));
  EXPECT_EQ(store.Get("FORCE_PLATFORM:CHANNEL").values[12 + 6], 0.0f);
  EXPECT_EQ(store.Get("FORCE_PLATFORM:CHANNEL").values[12 + 5], 6.0f);
  // One type-6 platform widens the matrices of both platforms to 12 by 12.
  EXPECT_EQ(store.Get("FORCE_PLATFORM:CAL_MATRIX").dims, (std::vector<int32_t>{12, 12, 2}));

  // Only matrix-free types: no CAL_MATRIX.
  items.items[0].type = 2;
  items.items[1].type = 3;
  UpdateForcePlatformParameters(store, items, file);
  EXPECT_FALSE(store.Has("FORCE_PLATFORM:CAL_MATRIX"));
}

// Reading takes the height off, -0.04 - 0.01 = -0.05, and writing adds it back, so the record
// stays at -40 mm. If only one side did this, every rebuild would move the platform another 10 mm.
TEST_F(C3DForceParameters, RebuildLowersTheOriginOnce) {
  PutPlatforms({2});
  store.Put("ORIGIN", Kind::Float, {3, 1}, {0, 0, -40});
  items.originZOffset = 0.01;
  ReadForcePlatformParameters(store, items, file);
  EXPECT_NEAR(items.items[0].origin[2], -0.05f, 1e-6f);
  UpdateForcePlatformParameters(store, items, file);
  UpdateForcePlatformParameters(store, items, file);
  EXPECT_NEAR(items.items[0].origin[2], -0.05f, 1e-6f);
  EXPECT_NEAR(store.Get("FORCE_PLATFORM:ORIGIN").values[2], -40.0f, 1e-3f);
}

// The file's own sign of an origin the reader turns down comes back on every rebuild: unedited, the
// very values; with a moved, the moved value in the file's sign, which reads back as it was set.
TEST_F(C3DForceParameters, RebuildWritesTheOriginWithTheFilesSign) {
  WriteProfileStdString("laboratory", "checkFpOffset", "");
  // For type 2 the file's x of 1 mm reads as -0.001 m. Moved by 5 mm it is 0.004 m, which in the
  // file's sign is -4. Type 3 has only z turned, so its x goes from 1 to 6, as does type 2 when
  // the stored z is already negative.
  const struct {
    float type;
    std::vector<float> stored, moved;  // the file's ORIGIN; and after a moved 5 mm
  } cases[] = {
      {2, {1, 2, 40}, {-4, 2, 40}},  {4, {1, 2, 40}, {-4, 2, 40}},   {3, {1, 2, 40}, {6, 2, 40}},
      {7, {1, 2, 40}, {6, 2, 40}},   {2, {1, 2, -40}, {6, 2, -40}}, {1, {1, 2, 40}, {6, 2, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.stored[2]));
    PutPlatforms({c.type});
    store.Put("ORIGIN", Kind::Float, {3, 1}, c.stored);
    CForceItems list;
    ReadForcePlatformParameters(store, list, file);
    // Taken after the read, because the sign of x in the list depends on the case.
    const float a = list.items[0].origin[0];
    UpdateForcePlatformParameters(store, list, file);
    // Compared exactly: an origin nobody edited must return the stored values themselves, without
    // rounding from the trip through metres.
    EXPECT_EQ(store.Get("FORCE_PLATFORM:ORIGIN").values, c.stored);
    list.items[0].origin[0] = a + 0.005f;
    UpdateForcePlatformParameters(store, list, file);
    const std::vector<float> written = store.Get("FORCE_PLATFORM:ORIGIN").values;
    ASSERT_EQ(written.size(), 3u);
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(written[k], c.moved[k], 1e-4f) << k;
    EXPECT_NEAR(list.items[0].origin[0], a + 0.005f, 1e-7f) << "read back as set";
  }
}

// Both orders take up eight characters, BYROW with three blanks behind it, so changing the order
// never changes the size of the record.
TEST_F(C3DForceParameters, StorageSlotIsEightCharacters) {
  SetCalMatrixStorage(store, file, "BYCOLUMN");
  EXPECT_EQ(store.Get("FORCE_PLATFORM:MATRIX_STORE").text, "BYCOLUMN");
  EXPECT_EQ(store.Get("FORCE_PLATFORM:MATRIX_STORE").dims, (std::vector<int32_t>{8}));
  SetCalMatrixStorage(store, file, "BYROW");
  EXPECT_EQ(store.Get("FORCE_PLATFORM:MATRIX_STORE").text, "BYROW   ");
  EXPECT_EQ(store.descriptions["FORCE_PLATFORM:MATRIX_STORE"], "CalMatrix Array Storage");
}

// FP_INDEX has as many rows as the longest platform list, and the shorter list is filled up with
// 0. The surfaces of both structures follow one another in a single CORNERS record, 2 + 1 = 3
// surfaces of 12 values.
TEST_F(C3DForceParameters, ForceStructuresRoundTrip) {
  CForceStructureItems structures;
  structures.items.resize(2);
  structures.items[0].type = 3;
  structures.items[0].inputPlatforms = {1, 2};
  structures.items[0].speedValue = 1.5f;
  structures.items[0].combineForces = true;
  structures.items[0].surfaces.resize(2);
  structures.items[0].surfaces[1].corners[3][2] = 0.25f;
  structures.items[1].inputPlatforms = {3};
  structures.items[1].speedValue = 2.5f;
  structures.items[1].useForKinetics = false;
  structures.items[1].surfaces.resize(1);
  structures.items[1].surfaces[0].corners[0][0] = 1.0f;
  EXPECT_TRUE(WriteForceStructureParameters(store, structures, file));
  EXPECT_EQ(store.Get("FORCE_STRUCTURE:FP_INDEX").dims, (std::vector<int32_t>{2, 2}));
  EXPECT_EQ(store.Get("FORCE_STRUCTURE:FP_INDEX").values, (std::vector<float>{1, 2, 3, 0}));
  EXPECT_EQ(store.Get("FORCE_STRUCTURE:CORNERS").dims, (std::vector<int32_t>{3, 4, 3}));
  EXPECT_EQ(store.Get("FORCE_STRUCTURE:CORNERS").values.size(), 36u);
  // Surface 2, corner 4, z: 12 + 3 * 3 + 2 = 23, and 0.25 m is written as 250 mm.
  EXPECT_FLOAT_EQ(store.Get("FORCE_STRUCTURE:CORNERS").values[23], 250.0f);

  CForceStructureItems back;
  ReadForceStructureParameters(store, back, file);
  ASSERT_EQ(back.items.size(), 2u);
  EXPECT_EQ(back.items[0].type, 3);
  EXPECT_EQ(back.items[0].inputPlatforms, (std::vector<int32_t>{1, 2}));
  // The filler 0 is not read back as a platform.
  EXPECT_EQ(back.items[1].inputPlatforms, (std::vector<int32_t>{3}));
  EXPECT_EQ(back.items[0].speedValue, 1.5f);
  EXPECT_EQ(back.items[1].speedValue, 2.5f);
  EXPECT_TRUE(back.items[0].combineForces);
  EXPECT_FALSE(back.items[1].useForKinetics);
  ASSERT_EQ(back.items[0].surfaces.size(), 2u);
  EXPECT_FLOAT_EQ(back.items[0].surfaces[1].corners[3][2], 0.25f);
  // The surface of structure 2 is the third in the shared record, so finding it depends on
  // counting the two surfaces of structure 1 first.
  EXPECT_FLOAT_EQ(back.items[1].surfaces[0].corners[0][0], 1.0f);
  EXPECT_EQ(back.items[1].surfaces[0].rotation[4], 1.0f);  // default orientation

  // An empty list writes USED as 0 and removes the other records. Reading that back leaves the
  // list alone, unlike the platform reader, which empties it.
  CForceStructureItems none;
  EXPECT_TRUE(WriteForceStructureParameters(store, none, file));
  EXPECT_EQ(store.Get("FORCE_STRUCTURE:USED").values, (std::vector<float>{0}));
  EXPECT_FALSE(store.Has("FORCE_STRUCTURE:TYPE"));
  ReadForceStructureParameters(store, back, file);  // USED 0 changes nothing
  EXPECT_EQ(back.items.size(), 2u);
}

// The counts claim more than the records hold. Missing entries must come back as 0 and never be
// taken from the next structure: structure 1 asks for four platforms, but its column in FP_INDEX
// ends after two.
TEST_F(C3DForceParameters, StructureValuesStayWithinTheirParameters) {
  store.Put("USED", Kind::Int16, {}, {2}, "FORCE_STRUCTURE");
  store.Put("TYPE", Kind::Int16, {1}, {5}, "FORCE_STRUCTURE");
  store.Put("NUM_FP_IN", Kind::Int16, {2}, {4, 30000}, "FORCE_STRUCTURE");
  store.Put("FP_INDEX", Kind::Int16, {2, 2}, {1, 2, 3, 4}, "FORCE_STRUCTURE");
  store.Put("NUM_SURFACES", Kind::Int16, {2}, {2, 1}, "FORCE_STRUCTURE");
  store.Put("CORNERS", Kind::Float, {3, 4, 1}, std::vector<float>(12, 1000.0f), "FORCE_STRUCTURE");
  CForceStructureItems s;
  ReadForceStructureParameters(store, s, file);
  EXPECT_EQ(s.items[0].type, 5);
  EXPECT_EQ(s.items[1].type, 0);
  EXPECT_EQ(s.items[0].inputPlatforms, (std::vector<int32_t>{1, 2, 0, 0}));  // no reading into structure 2
  EXPECT_EQ(s.items[1].inputPlatforms[0], 3);
  EXPECT_FLOAT_EQ(s.items[0].surfaces[0].corners[2][2], 1.0f);
  // CORNERS has room for one surface while two are declared, so the second keeps zero corners.
  EXPECT_EQ(s.items[0].surfaces[1].corners[0][0], 0.0f);
  // Counts beyond what a one-byte dimension can index allocate nothing past it.
  EXPECT_EQ(s.items[1].inputPlatforms.size(), 255u);
  store.Put("USED", Kind::Int16, {}, {3}, "FORCE_STRUCTURE");
  // The limit of 255 holds for the surfaces of all structures together, as they share one record:
  // 200 for the first, 55 for the second, none for the third.
  store.Put("NUM_SURFACES", Kind::Int16, {3}, {200, 30000, 30000}, "FORCE_STRUCTURE");
  CForceStructureItems many;
  ReadForceStructureParameters(store, many, file);
  EXPECT_EQ(many.items[0].surfaces.size(), 200u);
  EXPECT_EQ(many.items[1].surfaces.size(), 55u);
  EXPECT_EQ(many.items[2].surfaces.size(), 0u);
  // So are structures: a declared count past a dimension's reach reads as many as it can hold.
  store.Put("USED", Kind::Int16, {}, {32767}, "FORCE_STRUCTURE");
  CForceStructureItems declared;
  ReadForceStructureParameters(store, declared, file);
  EXPECT_EQ(declared.items.size(), 255u);
  EXPECT_EQ(declared.items[0].type, 5);
}

#include "data/c3d/c3d_parameters.h"

// C3DForceParameterAccess offers a real parameter section through the same interface as
// MemoryStore. The first checks query the section directly, because a mistake made alike in
// writing and reading would cancel out in a round trip.
TEST_F(C3DForceParameters, ThroughAC3DParameterSection) {
  C3DParameterStore section;
  section.CreateParameterSection(2, 1);
  C3DForceParameterAccess access(section);
  items.used = 1;
  items.EnsureItems();
  items.items[0].type = 4;
  items.items[0].channels[0] = 3;
  items.items[0].origin[2] = -0.04f;
  items.items[0].corners[0][0] = 0.2f;
  items.items[0].zeroRange[1] = 10;
  // 13 * i steps along the diagonal of the 12 by 12 array, making an identity matrix.
  for (int i = 0; i < 12; ++i) items.items[0].calMatrix[13 * i] = 1.0f;
  items.defaultZeroRange[0] = 1;
  items.defaultZeroRange[1] = 10;
  items.matricesByColumn = true;
  UpdateForcePlatformParameters(access, items, file);

  int used = 0;
  ASSERT_TRUE(section.GetParameterInt("USED", "FORCE_PLATFORM", used));
  EXPECT_EQ(used, 1);
  std::string order;
  ASSERT_TRUE(section.GetParameterString("MATRIX_STORE", "FORCE_PLATFORM", order));
  EXPECT_EQ(order, "BYCOLUMN");
  std::vector<float> origin;
  ASSERT_TRUE(section.GetParameterFloats("ORIGIN", "FORCE_PLATFORM", origin));
  EXPECT_NEAR(origin[2], -40.0f, 1e-3f);

  // A fresh list and context make sure that what is checked came out of the section and not from
  // the list just written.
  CForceItems back;
  C3DForceFileContext context;
  ReadForcePlatformParameters(access, back, context);
  ASSERT_EQ(back.used, 1);
  EXPECT_EQ(back.items[0].type, 4);
  EXPECT_EQ(back.items[0].channels[0], 3);
  EXPECT_NEAR(back.items[0].origin[2], -0.04f, 1e-6f);
  EXPECT_NEAR(back.items[0].corners[0][0], 0.2f, 1e-6f);
  EXPECT_EQ(back.items[0].zeroRange[1], 10);
  EXPECT_TRUE(back.matricesByColumn);
  EXPECT_FLOAT_EQ(back.items[0].calMatrix[13 * 5], 1.0f);  // moment rows unscaled on write, scaled on read

  CForceStructureItems structures;
  structures.items.resize(1);
  structures.items[0].inputPlatforms = {1};
  structures.items[0].surfaces.resize(1);
  structures.items[0].combineForces = true;
  EXPECT_TRUE(WriteForceStructureParameters(access, structures, file));
  CForceStructureItems readBack;
  ReadForceStructureParameters(access, readBack, file);
  ASSERT_EQ(readBack.items.size(), 1u);
  EXPECT_TRUE(readBack.items[0].combineForces);
  EXPECT_EQ(readBack.items[0].inputPlatforms, (std::vector<int32_t>{1}));
}

// Rewriting a record with values of the same kind and size keeps the file's own description;
// a record that changes size is written anew with the writer's.
TEST_F(C3DForceParameters, RewrittenRecordsKeepTheFilesDescriptions) {
  C3DParameterStore section;
  section.CreateParameterSection(2, 1);
  const int16_t types[2] = {3, 2};
  const int dims[1] = {2};
  ASSERT_NE(section.WriteIntParameter("TYPE", "FORCE_PLATFORM", dims, types, "Forceplate types"), nullptr);
  C3DForceParameterAccess access(section);
  items.used = 2;
  items.EnsureItems();
  // Parses the section's bytes anew at every call, so it sees the description as it is stored at
  // that moment.
  const auto description = [&section] {
    C3DParameterSection parsed;
    parsed.Parse(section.ParameterBytes());
    C3DParameterRecord record;
    EXPECT_TRUE(parsed.FindParameter("FORCE_PLATFORM", "TYPE", record));
    return record.description;
  };
  SetForcePlatformTypes(access, items, {3, 2});
  EXPECT_EQ(description(), "Forceplate types");
  // New values in the same two entries are still a rewrite in place.
  SetForcePlatformTypes(access, items, {2, 2});
  EXPECT_EQ(description(), "Forceplate types");
  std::vector<int> back;
  ASSERT_TRUE(section.GetParameterInts("TYPE", "FORCE_PLATFORM", back));
  EXPECT_EQ(back, (std::vector<int>{2, 2}));
  // Three entries do not fit the record of two, so it is written anew and gets the writer's
  // description.
  SetForcePlatformTypes(access, items, {2, 2, 4});
  EXPECT_EQ(description(), "Force Platform Type");
}

// The in-place write of a platform edit into a file's bytes: a changed value changes only its own
// bytes; an edit the records of the file cannot take (one that adds a record), and bytes that hold
// no section, leave the bytes as they were and say why.
TEST_F(C3DForceParameters, AnEditIsWrittenIntoTheFileInPlaceOrNotAtAll) {
  CDataTable table;
  std::unique_ptr<C3DFile> made = C3DFile::CreateEmpty((folder / "plates.c3d").string(), &table, 2);
  SetForcePlatformUsed(*made, 1);
  SetForcePlatformTypes(*made, {2});
  SetForcePlatformOrigins(*made, {1, 2, -3});
  std::string bytes;
  ASSERT_TRUE(made->SaveC3DToBytes(bytes));
  const std::string original = bytes;
  C3DParameterStore read;
  // The first byte of a C3D file gives the 512-byte block where the parameter section starts,
  // counted from 1; a value of 2 means offset 512. The third byte of the section is its length in
  // blocks.
  const size_t at = (static_cast<uint8_t>(bytes[0]) - 1) * 512;
  read.SetParameterSection(std::vector<uint8_t>(bytes.begin() + static_cast<long>(at),
                                                bytes.begin() + static_cast<long>(at + 512 * static_cast<uint8_t>(bytes[at + 2]))));
  // The processor type is stored with 83 added, in the fourth byte of the section.
  read.SetProcessors(bytes[at + 3] - 83, bytes[at + 3] - 83);
  // The patch works from two snapshots, so only records that differ between them are written.
  const ForcePlatformSnapshot before = SnapshotForcePlatformParameters(read);
  ASSERT_EQ(before.count("ORIGIN"), 1u);

  ForcePlatformSnapshot after = before;
  after["ORIGIN"].data.values = {1, 2, -30};
  std::string why;
  ASSERT_TRUE(PatchForcePlatformSection(bytes, before, after, why)) << why;
  ASSERT_EQ(bytes.size(), original.size());
  size_t differing = 0;
  for (size_t i = 0; i < bytes.size(); ++i) differing += bytes[i] != original[i] ? 1 : 0;
  EXPECT_GT(differing, 0u);
  // Only z changes, from -3 to -30, so at most the four bytes of one float may differ, and the
  // file keeps its size.
  EXPECT_LE(differing, 4u) << "one float";

  // A record the file does not have: nothing is written.
  ForcePlatformSnapshot big = before;
  big["CAL_MATRIX"].data.kind = Kind::Float;
  big["CAL_MATRIX"].data.dims = {6, 6, 40};
  big["CAL_MATRIX"].data.values.assign(6 * 6 * 40, 1.0f);
  // The same copy goes through three refusals in a row; each must leave it untouched for the last
  // comparison to hold.
  std::string unchanged = original;
  EXPECT_FALSE(PatchForcePlatformSection(unchanged, before, big, why));
  EXPECT_NE(why.find("adds FORCE_PLATFORM:CAL_MATRIX"), std::string::npos) << why;
  EXPECT_EQ(unchanged, original);
  // Nor of another size, or a record the edit removes.
  ForcePlatformSnapshot wider = before;
  wider["ORIGIN"].data.dims = {3, 2};
  wider["ORIGIN"].data.values = {1, 2, -30, 0, 0, 0};
  EXPECT_FALSE(PatchForcePlatformSection(unchanged, before, wider, why));
  EXPECT_NE(why.find("size of FORCE_PLATFORM:ORIGIN"), std::string::npos) << why;
  ForcePlatformSnapshot fewer = before;
  fewer.erase("ORIGIN");
  EXPECT_FALSE(PatchForcePlatformSection(unchanged, before, fewer, why));
  EXPECT_NE(why.find("removes FORCE_PLATFORM:ORIGIN"), std::string::npos) << why;
  EXPECT_EQ(unchanged, original);
  // A header whose data start lies past the file's end gives no room beyond the file.
  const size_t sectionEnd = at + 512 * static_cast<uint8_t>(original[at + 2]);
  std::string cut = original.substr(0, sectionEnd);
  // Read low byte first this is block 200, which would start at byte 101888, far beyond the end of
  // the cut file. The room behind the section has to be judged by the real length as well as by
  // the header.
  cut[c3d::header::kDataStart] = static_cast<char>(200);
  cut[c3d::header::kDataStart + 1] = '\0';
  const std::string cutBefore = cut;
  EXPECT_FALSE(PatchForcePlatformSection(cut, before, big, why));
  EXPECT_EQ(cut, cutBefore);
  // 100 bytes are less than one 512-byte block, so there is not even a complete header to read.
  std::string shortBytes(100, '\0');
  EXPECT_FALSE(PatchForcePlatformSection(shortBytes, before, after, why));
  EXPECT_EQ(shortBytes, std::string(100, '\0'));
}
