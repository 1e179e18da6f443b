// Workspace items with their own records, standing in for the motion-file, model and report
// classes in the object-block tests.
#pragma once

#include <string>

#include "core/raw_stream.h"
#include "core/tagged_records.h"
#include "data/motionfile/motion_file.h"
#include "platform/archive.h"
#include "workspace/object_list.h"
#include "workspace/object_records.h"
#include "workspace/workspace_model.h"

// Every record these items write carries this tag and every read passes it again, so both sides
// must use the same value.
inline constexpr int32_t kTestTag = 20110101;

class TestMotionFile : public ZIdCapDataFile {
 public:
  KW_DECLARE_DYNCREATE(TestMotionFile);
  // Three records in fixed order: file name, calibration flag, model name. The reading branch
  // takes them in the same order, and SerializeRaw keeps it too, so a new field goes into all four
  // branches.
  void Serialize(CArchive& ar) override {
    // The flag is reached through helper functions, so it travels in a local: filled here for a
    // write, and put back by SetCalibrationFileFlag after a read.
    bool calibration = IsCalibrationFile(this);
    if (ar.IsStoring()) {
      ArchiveWriteStringRecord(ar, m_FileName, kTestTag);
      ArchiveWriteBoolRecord(ar, calibration, kTestTag);
      ArchiveWriteStringRecord(ar, m_ModelName, kTestTag);
    } else {
      ArchiveReadStringRecord(kw::kCurrentFileVersion, ar, kTestTag, m_FileName);
      ArchiveReadBoolRecord(kw::kCurrentFileVersion, ar, kTestTag, calibration);
      ArchiveReadStringRecord(kw::kCurrentFileVersion, ar, kTestTag, m_ModelName);
      SetCalibrationFileFlag(this, calibration);
    }
  }
  bool SerializeRaw(CRawStream& stream) override {
    bool calibration = IsCalibrationFile(this);
    if (stream.IsStoring()) {
      stream.WriteStringRecord(kTestTag, m_FileName);
      stream.WriteBoolRecord(kTestTag, calibration);
      stream.WriteStringRecord(kTestTag, m_ModelName);
    } else {
      stream.ReadStringRecord(kw::kCurrentFileVersion, kTestTag, m_FileName);
      stream.ReadBoolRecord(kw::kCurrentFileVersion, kTestTag, calibration);
      stream.ReadStringRecord(kw::kCurrentFileVersion, kTestTag, m_ModelName);
      SetCalibrationFileFlag(this, calibration);
    }
    return true;
  }
};

// Only the name is stored. A read leaves the calibration path, the calibrated flag and the two
// counters alone, so a freshly created model still has an empty path, false and zeros there.
class TestModel : public KWObject, public IWorkspaceLinkModel {
 public:
  KW_DECLARE_DYNCREATE(TestModel);
  std::string GetName() const override { return name; }
  void SetName(const std::string& text) override { name = text; }
  bool HasStaticBase() const override { return true; }
  std::string GetCalibrationFilePath() const override { return calibrationPath; }
  void SetCalibrationFilePath(const std::string& path) override { calibrationPath = path; }
  bool IsCalibrated() const override { return calibrated; }
  void SetCalibrated(bool on) override { calibrated = on; }
  void BuildModel(CProcessingLog&) override { ++builds; }
  void UpdateSegmentsAfterRead() override { ++segmentUpdates; }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ArchiveWriteStringRecord(ar, name, kTestTag);
    } else {
      ArchiveReadStringRecord(kw::kCurrentFileVersion, ar, kTestTag, name);
    }
  }
  // Passes on the record call's own result, so the caller learns how the single name record went.
  bool SerializeRaw(CRawStream& stream) override {
    if (stream.IsStoring()) return stream.WriteStringRecord(kTestTag, name);
    return stream.ReadStringRecord(kw::kCurrentFileVersion, kTestTag, name);
  }
  std::string name;
  std::string calibrationPath;
  bool calibrated = false;
  int builds = 0;
  int segmentUpdates = 0;
};

// Derives from the model class as the hybrid variants do.
class TestQuorvinModel : public TestModel {
 public:
  // Its own runtime class is all it adds; the name record and the counters come from TestModel.
  KW_DECLARE_DYNCREATE(TestQuorvinModel);
};

class TestReportItem : public KWObject, public IWorkspaceReportItem {
 public:
  KW_DECLARE_DYNCREATE(TestReportItem);
  // Forwards to the template routine, so storing the item and storing its template give the same
  // single text record.
  void Serialize(CArchive& ar) override { SerializeTemplate(ar); }
  bool SerializeRaw(CRawStream& stream) override {
    SerializeTemplateRaw(stream);
    return true;
  }
  void SerializeTemplate(CArchive& ar) override {
    if (ar.IsStoring()) {
      ArchiveWriteStringRecord(ar, text, kTestTag);
    } else {
      ArchiveReadStringRecord(kw::kCurrentFileVersion, ar, kTestTag, text);
    }
  }
  void SerializeTemplateRaw(CRawStream& stream) override {
    if (stream.IsStoring()) {
      stream.WriteStringRecord(kTestTag, text);
    } else {
      stream.ReadStringRecord(kw::kCurrentFileVersion, kTestTag, text);
    }
  }
  void RefreshData() override { ++refreshes; }
  std::string text;
  int refreshes = 0;
};

// A workspace item of a class the object block does not know.
class TestUnlistedItem : public KWObject {
 public:
  // Adds no record code of its own, and TestItemClasses installs no code for it.
  KW_DECLARE_DYNCREATE(TestUnlistedItem);
};

// Installs the test classes under their codes for the life of the object.
struct TestItemClasses {
  TestItemClasses() {
    using namespace kw::workspace;
    SetItemClass(kC3DFile, RUNTIME_CLASS(TestMotionFile));
    SetItemClass(kLinkModelHybrid, RUNTIME_CLASS(TestModel));
    SetItemClass(kLinkModelQuorvin, RUNTIME_CLASS(TestQuorvinModel));
    SetItemClass(kTextItem, RUNTIME_CLASS(TestReportItem));
  }
  ~TestItemClasses() {
    using namespace kw::workspace;
    // Clears the same four codes the constructor sets, so a code added there belongs in this list
    // too. They go to null, not back to an earlier class: if two of these objects overlap, the
    // first to end clears the codes for both.
    for (int32_t code : {kC3DFile, kLinkModelHybrid, kLinkModelQuorvin, kTextItem}) SetItemClass(code, nullptr);
  }
};
