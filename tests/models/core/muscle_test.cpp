// Muscles: the statement a template holds, the parameter defaults of the two fibre types, the
// copy, the records in both workspace flavours, the solver hooks and the definition refusals.
#include "models/core/muscle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "core/raw_stream.h"
#include "core/record_io.h"
#include "models/core/link_model_base.h"
#include "models/core/model_text_stream.h"
#include "platform/archive.h"

namespace {

// The first path name becomes ori_lan, the last becomes INS_LAN, and those between are joined by +
// in TETHER_LAN. A path of one name therefore has no INS_LAN item, and an empty path has no
// ori_lan either, while TETHER_LAN is written even when it is empty. MUSCLES_IN_GROUP appears only
// when there are members.
TEST(Muscle, StatementHoldsEachItemOnItsOwnLine) {
  const struct {
    std::vector<std::string> path;
    std::vector<std::string> members;
    const char* text;
  } cases[] = {
      {{"ASIS"}, {}, "Muscle_KSX\n/mus_name=M\n/ori_lan=ASIS\n/TETHER_LAN=\n"},
      {{"ASIS", "TIB"}, {}, "Muscle_KSX\n/mus_name=M\n/ori_lan=ASIS\n/TETHER_LAN=\n/INS_LAN=TIB\n"},
      {{"ASIS", "T1", "T2", "TIB"}, {"A", "B"},
       "Muscle_KSX\n/mus_name=M\n/ori_lan=ASIS\n/TETHER_LAN=T1+T2\n/INS_LAN=TIB\n/MUSCLES_IN_GROUP=A+B\n"},
      {{}, {"A"}, "Muscle_KSX\n/mus_name=M\n/TETHER_LAN=\n/MUSCLES_IN_GROUP=A\n"},
  };
  for (const auto& c : cases) {
    CMuscle muscle("M", 1);
    muscle.path = c.path;
    muscle.groupMembers = c.members;
    std::ostringstream out;
    ModelTextStream stream(out);
    ASSERT_TRUE(muscle.WriteMuscleText(stream));
    // The table leaves out the closing semicolon line, which ends each accepted statement.
    EXPECT_EQ(out.str(), std::string(c.text) + ";\n");
  }
  // A statement the reader could not take back is refused, not cut.
  CMuscle muscle("M", 1);
  muscle.path = {"A", std::string(3000, 'T'), "B"};
  std::ostringstream out;
  ModelTextStream stream(out);
  EXPECT_FALSE(muscle.WriteMuscleText(stream));
  muscle.path = {"A;B"};
  EXPECT_FALSE(muscle.WriteMuscleText(stream));
  // Both refused calls share this stream, so its being empty shows that a refusal comes before the
  // first byte is written, not halfway through the statement.
  EXPECT_EQ(out.str(), "");
}

TEST(Muscle, FibreTypesDifferOnlyInTheirTabledGroups) {
  const MuscleParameters one = MuscleParameters::ForType(1), two = MuscleParameters::ForType(2);
  // These three groups are common to both fibre types; the seven after them must differ, so a
  // table copied from one type to the other fails here.
  EXPECT_EQ(one.tendonElasticity, two.tendonElasticity);
  EXPECT_EQ(one.parallelElasticity, two.parallelElasticity);
  EXPECT_EQ(one.activationDelay, two.activationDelay);
  EXPECT_NE(one.thickFilamentCompression, two.thickFilamentCompression);
  EXPECT_NE(one.forceLength, two.forceLength);
  EXPECT_NE(one.forceVelocity, two.forceVelocity);
  EXPECT_NE(one.effectiveActivation, two.effectiveActivation);
  EXPECT_NE(one.sag, two.sag);
  EXPECT_NE(one.yield, two.yield);
  EXPECT_NE(one.riseAndFall, two.riseAndFall);
  EXPECT_DOUBLE_EQ(two.forceLength[2], 2.12);
  EXPECT_DOUBLE_EQ(one.riseAndFall[0], 0.0484);
  // A type other than 1 or 2 yields the same zeros as a default set, not the values of a
  // neighbouring type.
  EXPECT_EQ(MuscleParameters::ForType(3), MuscleParameters());
  EXPECT_EQ(CMuscle().parameters, MuscleParameters()) << "a default muscle starts from zeros";
}

TEST(Muscle, AssignCopiesAllButTheParameterSet) {
  CMuscle source("Soleus", 2);
  source.path = {"A", "B"};
  source.colourMapped = true;
  source.colourTable = {1, 2};
  source.mapSignalName = "EMG";
  source.isGroup = true;
  source.groupMembers = {"X"};
  CMuscle target("Old", 1);
  // Longer than the source's path, so a copy that overwrote names without shrinking the list would
  // leave W behind.
  target.path = {"Z", "Y", "W"};
  target.Assign(source);
  EXPECT_EQ(target.name, "Soleus");
  EXPECT_EQ(target.muscleType, 2);
  EXPECT_EQ(target.path, source.path);
  EXPECT_EQ(target.colourTable, source.colourTable);
  EXPECT_EQ(target.mapSignalName, "EMG");
  EXPECT_TRUE(target.isGroup);
  EXPECT_EQ(target.groupMembers, source.groupMembers);
  // The target was built as type 1 and keeps that set although its muscleType is now 2. After
  // Assign the two can disagree, so a caller who wants the source's parameters has to copy them
  // separately.
  EXPECT_EQ(target.parameters, MuscleParameters::ForType(1));
}

// A muscle written through one flavour and read back through the same, at a stored version.
std::string RawRecords(CMuscle& muscle) {
  CRawStream stream;
  stream.OpenMemoryForWriting();
  KWSerializeObject header;
  // The version header has to come before the records, because ReadRaw takes the version from it
  // before it reads any of them.
  header.SerializeVersionRaw(header.m_FileVersion, stream);
  RawRecordIo io(stream);
  muscle.SerializeRecords(io);
  return stream.WrittenBytes();
}

// Succeeds only when the header is accepted, the stream has not failed and no byte is left over. A
// read that stops early therefore counts as a failure, which is why the older-version cases, which
// leave records unread, open their stream themselves.
bool ReadRaw(CMuscle& muscle, const std::string& bytes, int32_t version) {
  std::string copy = bytes;
  // The four-byte version sits at bytes 10 to 13 of the header. Overwriting it makes unchanged
  // records claim another version; the string must hold at least 14 bytes.
  std::memcpy(&copy[10], &version, 4);
  CRawStream stream;
  stream.OpenMemory(copy);
  KWSerializeObject header;
  if (!header.SerializeVersionRaw(header.m_FileVersion, stream)) return false;
  RawRecordIo io(stream);
  muscle.SerializeRecords(io);
  return !stream.Failed() && stream.BytesLeft() == 0;
}

std::string ArchiveRecords(CMuscle& muscle) {
  CMemFile file;
  {
    // The inner scope ends the archive before the file's bytes are collected. No version header is
    // written in this flavour, so the archive holds the records alone.
    CArchive ar(&file, CArchive::store);
    ArchiveRecordIo io(ar);
    muscle.SerializeRecords(io);
    ar.Flush();
  }
  return std::string(file.Bytes().begin(), file.Bytes().end());
}

void MakeMapped(CMuscle& muscle) {
  muscle.name = "Rectus";
  muscle.muscleType = 2;
  muscle.parameters = MuscleParameters::ForType(2);
  muscle.path = {"ASIS", "PATELLA", "TIB"};
  muscle.isGroup = true;
  muscle.groupMembers = {"RF1", "RF2"};
  muscle.colourMapped = true;
  muscle.colourTable = {0x0000FF, 0xFF0000};
  muscle.mapSignalName = "EMG_RF";
  muscle.mapSignalType = 9;
  muscle.mapProcessed = 1;
  muscle.mapComponent = 2;
  muscle.mapSignalFolder = "PROCESSED";
  // Has to follow the assignment of the whole parameter set above, which would otherwise overwrite
  // it.
  muscle.parameters.modelOption = 3;
}

TEST(Muscle, RecordsReadBackInBothFlavoursAndOlderFilesLackTheirLaterRecords) {
  CMuscle written;
  MakeMapped(written);
  const std::string raw = RawRecords(written);
  CMuscle read;
  ASSERT_TRUE(ReadRaw(read, raw, kw::kCurrentFileVersion));
  // Writing the read muscle again and comparing bytes covers every field the records hold without
  // naming each one.
  EXPECT_EQ(RawRecords(read), raw);
  EXPECT_EQ(read.parameters, written.parameters);
  EXPECT_EQ(read.groupMembers, written.groupMembers);

  const std::string archive = ArchiveRecords(written);
  CMuscle fromArchive;
  {
    CMemFile file(archive.data(), archive.size());
    CArchive ar(&file, CArchive::load);
    ArchiveRecordIo io(ar);
    fromArchive.SerializeRecords(io);
    // Ending exactly at the last byte shows that the load consumed as many bytes as the store
    // produced.
    EXPECT_EQ(file.GetPosition(), archive.size());
  }
  EXPECT_EQ(ArchiveRecords(fromArchive), archive);

  // An unmapped muscle stops after its flag.
  CMuscle plain;
  MakeMapped(plain);
  plain.colourMapped = false;
  EXPECT_LT(RawRecords(plain).size(), raw.size());
  CMuscle plainRead;
  ASSERT_TRUE(ReadRaw(plainRead, RawRecords(plain), kw::kCurrentFileVersion));
  // The written muscle still had two colours; they are not stored once the flag is false, so the
  // reader keeps its empty table.
  EXPECT_TRUE(plainRead.colourTable.empty());

  // Older files: records newer than the file are not looked for (the rest is skipped by tag).
  const struct {
    // The bytes hold all the records in every row; only the stamped version changes what is read.
    // Group records start exactly at 20050118, since one version lower lacks them. Colour records
    // start after 20030429 and no later than 20050117, path records after 20020723 and no later
    // than 20030429. The name is read at all four versions.
    int32_t version;
    bool path, group, colour;
  } versions[] = {{20050118, true, true, true}, {20050117, true, false, true}, {20030429, true, false, false},
                  {20020723, false, false, false}};
  for (const auto& v : versions) {
    CMuscle old;
    std::string copy = raw;
    std::memcpy(&copy[10], &v.version, 4);
    CRawStream stream;
    stream.OpenMemory(copy);
    KWSerializeObject header;
    ASSERT_TRUE(header.SerializeVersionRaw(header.m_FileVersion, stream));
    RawRecordIo io(stream);
    old.SerializeRecords(io);
    EXPECT_EQ(old.name, "Rectus") << v.version;
    EXPECT_EQ(old.path.size(), v.path ? 3u : 0u) << v.version;
    EXPECT_EQ(old.groupMembers.size(), v.group ? 2u : 0u) << v.version;
    EXPECT_EQ(old.isGroup, v.group) << v.version;
    EXPECT_EQ(old.colourMapped, v.colour) << v.version;
  }
}

TEST(Muscle, CountsBeyondTheBytesLeftFailTheRead) {
  CMuscle written;
  MakeMapped(written);
  const std::string raw = RawRecords(written);
  // Cut the stream inside the path names: the read fails instead of sizing a list from it.
  for (size_t cut : {raw.size() - 1, raw.size() / 2, size_t{20}}) {
    CMuscle read;
    EXPECT_FALSE(ReadRaw(read, raw.substr(0, cut), kw::kCurrentFileVersion)) << cut;
  }
}

// The residual's derivative by central differences.
double Derivative(CMuscle& muscle, std::vector<double> y, int row, int column) {
  // The state vector is a copy, so the shifts never reach the caller. The slopes s stay zero here
  // while the Jacobian is called with 0.25 and 0.5, so agreement also requires that the derivative
  // by y does not depend on the slopes. The local arrays allow at most two states.
  int neq = static_cast<int>(y.size()), ires = 1;
  double t = 0, s[2] = {0, 0}, r[2] = {0, 0};
  const double h = 1e-6;
  y[static_cast<size_t>(column)] += h;
  muscle.Residual(&neq, &t, y.data(), s, r, &ires);
  // Saved now because the second call writes over r.
  const double up = r[row];
  // Taking off 2h moves the state from y + h to y - h.
  y[static_cast<size_t>(column)] -= 2 * h;
  muscle.Residual(&neq, &t, y.data(), s, r, &ires);
  return (up - r[row]) / (2 * h);
}

TEST(Muscle, SolverHooksGiveTheResidualItsJacobianAndTheIdentity) {
  MuscleDynamicsBlock& block = MuscleDynamics();
  // The hooks take their inputs from this one shared block, so it is saved here and put back at
  // the end. Checks in between should be EXPECT, since a failing ASSERT would return before the
  // restore.
  const MuscleDynamicsBlock saved = block;
  block = MuscleDynamicsBlock();
  block.u0 = 1, block.tau0 = 0.5;
  block.X = 1.2, block.a = 0.3, block.k = 2;
  block.q = 0.4, block.tau1 = 0.2, block.tau2 = 0.1, block.c2 = 0.5;
  block.u = 0.7, block.Af = 0.2, block.Tf1 = 0.05, block.Tf2 = 0.02, block.Tf3 = 0.1, block.Tf4 = 0.3;
  CMuscle muscle("M", 1);
  for (int variant = 0; variant <= 3; ++variant) {
    block.variant = variant;
    // Variant 3 solves two states, variants 0 to 2 solve one.
    const int n = variant == 3 ? 2 : 1;
    const std::vector<double> y = variant == 3 ? std::vector<double>{0.3, 0.1} : std::vector<double>{0.3};
    int neq = n, ml = 0, mu = 0, nrowp = n;
    double t = 0, s[2] = {0.25, 0.5}, r[2] = {0, 0}, p[4] = {0, 0, 0, 0};
    int ires = 1;
    std::vector<double> yy = y;
    muscle.Residual(&neq, &t, yy.data(), s, r, &ires);
    muscle.Jacobian(&neq, &t, yy.data(), s, &ml, &mu, p, &nrowp);
    for (int row = 0; row < n; ++row)
      for (int column = 0; column < n; ++column)
        EXPECT_NEAR(p[column * n + row], Derivative(muscle, y, row, column), 1e-5) << variant << " " << row << column;
    double a[4] = {0, 0, 0, 0};
    muscle.AddMatrixA(&neq, &t, yy.data(), &ml, &mu, a, &nrowp);
    // The array starts at zero, so what the hook adds is the matrix itself; its diagonal lies at
    // a[0] and, for two states, a[3].
    EXPECT_EQ(a[0], 1.0) << variant;
    if (n == 2) EXPECT_EQ(a[3], 1.0);
  }
  // Variant 0 at rest: r = (u0 - y) / tau0 - y'.
  block.variant = 0;
  {
    int neq = 1, ires = 1;
    double t = 0, y = 0.5, s = 0.25, r = 0;
    muscle.Residual(&neq, &t, &y, &s, &r, &ires);
    // (1 - 0.5) / 0.5 - 0.25 = 0.75.
    EXPECT_DOUBLE_EQ(r, 0.75);
  }
  // Variant 4: the fibre velocity's residual stays finite when the exponentials would overflow.
  block = MuscleDynamicsBlock();
  block.variant = 4;
  block.Lmax = 0.1, block.X = 0.3, block.Fscale = 100, block.a = 0.5;
  block.cT = 1, block.kT = 1e-4, block.LrT = 0;
  block.omega = 0.5, block.beta = 2, block.rho = 2, block.Vmax = 10, block.bv = 1;
  {
    int neq = 2, ires = 1;
    double t = 0, y[2] = {0.05, -0.1}, s[2] = {0, 0}, r[2] = {0, 0};
    muscle.Residual(&neq, &t, y, s, r, &ires);
    // With zero slopes the first residual equals the second state, -0.1.
    EXPECT_DOUBLE_EQ(r[0], -0.1);
    EXPECT_TRUE(std::isfinite(r[1]));
    // The test never sets halfLmax: the residual call derives it from Lmax, 0.1 / 2, and stores it
    // in the shared block.
    EXPECT_DOUBLE_EQ(block.halfLmax, 0.05);
  }
  block = saved;
}

TEST(Muscle, DefinitionsCreateOnceAndRefuseNamesAStatementCannotHold) {
  LinkModelBase model;
  CProcessingLog log;
  CMuscle* m = kw::models::DefineMuscle(model, "Vastus", "ASIS", {"T1", "T2"}, "TIB", {}, log);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->path, (std::vector<std::string>{"ASIS", "T1", "T2", "TIB"}));
  EXPECT_EQ(m->parameters, MuscleParameters::ForType(1));
  // A value set by hand, to show that a later definition of the same muscle does not reset the
  // parameters.
  m->parameters.modelOption = 7;
  // The same name in another case rewrites the path and keeps the rest.
  CMuscle* again = kw::models::DefineMuscle(model, "VASTUS", "PELVIS", {}, "", {"A"}, log);
  EXPECT_EQ(again, m);
  EXPECT_EQ(model.muscles.size(), 1u);
  // Without tethers or insertion the path still has two entries, the last one empty, so the origin
  // is not mistaken for the insertion.
  EXPECT_EQ(m->path, (std::vector<std::string>{"PELVIS", ""}));
  EXPECT_EQ(m->groupMembers, std::vector<std::string>{"A"});
  EXPECT_EQ(m->parameters.modelOption, 7);
  // The lookup ignores case and trailing blanks and tabs.
  EXPECT_EQ(model.FindMuscleIndex("vastus \t"), 0);
  EXPECT_EQ(model.FindMuscleIndex("none"), -1);
  // The semicolon ends a statement, the plus joins names and the slash opens an item, so a name
  // holding one would be read back as something else. The exclamation mark, the quote and the line
  // break are refused too.
  for (const char* bad : {"A;B", "A+B", "A/B", "A!", "A\"", "A\nB"}) {
    CProcessingLog refused;
    EXPECT_EQ(kw::models::DefineMuscle(model, "M2", bad, {}, "TIB", {}, refused), nullptr) << bad;
    // ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(refused.entries.empty());
    EXPECT_NE(refused.entries.back().text.find("Error!"), std::string::npos);
  }
  // None of the refused definitions left a half-made M2 in the model.
  EXPECT_EQ(model.muscles.size(), 1u);
}

}  // namespace
