// The raw parameter section of a C3D file and the primitives that find, delete and write parameters
// in its bytes, plus a parsed read-only copy of a section for listing. Every walk is bounded by the
// section: a record whose fields or data leave the section is never returned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/c3d/c3d_layout.h"

// The type and dimensions of the parameter found last by FindParameter.
struct C3DLastFoundParameter {
  int type = 0;
  int storedDimensionCount = 0;
  int dimensionCount = 2;       // the stored count, at least 2
  std::vector<int> dimensions;  // at least two entries; 1 beyond the stored count
  std::size_t valueCount = 0;   // product of the stored dimensions (1 for a scalar)
};

// The rows of a character parameter at data (as found last): first-dimension characters each, as
// many whole rows as its values hold. Empty for any other type.
std::vector<std::string> CharParameterRows(const uint8_t* data, const C3DLastFoundParameter& found);

class C3DParameterStore {
 public:
  C3DParameterStore() = default;
  virtual ~C3DParameterStore() = default;
  C3DParameterStore(const C3DParameterStore&) = default;
  C3DParameterStore& operator=(const C3DParameterStore&) = default;

  static constexpr int kMaxBlocks = 255;
  static constexpr int kGrowAttempts = 1000;

  // --- The section ---
  bool HasParameterSection() const { return !m_ParameterSection.empty(); }
  std::vector<uint8_t>& ParameterBytes() { return m_ParameterSection; }
  const std::vector<uint8_t>& ParameterBytes() const { return m_ParameterSection; }
  int GetParameterBlockCount() const { return m_ParameterBlocks; }
  // Replaces the section by the given bytes (a whole number of blocks; the count comes from the size).
  void SetParameterSection(std::vector<uint8_t> bytes);
  // A zero-filled section of the given blocks with bytes 1, 0x50, blocks, 83 + kind.
  void CreateParameterSection(int blocks, int kind);
  void ClearParameterSection();

  int GetInputProcessor() const { return m_InputProcessor; }
  int GetOutputProcessor() const { return m_OutputProcessor; }
  void SetProcessors(int input, int output) {
    m_InputProcessor = input;
    m_OutputProcessor = output;
  }

  // --- Number access at an address inside the section, header or data ---
  float ReadFloat(const uint8_t* p) const { return c3d::ReadFloatAs(m_InputProcessor, p); }
  void WriteFloat(uint8_t* p, float value) const { c3d::WriteFloatAs(m_OutputProcessor, p, value); }
  uint16_t ReadWord(const uint8_t* p) const { return c3d::ReadWordAs(m_InputProcessor, p); }
  void WriteWord(uint8_t* p, uint16_t value) const { c3d::WriteWordAs(m_OutputProcessor, p, value); }

  // --- Primitives ---
  // Data address of the parameter, or null; sets the last-found parameter.
  uint8_t* FindParameter(std::string_view parameter, std::string_view group);
  // Address of the record's name-length byte, or null.
  uint8_t* FindParameterRecord(std::string_view parameter, std::string_view group);
  const C3DLastFoundParameter& LastFound() const { return m_LastFound; }
  // 1..127, or 0 when absent or the name is empty.
  int FindGroupId(std::string_view group) const;
  int CreateGroup(std::string_view group, const char* description);
  // Address of the zero name length ending the records, or null with the blocks needed (0: the
  // walk stopped for another reason).
  uint8_t* FindEndOfRecords(int& blocksNeeded);
  // False when the section would exceed 255 blocks.
  bool GrowParameterSection(int blocks);
  bool DeleteParameter(std::string_view parameter, std::string_view group);
  // Deletes every record of each name in the group; returns how many went.
  int DeleteParameters(std::span<const std::string> parameters, std::string_view group);
  // Deletes the group's record when no parameter belongs to it; true when it went.
  bool DeleteEmptyGroup(std::string_view group);
  // After the group of id `freed` went: every group above it (and its parameters) moves one id
  // down, so that the ids run on without the gap (readers may take a missing id for a group).
  void CloseGroupGap(int freed);
  // Gives back the blocks past the records' end, down to minimum blocks at the least.
  void FitParameterBlocks(int minimum);
  // The section as it stands, to be put back whole when a change of several steps cannot be made
  // (a list in parts the section has no room for leaves the old list as it was).
  struct SectionState {
    std::vector<uint8_t> bytes;
    int blocks = 0;
    int dataStart = 0;
  };
  SectionState SectionNow() const { return {m_ParameterSection, m_ParameterBlocks, m_SectionDataStart}; }
  void RestoreSection(SectionState state);

  uint8_t* WriteCharParameter(std::string_view parameter, std::string_view group,
                              std::span<const int> dimensions, const char* bytes, const char* description,
                              bool byteFlag);
  uint8_t* WriteIntParameter(std::string_view parameter, std::string_view group,
                             std::span<const int> dimensions, const int16_t* values, const char* description);
  uint8_t* WriteIntListParameter(std::string_view parameter, std::string_view group, int count,
                                 const int16_t* values, const char* description);
  uint8_t* WriteFloatParameter(std::string_view parameter, std::string_view group,
                               std::span<const int> dimensions, const float* values, const char* description);

  // Convenience writers built on the primitives.
  uint8_t* WriteIntScalar(std::string_view parameter, std::string_view group, int16_t value,
                          const char* description);
  uint8_t* WriteFloatScalar(std::string_view parameter, std::string_view group, float value,
                            const char* description);
  // A {length} character parameter holding the text (an empty text is stored as one blank; past
  // 255 bytes it is cut as FittedText cuts).
  uint8_t* WriteTextParameter(std::string_view parameter, std::string_view group, const std::string& text,
                              const char* description);
  // A text cut to fit a record: what it was ("a text of POINT:LABELS", "the description of
  // ANALOG:SCALE"), the text and the bytes kept of it.
  struct TextCut {
    std::string what;
    std::string text;
    std::size_t kept = 0;
  };
  // The text in a record of width bytes, blank-padded, or cut where a UTF-8 letter begins. A text
  // past the 255 bytes a record can hold is noted in TextCuts() as what it is.
  std::string FittedText(std::string_view text, std::size_t width, const std::string& what);
  // The texts cut to fit since the notes were last cleared.
  std::vector<TextCut>& TextCuts() { return m_TextCuts; }
  // A {width, count} character parameter; each text blank-padded or cut to width (width 0: the
  // longest). More than 255 texts are refused (null), never written as fewer.
  uint8_t* WriteTextListParameter(std::string_view parameter, std::string_view group,
                                  const std::vector<std::string>& texts, int width, const char* description);

  // Bounded typed readers of a parameter's values (they use FindParameter). Integer, byte and float
  // parameters convert to the asked type (a byte is 0 to 255, a word signed); false when the
  // parameter is absent or of another kind.
  bool GetParameterInts(std::string_view parameter, std::string_view group, std::vector<int>& out);
  bool GetParameterFloats(std::string_view parameter, std::string_view group, std::vector<float>& out);
  // Character parameters: texts of first-dimension length, trailing blanks and NULs removed
  // (leading blanks kept).
  bool GetParameterStrings(std::string_view parameter, std::string_view group, std::vector<std::string>& out);
  bool GetParameterString(std::string_view parameter, std::string_view group, std::string& out);
  bool GetParameterInt(std::string_view parameter, std::string_view group, int& out);
  bool GetParameterFloat(std::string_view parameter, std::string_view group, float& out);

  // Lookup for commands and importers (floats from 16-bit and float values, trimmed texts).
  bool GetParameterValues(std::string_view group, std::string_view parameter, std::vector<float>& floats,
                          std::vector<std::string>& texts, int& rowWidth) const;

  // Repairs a section just read. reread(blocks) replaces the section by that many blocks read
  // again from the file and returns false when the file cannot give them. Where a record's "next"
  // offset cannot be right and a record follows it by its own sizes, the walk goes on there; the
  // answer says, one line each, where the chain broke and what was kept.
  std::vector<std::string> RepairParameterSection(int dataStartBlock, int firstParameterBlock,
                              const std::function<bool(int)>& reread);

 protected:
  // A library file's section is read-only.
  virtual bool IsParameterSectionReadOnly() const { return false; }
  // Called when a write grew the section; the file moves its data start there.
  virtual void SetDataStart(int block);
  // How a record's write ended: written, or not for want of room in the section, or for want of
  // a free group id for its new group. A record it would have replaced stays as it was (oldKept).
  enum class RecordWrite { kWritten, kNoRoom, kNoGroupId };
  // Told of each record written or not, with its entries: the last dimension of a list, else one.
  virtual void NoteRecordRoom(std::string_view /*group*/, std::string_view /*parameter*/, std::size_t /*entries*/,
                              RecordWrite /*outcome*/, bool /*oldKept*/) {}

  std::vector<uint8_t> m_ParameterSection;
  int m_ParameterBlocks = 0;
  int m_InputProcessor = c3d::kIntel;
  int m_OutputProcessor = c3d::kIntel;
  int m_SectionDataStart = 0;
  C3DLastFoundParameter m_LastFound;
  std::vector<TextCut> m_TextCuts;

 private:
  std::span<const uint8_t> Bytes() const { return m_ParameterSection; }
  // The records one walk of the section finds, in order, with their names. It describes the bytes
  // it keeps a copy of and is made again once the section differs from them, so that a write of any
  // kind (a primitive, a held pointer, ParameterBytes()) drops it.
  struct RecordIndex {
    // Each record's id and key, kept apart for the lookups to scan. The key of a group or parameter
    // is a hash of its name trimmed and in lower case.
    struct Tag {
      int32_t id = 0;
      uint32_t key = 0;
    };
    std::vector<uint8_t> bytes;  // the section up to the end of what the walk read
    std::size_t size = 0;        // the section's size when indexed
    int kind = 0;
    bool made = false;
    std::vector<c3d::RecordView> entries;
    std::vector<Tag> tags;
  };
  const RecordIndex& Records() const;
  bool IndexIsCurrent() const;
  // After a change at or past a record boundary the walk reaches (the index was current before
  // it): keeps the records before it and walks again from there.
  void ReindexFrom(std::size_t position) const;
  // After the record at position, `removed` bytes long, was cut out and the used bytes up to
  // usedEnd moved up over it (the index was current before): the records that follow keep their
  // reading, moved, and only the end of the walk is read again.
  void ReindexAfterRemoval(std::size_t position, std::size_t removed, std::size_t usedEnd) const;
  // Walks from position (a record boundary the kept entries end at) and copies the bytes read
  // from copyFrom on.
  void WalkFrom(std::size_t position, std::size_t copyFrom) const;
  mutable RecordIndex m_Index;
  bool FindRecord(std::string_view parameter, std::string_view group, c3d::RecordView& out) const;
  // Removes a record FindRecord has just found (the index is current).
  bool DeleteRecord(const c3d::RecordView& r);
  // While set, the section changes only through the store's own call in progress, which keeps the
  // index current: lookups skip comparing the copy (see TrustedIndex).
  mutable bool m_TrustIndex = false;
  class TrustedIndex;
  // The lowest group id no record holds, or 0 when every one is taken.
  int FreeGroupId() const;
  uint8_t* FindEndGrowing(bool& grew);
  uint8_t* EnsureRoom(uint8_t* end, std::size_t bytes, bool& grew);
  uint8_t* WriteRecord(std::string_view parameter, std::string_view group, int type,
                       std::span<const int> dimensions, const void* values, const char* description);
};

// Parsed, read-only copy of a parameter section.
struct C3DGroupRecord {
  int id = 0;
  std::string name;
  std::string description;
  bool locked = false;
};

struct C3DParameterRecord {
  bool locked = false;
  int groupId = 0;
  std::string name;
  std::string description;
  int type = 0;
  int valueCount = 0;
  std::vector<int> dimensions;
  std::vector<int16_t> shortValues;
  std::vector<uint8_t> byteValues;
  std::vector<char> charValues;
  std::vector<float> floatValues;
  int offsetPosition = 0;
};

class C3DParameterSection {
 public:
  void Parse(std::span<const uint8_t> section);
  void Clear();
  int FindGroupId(const std::string& name) const;
  bool FindGroup(const std::string& name, C3DGroupRecord& out) const;
  bool FindParameter(const std::string& group, const std::string& parameter, C3DParameterRecord& out) const;

  std::vector<C3DGroupRecord> m_Groups;
  std::vector<C3DParameterRecord> m_Parameters;
};
