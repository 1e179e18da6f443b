#include "data/c3d/c3d_parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

class Store : public C3DParameterStore {
 public:
  bool readOnly = false;
  int dataStart = 0;
  bool IsParameterSectionReadOnly() const override { return readOnly; }
  void SetDataStart(int block) override {
    dataStart = block;
    C3DParameterStore::SetDataStart(block);
  }
};

}  // namespace

TEST(C3DParameterStore, FindWriteAndDelete) {
  for (int kind : {c3d::kIntel, c3d::kDec, c3d::kMips}) {
    Store s;
    s.CreateParameterSection(1, kind);
    s.SetProcessors(kind, kind);
    const char labels[] = "LHEE RHEE ";
    const int dims[2] = {5, 2};
    ASSERT_NE(s.WriteCharParameter("LABELS ", "POINT", dims, labels, "Labels", false), nullptr);
    ASSERT_NE(s.WriteFloatScalar("RATE", "POINT", 120.0f, "Point Rate"), nullptr);
    ASSERT_NE(s.WriteIntScalar("USED", "POINT", 2, "Point Used"), nullptr);
    ASSERT_NE(s.WriteIntScalar("USED", "POINT", 3, "Point Used"), nullptr);  // replaces, never duplicates
    EXPECT_EQ(s.FindGroupId("point"), 1);
    EXPECT_EQ(s.FindGroupId("POINT "), 0);  // group names are not trimmed

    // Trimmed, case-insensitive parameter names; a scalar reports {1, 1}.
    ASSERT_NE(s.FindParameter("labels", "POINT"), nullptr);
    EXPECT_EQ(s.LastFound().type, -1);
    EXPECT_EQ(s.LastFound().dimensions, (std::vector<int>{5, 2}));
    ASSERT_NE(s.FindParameter("used", "POINT"), nullptr);
    EXPECT_EQ(s.LastFound().dimensions, (std::vector<int>{1, 1}));
    int used = 0;
    ASSERT_TRUE(s.GetParameterInt("USED", "POINT", used));
    EXPECT_EQ(used, 3);
    float rate = 0;
    ASSERT_TRUE(s.GetParameterFloat("RATE", "POINT", rate));
    EXPECT_EQ(rate, 120.0f);

    C3DParameterSection parsed;
    parsed.Parse(s.ParameterBytes());
    int count = 0;
    for (const auto& p : parsed.m_Parameters) count += p.name == "USED";
    EXPECT_EQ(count, 1);
    C3DParameterRecord rec;
    ASSERT_TRUE(parsed.FindParameter("point", "rate", rec));
    EXPECT_EQ(rec.floatValues, (std::vector<float>{120.0f}));
    EXPECT_EQ(rec.description, "Point Rate");

    std::vector<float> floats;
    std::vector<std::string> texts;
    int width = 0;
    ASSERT_TRUE(s.GetParameterValues("POINT", "LABELS", floats, texts, width));
    EXPECT_EQ(texts, (std::vector<std::string>{"LHEE", "RHEE"}));
    EXPECT_EQ(width, 5);

    // Deleting the first record moves the rest down.
    ASSERT_TRUE(s.DeleteParameter("LABELS", "POINT"));
    EXPECT_EQ(s.FindParameter("LABELS", "POINT"), nullptr);
    EXPECT_NE(s.FindParameter("RATE", "POINT"), nullptr);
    int needed = 0;
    EXPECT_NE(s.FindEndOfRecords(needed), nullptr);
  }
}

TEST(C3DParameterStore, NewGroupsAndCharScalars) {
  Store s;
  s.CreateParameterSection(1, c3d::kIntel);
  ASSERT_NE(s.WriteCharParameter("X", "A", {}, "Q", nullptr, false), nullptr);
  ASSERT_NE(s.FindParameter("X", "A"), nullptr);
  EXPECT_EQ(s.LastFound().storedDimensionCount, 1);
  EXPECT_EQ(s.CreateGroup("B", nullptr), 2);
  C3DParameterSection parsed;
  parsed.Parse(s.ParameterBytes());
  C3DGroupRecord g;
  ASSERT_TRUE(parsed.FindGroup("A", g));
  EXPECT_EQ(g.description, "no_description");
  // A byte parameter is not taken by GetParameterValues.
  ASSERT_NE(s.WriteCharParameter("Y", "A", {}, "\x05", nullptr, true), nullptr);
  std::vector<float> f;
  std::vector<std::string> t;
  int w = 0;
  EXPECT_FALSE(s.GetParameterValues("A", "Y", f, t, w));
}

TEST(C3DParameterStore, GrowthMovesTheDataStart) {
  Store s;
  s.CreateParameterSection(1, c3d::kIntel);
  std::vector<float> big(200 * 2, 1.5f);
  const int dims[2] = {200, 2};
  ASSERT_NE(s.WriteFloatParameter("BIG", "G", dims, big.data(), nullptr), nullptr);
  EXPECT_EQ(s.GetParameterBlockCount(), 4);
  EXPECT_EQ(s.ParameterBytes()[2], 4);
  EXPECT_EQ(s.dataStart, 6);
  int ds = 0;
  ASSERT_TRUE(s.GetParameterInt("DATA_START", "POINT", ds));
  EXPECT_EQ(ds, 6);
  ASSERT_NE(s.FindParameter("BIG", "G"), nullptr);
  EXPECT_EQ(s.LastFound().dimensions[0], 200);
  // A dimension above 255 is refused: a byte cannot hold it.
  std::vector<int16_t> many(300 * 2, 7);
  const int dims2[2] = {300, 2};
  EXPECT_EQ(s.WriteIntParameter("MANY", "G", dims2, many.data(), nullptr), nullptr);
  EXPECT_EQ(s.FindParameter("MANY", "G"), nullptr);
  // A record whose offset word cannot hold its size is refused (255 x 255 16-bit values).
  std::vector<int16_t> huge(255 * 255, 1);
  const int dims3[2] = {255, 255};
  EXPECT_EQ(s.WriteIntParameter("HUGE", "G", dims3, huge.data(), nullptr), nullptr);
}

TEST(C3DParameterStore, LibrarySectionIsReadOnly) {
  Store s;
  s.CreateParameterSection(1, c3d::kIntel);
  s.WriteIntScalar("USED", "POINT", 1, nullptr);
  s.readOnly = true;
  EXPECT_EQ(s.WriteIntScalar("USED", "POINT", 2, nullptr), nullptr);
  EXPECT_FALSE(s.DeleteParameter("USED", "POINT"));
  EXPECT_EQ(s.CreateGroup("X", nullptr), 0);
  int used = 0;
  EXPECT_TRUE(s.GetParameterInt("USED", "POINT", used));
  EXPECT_EQ(used, 1);
}

TEST(C3DParameterStore, RepairLetsADamagedSectionTakeNewRecords) {
  struct Case {
    const char* name;
    uint16_t lastOffset;
  };
  // The last record's offset: 0, pointing into the record, past the section.
  for (Case c : {Case{"zero", 0}, Case{"inside", 2}, Case{"beyond", 5000}}) {
    Store s;
    s.CreateParameterSection(1, c3d::kIntel);
    s.WriteIntScalar("A", "G", 1, "d");
    s.WriteIntScalar("B", "G", 2, "d");
    uint8_t* rec = s.FindParameterRecord("B", "G");
    ASSERT_NE(rec, nullptr);
    c3d::WriteWordAs(c3d::kIntel, rec + 3, c.lastOffset);
    rec[12] = 'x';  // garbage where the end mark was
    s.RepairParameterSection(3, 2, nullptr);
    int needed = 0;
    EXPECT_NE(s.FindEndOfRecords(needed), nullptr) << c.name;
    ASSERT_NE(s.WriteIntScalar("C", "G", 3, nullptr), nullptr) << c.name;
    int v = 0;
    EXPECT_TRUE(s.GetParameterInt("B", "G", v)) << c.name;
    EXPECT_EQ(v, 2);
    EXPECT_TRUE(s.GetParameterInt("C", "G", v)) << c.name;
  }
}

TEST(C3DParameterStore, GarbageSectionsNeverReadOutside) {
  // Pseudo-random sections: every primitive must stay inside the buffer (the sanitizers check).
  uint32_t seed = 12345;
  for (int round = 0; round < 300; ++round) {
    Store s;
    std::vector<uint8_t> bytes(512);
    for (auto& b : bytes) {
      seed = seed * 1103515245u + 12345u;
      b = static_cast<uint8_t>(seed >> 16);
    }
    bytes[4] = static_cast<uint8_t>(1 + round % 5);
    s.SetParameterSection(bytes);
    s.RepairParameterSection(3, 2, nullptr);
    std::vector<float> f;
    std::vector<std::string> t;
    int w;
    s.GetParameterValues("POINT", "LABELS", f, t, w);
    s.FindParameter("LABELS", "POINT");
    s.WriteIntScalar("USED", "POINT", 1, nullptr);
    C3DParameterSection parsed;
    parsed.Parse(s.ParameterBytes());
    c3d::ConvertParameterSection(s.ParameterBytes(), 1, 3);
  }
}

// A record whose removal pulls up bytes from past the last complete record: those bytes are
// cleared as they are vacated, so the same tail never comes back as the record just deleted.
TEST(C3DParameterStore, ReplacingARecordBeforeATruncatedCopyOfItEnds) {
  const auto layout = [](Store& s, int fill) {
    s.CreateParameterSection(1, c3d::kIntel);
    const std::string first(250, 'e');
    const std::string text(static_cast<std::size_t>(fill), 'f');
    const int firstDims[1] = {250};
    const int dims[1] = {fill};
    s.WriteCharParameter("E", "G", firstDims, first.c_str(), nullptr, false);
    s.WriteCharParameter("F", "G", dims, text.c_str(), nullptr, false);
    s.WriteIntScalar("X", "G", 1, nullptr);
    int needed = 0;
    const uint8_t* end = s.FindEndOfRecords(needed);
    return end ? static_cast<int>(end - s.ParameterBytes().data()) : -1;
  };
  Store s;
  constexpr int kRecord = 10;  // "X", no dimensions, one word, no description
  constexpr int kTail = kRecord - 1;
  const int end = layout(s, 1);
  ASSERT_GT(end, 0);
  const int fill = 1 + (512 - kTail) - end;
  ASSERT_EQ(layout(s, fill), 512 - kTail);
  std::vector<uint8_t>& bytes = s.ParameterBytes();
  std::copy_n(bytes.begin() + (512 - kTail - kRecord), kTail, bytes.begin() + (512 - kTail));

  // Two values where one stood: the record is removed and written again at the end.
  const int16_t values[2] = {5, 6};
  ASSERT_NE(s.WriteIntListParameter("X", "G", 2, values, nullptr), nullptr);
  int value = 0;
  ASSERT_TRUE(s.GetParameterInt("X", "G", value));
  EXPECT_EQ(value, 5);
  std::string text;
  ASSERT_TRUE(s.GetParameterString("F", "G", text));
  EXPECT_EQ(text.size(), static_cast<std::size_t>(fill));
  C3DParameterSection parsed;
  parsed.Parse(s.ParameterBytes());
  int count = 0;
  for (const auto& p : parsed.m_Parameters) count += p.name == "X";
  EXPECT_EQ(count, 1);
}

// Lookups reuse what one walk found only while the section holds the same bytes: every way of
// changing it (a primitive, the bytes themselves, a copy of the store, a new processor) is seen.
TEST(C3DParameterStore, LookupsFollowEveryChangeOfTheSection) {
  Store s;
  s.CreateParameterSection(1, c3d::kIntel);
  ASSERT_NE(s.WriteIntScalar("USED", "POINT", 2, "Point Used"), nullptr);
  ASSERT_NE(s.WriteIntScalar("USED", "ANALOG", 7, "Analog Used"), nullptr);
  int used = 0;
  ASSERT_TRUE(s.GetParameterInt("USED", "POINT", used));
  EXPECT_EQ(used, 2);

  // Renamed through the bytes: the old name is gone, the new one found.
  uint8_t* record = s.FindParameterRecord("USED", "POINT");
  ASSERT_NE(record, nullptr);
  std::memcpy(record + 2, "SENT", 4);
  EXPECT_EQ(s.FindParameter("USED", "POINT"), nullptr);
  ASSERT_TRUE(s.GetParameterInt("sent", "POINT", used));
  EXPECT_EQ(used, 2);

  // A group renamed through ParameterBytes(), then the section replaced whole.
  std::vector<uint8_t>& bytes = s.ParameterBytes();
  const std::string_view analog = "ANALOG";
  const auto group = std::search(bytes.begin(), bytes.end(), analog.begin(), analog.end());
  ASSERT_NE(group, bytes.end());
  std::memcpy(&*group, "DIGITS", 6);
  EXPECT_EQ(s.FindGroupId("ANALOG"), 0);
  EXPECT_GT(s.FindGroupId("DIGITS"), 0);
  ASSERT_TRUE(s.GetParameterInt("USED", "DIGITS", used));
  EXPECT_EQ(used, 7);
  const Store copy = s;  // the copy answers from its own bytes once the original is gone
  s.CreateParameterSection(1, c3d::kIntel);
  EXPECT_EQ(s.FindGroupId("DIGITS"), 0);
  EXPECT_EQ(s.FindParameter("SENT", "POINT"), nullptr);
  Store again = copy;
  ASSERT_TRUE(again.GetParameterInt("USED", "DIGITS", used));
  EXPECT_EQ(used, 7);

  // Another processor reads the same bytes differently: they are walked again for it.
  again.SetProcessors(c3d::kMips, c3d::kMips);
  used = 0;
  EXPECT_FALSE(again.GetParameterInt("USED", "DIGITS", used) && used == 7);
  std::vector<uint8_t> mips = copy.ParameterBytes();
  c3d::ConvertParameterSection(mips, c3d::kIntel, c3d::kMips);
  again.SetParameterSection(mips);
  ASSERT_TRUE(again.GetParameterInt("USED", "DIGITS", used));
  EXPECT_EQ(used, 7);

  // A group written through the bytes where the end mark stood, in a section far longer than its
  // records, is found.
  Store tail;
  tail.CreateParameterSection(8, c3d::kIntel);
  ASSERT_NE(tail.WriteIntScalar("USED", "POINT", 2, "Point Used"), nullptr);
  EXPECT_EQ(tail.FindGroupId("EXTRA"), 0);
  int needed = 0;
  uint8_t* end = tail.FindEndOfRecords(needed);
  ASSERT_NE(end, nullptr);
  const uint8_t extra[] = {5, static_cast<uint8_t>(-9), 'E', 'X', 'T', 'R', 'A', 3, 0, 0};
  std::memcpy(end, extra, sizeof extra);
  EXPECT_EQ(tail.FindGroupId("EXTRA"), 9);

  // A store write trusts its index only while it runs: a rename through a pointer held across it
  // is seen by the next lookup.
  uint8_t* held = tail.FindParameterRecord("USED", "POINT");
  ASSERT_NE(held, nullptr);
  ASSERT_NE(tail.WriteIntScalar("RATE", "POINT", 60, "Point Rate"), nullptr);
  std::memcpy(held + 2, "MANY", 4);
  EXPECT_EQ(tail.FindParameter("USED", "POINT"), nullptr);
  EXPECT_NE(tail.FindParameter("MANY", "POINT"), nullptr);
}

// A new group takes an id no record holds: parameters whose group is gone are never adopted.
TEST(C3DParameterStore, NewGroupsNeverAdoptParametersLeftWithoutTheirs) {
  Store s;
  s.CreateParameterSection(2, c3d::kIntel);
  ASSERT_NE(s.WriteIntScalar("USED", "POINT", 2, "Point Used"), nullptr);
  ASSERT_NE(s.WriteIntScalar("USED", "GONE", 26213, "Orphan"), nullptr);
  const int gone = s.FindGroupId("GONE");
  ASSERT_EQ(gone, 2);
  // The group record takes another id through the bytes: its USED is left without a group.
  uint8_t* group = s.FindParameterRecord("USED", "GONE");
  ASSERT_NE(group, nullptr);
  std::vector<uint8_t>& bytes = s.ParameterBytes();
  const std::string_view name = "GONE";
  const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
  ASSERT_NE(at, bytes.end());
  *(at - 1) = static_cast<uint8_t>(-60);
  EXPECT_EQ(s.FindGroupId("GONE"), 60);
  ASSERT_NE(s.WriteIntScalar("USED", "ANALOG", 0, "Analog Used"), nullptr);
  EXPECT_NE(s.FindGroupId("ANALOG"), gone);
  int used = -1;
  ASSERT_TRUE(s.GetParameterInt("USED", "ANALOG", used));
  EXPECT_EQ(used, 0);
}

TEST(C3DParameterStore, DeleteParametersTakesEachNameAndLeavesTheRest) {
  Store s;
  s.CreateParameterSection(2, c3d::kIntel);
  const int dims[2] = {4, 1};
  for (const char* name : {"LABELS", "RATE", "LABELS2"})
    ASSERT_NE(s.WriteCharParameter(name, "POINT", dims, "LHEE", "Labels", false), nullptr);
  ASSERT_NE(s.WriteCharParameter("LABELS", "ANALOG", dims, "EMG1", "Labels", false), nullptr);
  const std::vector<std::string> chain{"LABELS", "LABELS2", "LABELS3"};
  s.readOnly = true;
  EXPECT_EQ(s.DeleteParameters(chain, "POINT"), 0);
  s.readOnly = false;
  EXPECT_EQ(s.DeleteParameters(chain, "POINT"), 2);
  EXPECT_EQ(s.FindParameter("LABELS", "POINT"), nullptr);
  EXPECT_EQ(s.FindParameter("LABELS2", "POINT"), nullptr);
  EXPECT_NE(s.FindParameter("RATE", "POINT"), nullptr);
  EXPECT_NE(s.FindParameter("LABELS", "ANALOG"), nullptr);
  EXPECT_EQ(s.DeleteParameters(chain, "POINT"), 0);
  int needed = 0;
  EXPECT_NE(s.FindEndOfRecords(needed), nullptr);
}

// Removing records from the middle of a section, damaged ones among them, leaves every lookup as
// a store that reads the resulting bytes afresh answers it.
TEST(C3DParameterStore, RemovalsAnswerLookupsAsAFreshReadingDoes) {
  const auto sameAnswers = [](Store& s) {
    Store fresh;
    fresh.SetParameterSection(s.ParameterBytes());
    C3DParameterSection parsed;
    parsed.Parse(s.ParameterBytes());
    const uint8_t* base = s.ParameterBytes().data();
    const uint8_t* freshBase = fresh.ParameterBytes().data();
    for (const C3DGroupRecord& g : parsed.m_Groups) {
      if (s.FindGroupId(g.name) != fresh.FindGroupId(g.name)) return false;
      for (const C3DParameterRecord& p : parsed.m_Parameters) {
        const uint8_t* a = s.FindParameter(p.name, g.name);
        const uint8_t* b = fresh.FindParameter(p.name, g.name);
        if ((a == nullptr) != (b == nullptr) || (a && a - base != b - freshBase)) return false;
      }
    }
    return true;
  };
  uint32_t seed = 777;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  for (int round = 0; round < 200; ++round) {
    Store s;
    s.CreateParameterSection(2, c3d::kIntel);
    const int count = 3 + static_cast<int>(next() % 12);
    for (int i = 0; i < count; ++i) {
      const std::string name = "P" + std::to_string(i);
      const char* group = next() % 2 ? "POINT" : "ANALOG";
      if (next() % 2) {
        s.WriteIntScalar(name, group, static_cast<int16_t>(i), "Value");
      } else {
        const std::string text(1 + next() % 40, static_cast<char>('a' + i % 26));
        const int dims[1] = {static_cast<int>(text.size())};
        s.WriteCharParameter(name, group, dims, text.c_str(), "Text", false);
      }
    }
    // Some rounds damage a byte: a dimension count, an offset or a name length may now read past
    // the records after it, into the bytes past the end mark, which hold leftovers.
    if (round % 3 == 0) {
      int needed = 0;
      const uint8_t* end = s.FindEndOfRecords(needed);
      std::vector<uint8_t>& bytes = s.ParameterBytes();
      const std::size_t used = end ? static_cast<std::size_t>(end - bytes.data()) : bytes.size();
      for (std::size_t i = used + 1; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(next());
      bytes[4 + next() % (used - 4)] = static_cast<uint8_t>(next());
    }
    ASSERT_TRUE(sameAnswers(s)) << "round " << round;
    for (int step = 0; step < 6; ++step) {
      const std::string name = "P" + std::to_string(next() % count);
      const char* group = next() % 2 ? "POINT" : "ANALOG";
      if (next() % 3 == 0)
        s.WriteIntScalar(name, group, 9, "Again");
      else
        s.DeleteParameter(name, group);
      ASSERT_TRUE(sameAnswers(s)) << "round " << round << " step " << step;
    }
  }

  // A body that ran past the end of the section fits once the records before it move up.
  Store s;
  s.CreateParameterSection(1, c3d::kIntel);
  const std::string filler(140, 'a');
  const int fillerDims[1] = {140};
  const int shortDims[1] = {10};
  s.WriteCharParameter("A", "G", fillerDims, filler.c_str(), nullptr, false);
  s.WriteCharParameter("F", "G", fillerDims, filler.c_str(), nullptr, false);
  uint8_t* body = s.WriteCharParameter("B", "G", shortDims, filler.c_str(), nullptr, false);
  ASSERT_NE(body, nullptr);
  s.WriteIntScalar("C", "G", 1, nullptr);
  body[7] = 255;  // B's only dimension: its body now ends past byte 512
  EXPECT_EQ(s.FindParameter("B", "G"), nullptr);
  ASSERT_TRUE(s.DeleteParameter("A", "G"));
  EXPECT_NE(s.FindParameter("B", "G"), nullptr);
  EXPECT_TRUE(sameAnswers(s));
}

// A dimension is one byte: a record of any type whose dimension lies past 255 (or below 0) is
// refused and leaves the section as it was, never written with the dimension cut to a byte; 255
// and 0 are written as given. A locked record written anew with other dimensions stays locked.
TEST(C3DParameterStore, DimensionsPastAByteAreRefusedAndLockedRecordsStayLocked) {
  const struct {
    int dimension;
    bool written;
  } cases[] = {{0, true}, {255, true}, {256, false}, {300, false}, {32768, false}, {-1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dimension);
    Store s;
    s.CreateParameterSection(4, c3d::kIntel);
    const std::size_t n = static_cast<std::size_t>(std::max(c.dimension, 0));
    const std::vector<int16_t> ints(n, 7);
    const std::vector<float> floats(2 * n, 1.5f);
    const std::string chars(n * 3, 'x');
    const int list[1] = {c.dimension};
    const int texts[2] = {3, c.dimension};
    const int columns[2] = {c.dimension, 2};
    const std::vector<uint8_t> before = s.ParameterBytes();
    const bool written[] = {s.WriteIntParameter("I", "G", list, ints.data(), "") != nullptr,
                            s.WriteFloatParameter("F", "G", list, floats.data(), "") != nullptr,
                            s.WriteCharParameter("T", "G", texts, chars.data(), "", false) != nullptr,
                            s.WriteCharParameter("B", "G", list, chars.data(), "", true) != nullptr,
                            s.WriteFloatParameter("W", "G", columns, floats.data(), "") != nullptr};
    for (bool w : written) EXPECT_EQ(w, c.written);
    if (!c.written) {
      EXPECT_EQ(s.ParameterBytes(), before);
      continue;
    }
    ASSERT_NE(s.FindParameter("T", "G"), nullptr);
    EXPECT_EQ(s.LastFound().dimensions, (std::vector<int>{3, c.dimension}));
  }

  Store s;
  s.CreateParameterSection(2, c3d::kIntel);
  ASSERT_NE(s.WriteTextParameter("NOTE", "TRIAL", "old", ""), nullptr);
  uint8_t* record = s.FindParameterRecord("NOTE", "TRIAL");
  ASSERT_NE(record, nullptr);
  *record = static_cast<uint8_t>(-4);  // locked
  ASSERT_NE(s.WriteTextParameter("NOTE", "TRIAL", "a longer note", ""), nullptr);
  std::string note;
  ASSERT_TRUE(s.GetParameterString("NOTE", "TRIAL", note));
  EXPECT_EQ(note, "a longer note");
  C3DParameterSection parsed;
  parsed.Parse(s.ParameterBytes());
  C3DParameterRecord found;
  ASSERT_TRUE(parsed.FindParameter("TRIAL", "NOTE", found));
  EXPECT_TRUE(found.locked);
}
