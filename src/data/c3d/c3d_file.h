// C3DFile: the motion file read from (and written to) a C3D file. It keeps the file's 512-byte
// header and raw parameter section in the file's own processor format, interprets the parameter
// groups into the motion-file model, turns the data section into signals and writes it all back.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/text_set.h"
#include "data/c3d/c3d_export_options.h"
#include "data/c3d/c3d_frame_count.h"
#include "data/c3d/c3d_layout.h"
#include "data/c3d/c3d_manufacturer.h"
#include "data/c3d/c3d_parameters.h"
#include "data/motionfile/motion_file.h"

class CDataTable;
class CRow;

// The header words the reader keeps (Part of the raw header, parsed).
struct C3DHeaderCopy {
  int firstParameterBlock = 0;
  int points = 0;
  int analogPerFrame = 0;
  int analogChannels = 0;
  int firstFrame = 0;
  int lastFrame = 0;
  int maxGap = 0;
  float scale = 0.0f;
  int dataStart = 0;
  int samplesPerFrame = 0;
  float rate = 0.0f;
  int eventCount = 0;
};

// What the next save does (set by callers and the export options).
struct C3DSaveSettings {
  std::string savePath;
  std::string firstFrameText = "1";
  std::string lastFrameText = "EOF";
  bool writeProcessed = false;
  bool floatFormat = false;
  bool keepEmptyPoints = true;
  bool landmarksAsPoints = false;
  std::vector<std::string> landmarkPoints;
  std::vector<std::string> temporaryPoints;
  std::vector<std::string> outputPoints;
  bool sixteenBlocks = false;
  bool omitHeaderEvents = true;
  bool fourCharacterLabels = false;
  // Header event definitions: label, TAB, frame (TAB, time ...).
  std::vector<std::string> headerEventDefinitions;
};

// The EVENT group's companions of one event (kept when the file has all five of them).
struct EventDetail {
  std::string label;
  std::string context;
  std::string description;
  std::string subject;
  int32_t iconId = 0;
  int32_t genericFlag = '0';
};

class C3DFile : public ZIdCapDataFile, public C3DParameterStore {
 public:
  KW_DECLARE_DYNCREATE(C3DFile);

  C3DFile();
  explicit C3DFile(CDataTable* table);
  // Reads the file at path; the identity is name, or path when name is empty.
  C3DFile(const std::string& path, CDataTable* table, const std::string& name = "", int analogRepairMode = 0);
  // Reads a C3D file held in memory (the bytes are not kept after the constructor); the identity
  // is name. Every bound applies as for a file of that size.
  C3DFile(std::span<const uint8_t> bytes, CDataTable* table, const std::string& name, int analogRepairMode = 0);
  ~C3DFile() override;

  // The empty-file constructor used by importers: a valid empty float Intel trial.
  static std::unique_ptr<C3DFile> CreateEmpty(const std::string& path, CDataTable* table,
                                              int parameterBlocks);

  bool IsC3DFile() const override { return true; }
  // Workspace storage: the full walk, or the reference walk for workspace-library files.
  void Serialize(CArchive& ar) override;
  bool SerializeRaw(CRawStream& stream) override;
  bool m_ReferenceFlag = false;
  std::string m_LibrarySource;
  int32_t m_WorkspacePosition = 0;
  std::array<int32_t, 3> m_Reserved{};
  // Reserved value 1 (archive flavour) marks the trial that was the workspace's active file when
  // the workspace was saved; 0 for every other trial.
  void SetSavedActive(bool active) { m_Reserved[0] = active ? 1 : 0; }
  bool SavedActive() const { return m_Reserved[0] == 1; }
  bool AddTag(const std::string& tag) override;
  bool RemoveTag(const std::string& tag) override;

  // --- Reading steps ---
  int ReadHeader();
  void InterpretHeader(bool makeEventSignals);
  int ReadParameterSection(int& dataStart);
  void ChangePointRate(float newRate);

  // --- Statuses ---
  int32_t m_OpenStatus = 0;
  int16_t m_HeaderStatus = 0;
  int32_t m_ParameterStatus = 0;
  bool HasHeader() const { return !m_Header.empty(); }
  // The first problem found in the file, as logged ("Error! ..."); empty when none.
  const std::string& GetReadError() const { return m_ReadError; }
  // The same problem alone ("the file is empty"), for a message that names the file itself.
  const std::string& GetReadReason() const { return m_ReadReason; }
  // The file, its header and its parameters were read, and no read error is kept.
  bool ReadSucceeded() const {
    return m_OpenStatus == 0 && m_HeaderStatus == 0 && m_ParameterStatus == 0 && m_ReadError.empty();
  }
  // Damage that did not stop the reading, as logged ("Warning! ..."), in the order found.
  const std::vector<std::string>& GetReadWarnings() const { return m_ReadWarnings; }
  // What the reading did that is no damage (a label given twice, numbered), as logged ("Info! C3D
  // file <name>: ..."): said where a log is kept, never in a message box.
  const std::vector<std::string>& GetReadNotes() const { return m_ReadNotes; }
  // True for a trial a KINARM recorded (MANUFACTURER:SOFTWARE_VERSION begins "BKIN Technologies").
  bool IsBkinFile() const { return m_BkinFile; }
  // Where read problems are logged as well (not owned; null: kept in GetReadError and
  // GetReadWarnings only).
  static CProcessingLog* s_pReadLog;

  // --- Header ---
  std::vector<uint8_t>& HeaderBytes() { return m_Header; }
  const C3DHeaderCopy& Header() const { return m_HeaderCopy; }
  int GetOriginalFirstFrame() const { return m_OriginalFirstFrame; }
  float GetTimeOffset() const { return m_TimeOffset; }
  int GetHeaderEventCount() const { return m_HeaderCopy.eventCount; }
  float GetHeaderEventTime(int i) const;
  std::string GetHeaderEventLabel(int i) const;

  // --- Text accessors ---
  std::string GetAnalogDescription(int i) const;
  std::string GetAnalogUnits(int i) const;
  std::string GetRotationLabel(int i) const;
  std::string GetEmgLabel(int i) const;
  std::string GetEmgDescription(int i) const;
  std::string GetEmgUnits(int i) const;
  std::string GetPressureLabel(int i) const;
  float GetEmgRate() const;
  void SetAnalogScaleList(const std::vector<float>& scales) { m_AnalogScales = scales; }
  void SetAnalogOffsetList(const std::vector<int32_t>& offsets) { m_AnalogOffsets = offsets; }

  // --- Manufacturer ---
  void SetCompany(const std::string& t) { m_Company = t; }
  std::string GetCompany() const { return m_Company; }
  void SetSoftware(const std::string& t) { m_Software = t; }
  std::string GetSoftware() const { return m_Software; }
  void SetVersionLabel(const std::string& t) { m_VersionLabel = t; }
  std::string GetVersionLabel() const { return m_VersionLabel; }
  std::vector<std::string> GetManufacturerVersionTexts() const;
  const std::vector<C3DManufacturerRecord>& GetFileRevisions() const { return m_FileRevisions; }

  // Lookup for commands and importers.
  static bool GetParameterValues(C3DFile* file, const std::string& group, const std::string& parameter,
                                 std::vector<float>& floats, std::vector<std::string>& texts, int& rowWidth);

  // --- Interpretation ---
  // Reading (dataStart given), false when the input cannot hold the points (the error reported).
  bool InterpretParameters(int* dataStart);
  // Whether the input can hold one frame of count items of bytesPerFrame each (false with the error
  // reported). Without frames an item is only its name: a count above the rows the group's labels
  // or descriptions hold, or above a quarter of the input's size, is cut to them with a warning.
  bool CountFitsInput(uint16_t& count, uint64_t bytesPerFrame, const char* what, const char* group);
  // The most rows the group's label or description parameters hold (for POINT, their chains).
  uint64_t NamedRows(const char* group);
  // False when reading and the input cannot hold the channels.
  bool ReadAnalogParameters();
  void ReadRotationParameters();
  void ReadEmgParameters();
  void ReadPressureParameters();
  void ReadTargetTable();
  void ReadLabelListParameter(const uint8_t* data, std::vector<std::string>& out);
  // The unit factor of a point label: angle, force, moment, power or length factor by the
  // quantity lists; 1.0 for names that are never converted.
  float GetLabelUnitsFactor(const std::string& label) const;
  // A data section read frame by frame: where it starts in the input and the bytes of a frame.
  struct FrameSection {
    const char* group;  // "POINT" for the point and analog section
    int items;          // its points and channels, rotations, channels or sensors
    uint64_t offset;
    uint64_t perFrame;
  };
  // Every data section read frame by frame, the point and analog section at block dataStart first
  // (none for 0), then ROTATION, EMG and PRESSURE; a section without items or start is none.
  std::vector<FrameSection> FrameSections(int dataStart) const;
  // Limits the frame count to the whole frames every frame section holds, with one warning; false,
  // with the error reported, when a section cannot hold one frame. A file whose point and analog
  // section holds whole frames past its count keeps the count, with a warning.
  bool LimitFramesToFile(int dataStart);
  // The warning for whole frames of the point and analog section past the declared count.
  void ReportFramesPastCount(const std::vector<FrameSection>& sections);
  // Analog samples each frame of the data section holds per channel: at least one while channels
  // are used, whatever the rates gave.
  int AnalogSamplesInData() const;
  // Bytes of one frame of the point and analog data section.
  uint64_t PointAndAnalogBytesPerFrame() const;
  uint8_t* FindParameterByName(const std::string& parameter, const std::string& group) {
    return FindParameter(parameter, group);
  }

  // --- Force platforms (defined with the force-platform parameter code) ---
  void ReadForcePlatformParameters();
  void ReadForceStructureParameters();
  void WriteForceStructureParameters();
  void SetCalMatrixStorage(const std::string& storage);

  // --- Data section ---
  void ReadPointAndAnalogData(int dataStart);
  // The bytes of sample storage that AddFrameSignals and ReadPointAndAnalogData(dataStart) make.
  std::size_t SampleBytesOfData(int dataStart) const;
  // Reads every frame of the group's frame section (FrameSections) into buffer, with the bytes of
  // one of its frames; false when the file has no such section or cannot hold the frames.
  bool ReadSectionFrames(const char* group, std::vector<uint8_t>& buffer, std::size_t& perFrame);
  void ReadRotationData();
  void ReadEmgData();
  void ReadPressureData();

  // --- Editing ---
  void SetPointUsed(int count);
  void SetPointRate(float rate);
  void SetPointScale(float scale);
  void SetDataStart(int block) override;
  void SetPointUnits(const std::string& units);
  void SetFrameRange(int first, int last);
  // A trial read again from a section that states no more frames than a full header word (a
  // workspace holds no other count): the frames its own point and analog rows hold, where they hold
  // more. The record the section has no room for is noted, so a save refuses to write them short.
  // A library entry takes them once it is loaded, its rows read from its workspace for the count.
  void TakeFramesOfRows();
  void SetAnalogUsed(int count);
  void SetAnalogRate(float rate);
  void SetAnalogToPointRatio(int samplesPerFrame);
  void SetAnalogGenScale(float scale);
  void SetAnalogScales(const std::vector<float>& scales);
  void SetAnalogOffsets(const std::vector<int32_t>& offsets);
  void SetEmgOffsets(const std::vector<int32_t>& offsets);
  void SetAnalogFormat(const std::string& format);
  void SetAnalogLabels(const std::vector<std::string>& labels);
  void SetAnalogUnits(const std::vector<std::string>& units);
  void SetCollectionDate(int year, int month, int day);
  void GetCollectionDate(int& year, int& month, int& day);
  void WriteTagsParameter();
  void WriteIntScalarParameter(const std::string& group, const std::string& name,
                               const std::string& description, int16_t value);
  void WriteByteListParameter(const std::vector<uint8_t>& bytes, const std::string& group,
                              const std::string& name, const std::string& description);
  // A text list in parts as WriteTextChain writes it, of its longest text (at least 4); read back,
  // every part, by ReadStringArrayParameter.
  void WriteStringArrayParameter(const std::vector<std::string>& texts, const std::string& group,
                                 const std::string& name, const std::string& description);
  bool ReadStringArrayParameter(std::vector<std::string>& out, const std::string& group,
                                const std::string& name);
  // Runs the record and list writes of one change, all of them or none: when the section has no
  // room for one (or no group id for its group), the section is put back as it was and unwritten
  // says, one after another, what it had no room for; false then.
  bool WriteTogether(const std::function<void()>& writes, std::string& unwritten);
  // A library entry's section, which no command edit may change, and the reason an edit gives.
  bool ParametersReadOnly() const { return IsParameterSectionReadOnly(); }
  static std::string ReadOnlyReason() { return "the C3D parameters of a trial of a workspace library are read-only"; }
  // WriteTogether for a command's edit of the file (refused whole, for ReadOnlyReason, on a
  // read-only section): the writes are also put back when a list a save
  // is refused without (RefusesSave) has no room in the section after them, as a save writes it,
  // though it had before; unwritten then says which. Put back, the header, rates, frame count and
  // item lists are as they were too.
  bool EditTogether(const std::function<void()>& writes, std::string& unwritten);
  // Runs a rewrite of the file's groups from what the workspace holds (its events, its platforms):
  // when the section has no room for a record or list of the rewrite it had room for before (a
  // save would leave it out), or a save would then be refused for a list it had room for before,
  // the section and the file's point and channel lists are put back as they were; unwritten says
  // which; false then.
  bool RewriteTogether(const std::function<void()>& rewrite, std::string& unwritten);
  // What puts the section, header, the file's point and channel lists and its notes of lists
  // without room back as they stand now (for a change of several rewrites put back whole).
  std::function<void()> KeptGroups();
  // Runs renames of the file's points or channels (through the workspace's rows) all or none: when
  // they leave a record or list the section has no room for, undo runs and the section and the
  // labels the file keeps are put back as they were; unwritten says what had no room; false then.
  bool RenameTogether(const std::function<void()>& renames, const std::function<void()>& undo,
                      std::string& unwritten);
  // Runs adds of points or channels to the file (their rows made, and filled, in the workspace)
  // all or none: when a list a save is refused without (RefusesSave) has no room in the section
  // after them, as the adds wrote it or as a save writes it, the rows the adds made are deleted and
  // the section, header and the file's point and channel lists are put back as they were;
  // unwritten says what had no room; false then. A list without room before is not theirs. A rewrite
  // of the groups (UpdateParameterGroups) that goes with the adds runs within them: made after, it
  // takes room the check never saw.
  bool AddItemsTogether(const std::function<void()>& adds, std::string& unwritten);
  int CreateEmptyTarget(bool processed, const std::string& name, const std::string& description);
  struct AnalogChannelRecord {
    std::string label;
    float scale = 1.0f;
    uint16_t offset = 0;
    std::string description;
    std::string units;
  };
  int AddAnalogChannel(const AnalogChannelRecord& record);
  int AddAnalogChannel(const std::string& label, const std::string& description, const std::string& units,
                       float scale);
  void ScaleAnalogFromCounts(float gen, const std::vector<float>& scales,
                             const std::vector<int32_t>& offsets);
  void ScaleAnalogNegated(float gen, const std::vector<float>& scales);
  void ScaleAnalog(float gen, const std::vector<float>& scales);
  // Moves the first count samples of analog rows of this file from one calibration (gain and
  // offset) to another: each sample is taken to the count it is stored as (the word it was read
  // from, while it still reads as that word) and read from that count with the new calibration, so
  // that the file's counts stay as they are. Missing samples stay missing; a row shorter than count
  // is filled with them.
  struct AnalogRecalibration {
    CRow* row = nullptr;
    float oldGain = 1.0f;
    float oldOffset = 0.0f;
    float newGain = 1.0f;
    float newOffset = 0.0f;
  };
  void RecalibrateAnalogSamples(const std::vector<AnalogRecalibration>& rows, std::size_t count);

  // --- Label groups, type groups, list readers ---
  // Lists of more than 255 entries (a C3D dimension is one byte) go on in a chain of parameters
  // NAME, NAME2, NAME3 ... (c3d_text_chains.cpp). The name of part n (from 1) of a chain:
  static std::string ChainPartName(const std::string& name, int part);
  static constexpr int kMostChainParts = 600;  // 65535 entries of 255 bytes need 517
  // The entries of entryBytes each that one part holds: at most 255, and few enough that the
  // record's "next" offset stays within 32767 (readers take the word as signed).
  static std::size_t ChainPartEntries(std::size_t entryBytes);
  // Writes the texts as NAME, NAME2, NAME3 ... (ChainPartEntries a part), each of the width (0:
  // the longest, at most 255), and deletes the parts of an earlier, longer chain. False when the
  // section had no room for a part.
  bool WriteTextChain(const char* name, const char* group, const std::vector<std::string>& texts, int width,
                      const char* description);
  // Deletes the parts of a chain (of texts or numbers) from that part on (1: all of it), up to the
  // first missing one.
  void DeleteChain(const char* name, const char* group, int fromPart = 1);
  void WritePointLabels(const std::vector<std::string>& labels);
  void WritePointLabelGroups(int width, int count, const std::string& block);
  void WritePointDescriptions(const std::vector<std::string>& descriptions);
  void WritePointDescriptionGroups(int width, int count, const std::string& block);
  void CleanPointUnits();
  void ReadTypeGroups(std::vector<std::vector<std::string>>& out);
  void ReadPointNameList(std::vector<std::string>& out, const std::string& name);
  void AddPointTypeNames(const std::string& type, const std::vector<std::string>& names);
  void MarkTypeGroupPoints();
  bool ReadStringListParameter(std::vector<std::string>& out, const std::string& group,
                               const std::string& name);
  bool ReadIntListParameter(std::vector<int16_t>& out, const std::string& group, const std::string& name);
  bool ReadByteListParameter(std::vector<uint8_t>& out, const std::string& group, const std::string& name);
  bool InsertEventTime(std::vector<float>& times, float t) const;
  // The times of EVENT:TIMES (else EVENTS:TIMES) in seconds, one per event of count events:
  // (minutes, seconds) pairs a first dimension apart, or one flat list of 2 * count values; any
  // other one-dimensional list holds seconds; TIMES2, TIMES3 ... continue the list. A time that is
  // not finite stays in its place as NaN.
  bool ReadEventTimes(std::vector<float>& times, std::size_t count);
  // EVENT:TIMES (TIMES2 ... past 255 events) as (0, time) pairs.
  void WriteEventTimes(const std::vector<float>& times);
  std::size_t EventCount();

  // --- Group regeneration ---
  void UpdateParameterGroups();
  // The force groups after an edit of the platforms or structures in memory: the structures
  // written and the platforms read back from the section; every other group stays as it is.
  void UpdateForceGroups();
  void UpdatePointGroup(bool selectByState);
  void UpdateAnalogGroup();
  // Writes ANALOG:RATE when channels are used and the section lacks it.
  void EnsureAnalogRateParameter();
  // Writes the POINT parameters every reader takes the points by (SCALE, RATE, UNITS) where the
  // section lacks them, from the values the points are written with.
  void EnsurePointParameters();
  void UpdateEmgGroup();
  // At most `most` events: the first whole parts of them when the section has no room for all.
  void WriteEventGroup(std::size_t most = 65535);
  // The events the file of the last save holds and the trial's events: fewer when its parameter
  // section (at most 255 blocks) had no room for the rest.
  struct EventsWritten {
    std::size_t held = 0;
    std::size_t total = 0;
  };
  EventsWritten LastSavedEvents() const { return m_SavedEvents; }
  void UpdateHeaderEvents();
  void RenamePointLabel(const std::string& oldLabel, const std::string& newLabel) override;
  void RenameAnalogLabel(const std::string& oldLabel, const std::string& newLabel) override;
  void RenameEventLabel(const std::string& oldLabel, const std::string& newLabel) override;
  // ANALOG:LABELS from the channels' present labels.
  void WriteAnalogLabels();
  // Writes POINT:LABELS (and its further parts) from the point labels, as wide as the widest of
  // them or the record's present width.
  void WritePointLabelRecord();
  void SetPointDescription(const std::string& label, const std::string& description);
  void RemoveAnalogChannel(const std::string& label);
  void SetObjectHeightOnForcePlatforms(int axis, float height);
  void CorrectForcePlatformOrigins();

  // The path the file was read from; empty for one read from bytes or made in memory.
  const std::string& InputPath() const { return m_InputPath; }
  // True for a second trial of the file it was read from, named as a name of that file and a
  // clash suffix (the tree's "walk.c3d Copy"): the file is not its own, so that it never writes
  // back over it.
  bool IsSecondTrialOfInput() const;

  // --- Writing ---
  // Saves write a unique temporary file beside the target and rename it over the target: false,
  // with the target untouched and GetWriteError set, when any step fails. A save over the file's
  // own name or the file it was read from is a write-back (kw::core::ScopedWriteBack).
  bool SaveC3D(const std::string& path);
  bool SaveC3DWithPointOrder(const std::string& path, const std::vector<int>& labelPositions);
  // What SaveC3D would write, into bytes instead of a file.
  bool SaveC3DToBytes(std::string& bytes);
  // "Unable to write <path>: <reason>" for the last save that failed; empty after one that succeeded.
  const std::string& GetWriteError() const { return m_WriteError; }
  // The reason of a save of this file made through a copy of it (the copy's own reason).
  void SetWriteError(const std::string& reason) { m_WriteError = reason; }
  // "Warning! <path>: ..." for what the last save left out of the file (events its parameter
  // section had no room for, parameters a section limited to 16 blocks cut); empty when whole.
  const std::vector<std::string>& GetSaveWarnings() const { return m_SaveWarnings; }
  void SetSaveFirstFrameText(const std::string& t) { m_Save.firstFrameText = t; }
  void SetSaveLastFrameText(const std::string& t) { m_Save.lastFrameText = t; }
  std::string GetSaveFirstFrameText() const { return m_Save.firstFrameText; }
  std::string GetSaveLastFrameText() const { return m_Save.lastFrameText; }
  void BackupHeaderAndParameters();
  void RestoreHeaderAndParameters();
  // Applies export options to the save settings and the output processor for one save.
  void ApplyExportOptions(const C3DExportOptions& options);
  // Deletes the parameter, then writes it as the record says (nothing more for a deletion).
  void ApplyParameterWrite(const C3DParameterWrite& write);
  // The writes, each group's together: warnings gets a line naming a group the section had no room
  // for whole, which stays as the file holds it.
  void ApplyParameterWrites(const std::vector<C3DParameterWrite>& writes, const std::string& path,
                            std::vector<std::string>& warnings);
  // Saves with the options and leaves the file as it was (header, section, processor codes).
  bool ExportC3D(const C3DExportOptions& options, const std::string& path);
  // What ExportC3D would write at path, into bytes instead of a file (for a file written
  // together with others); the save warnings name path.
  bool ExportC3DToBytes(const C3DExportOptions& options, const std::string& path, std::string& bytes);

  C3DSaveSettings m_Save;

  // --- Analog interpretation state ---
  std::string m_AnalogFormat;
  int32_t m_AnalogBits = 12;
  bool m_AnalogRateWarning = false;
  int32_t m_AnalogRepairMode = 0;
  std::string m_EmgFormat;
  float m_EmgGenScale = 1.0f;
  std::string m_CalMatrixStorage = "BYROW";
  int32_t m_PressureValuesPerSample = 1;
  bool m_EventShift = false;
  bool m_BkinFile = false;
  bool m_FramesRenumbered = false;
  bool m_EventTimesMoved = false;  // the event times were moved to the numbering from frame 1
  int32_t m_OriginalFirstFrame = 1;
  // Frames by which the count read may be off: it came from a float past 2^24 frames (the data
  // section bounds it; LimitFramesToFile).
  int64_t m_FrameRoundingSlack = 0;
  float m_TimeOffset = 0.0f;
  std::array<int, 3> m_ManufacturerVersion{};
  // Event details by EVENT_LABEL signal name and event time.
  std::vector<std::pair<std::pair<std::string, float>, EventDetail>> m_EventDetails;
  const EventDetail* FindEventDetail(const std::string& name, float time) const;
  // The events of the EVENT group that no event label of the trial can hold (a name of GLOBAL's
  // labels, a time outside the trial's frames): kept as read, and written back with the trial's own
  // events by WriteEventGroup.
  struct UnheldEvent {
    std::string name;  // the context and the label, as an event label would be named
    float time = 0.0f;
    EventDetail detail;
    // Outside the trial's frames: it goes with the trial's event label of its name (renamed with
    // it, and left out once the trial has no such label).
    bool ofLabel = false;
  };
  std::vector<UnheldEvent> m_UnheldEvents;

  // --- Playback (the animation bar and the 3D view) ---
  // The current frame and the play range; 0 until the animation bar first shows the file (a
  // last frame of 0 means that no play range was set yet).
  int32_t m_CurrentFrame = 0;
  int32_t m_PlayFirstFrame = 0;
  int32_t m_PlayLastFrame = 0;

 protected:
  // A library entry's section is read-only, save while an export or the frame count of its rows
  // writes a copy of it (m_SectionWritable).
  bool IsParameterSectionReadOnly() const override { return m_FromWorkspaceLibrary && !m_SectionWritable; }

 private:
  bool m_SectionWritable = false;
  template <typename R>
  void SerializeFullWalk(R& records);
  template <typename R>
  void SerializeReferenceWalk(R& records);
  void InitialiseMembers();
  // CreateEmpty's steps at a block count; without writeParameters the file has no parameter section.
  static std::unique_ptr<C3DFile> CreateEmpty(const std::string& path, CDataTable* table, int blocks,
                                              bool writeParameters);
  void ReportReadError(const std::string& what);
  // The warning's text ("Warning! C3D file <name>: <what>"), kept and logged once.
  std::string ReportReadWarning(const std::string& what);
  // The note's text ("Info! C3D file <name>: <what>"), kept once.
  std::string ReportReadNote(const std::string& what);
  // The platforms the file's parameters cannot compute, each run of them with its reason, as read
  // warnings; the texts reported.
  std::vector<std::string> ReportPlatformFaults();
  bool OpenInput(const std::string& path);
  void CloseInput();
  void BeginReading(CDataTable* table, const std::string& name, int analogRepairMode);
  void ReadOpenedInput();
  void ReadSections();
  // count bytes of the input at offset: a pointer into a buffer input, else read into scratch
  // (which holds count bytes; bytes past the end are 0).
  const uint8_t* InputRange(uint64_t offset, std::size_t count, uint8_t* scratch);
  // Reads count bytes at offset from the input; bytes past the end of the file are 0. False when
  // nothing of the range lies inside the file.
  bool ReadInput(uint64_t offset, uint8_t* out, std::size_t count);
  bool RereadParameterBlocks(int blocks);
  void AddFrameSignals();
  void MakeHeaderEventSignals();
  void WriteHeaderWord(std::size_t byte, uint16_t value);
  void WriteHeaderFloat(std::size_t byte, float value);
  std::string UniqueSignalName(const std::string& label, int type, const std::string& fallback);
  // The same for a label already cleaned (CleanLabel), with its fallback put in when it is empty.
  std::string UniqueCleanedName(std::string cleaned, int type);
  // The same within the table entry of the file, looked up once by the caller.
  std::string UniqueCleanedName(std::string cleaned, int type, int32_t entry);
  void ReadPointLabelLists();
  // The point slots' and analog channels' labels as the names of their signals: cleaned, and made
  // unique in the file's order (the first of equal labels keeps the name, the next take "_2", "_3"
  // ...). The file's own label records keep their texts.
  void NamePointSlots();
  void NameAnalogChannels();
  void ReadEventGroup();
  // The EVENT lists of the first n events as chains of 255; false when the section had no room.
  bool WriteEventLists(const std::vector<std::string>& labels, const std::vector<float>& times,
                       const std::vector<EventDetail>& details, std::size_t n, int width);
  // The rows of a character parameter (or of its alternative name) without their NUL characters;
  // false, leaving out as it was, when neither is a character parameter.
  bool ReadTextRows(const char* group, const char* name, const char* alternative,
                    std::vector<std::string>& out);
  // A text list kept as the chain NAME, NAME2, NAME3 ... (c3d_text_chains.cpp): the rows of every
  // part in order, the chain ending at the first number without a character parameter; sizes (when
  // given) gets the rows and the widest part's width. False when NAME (or alternative) is none.
  bool ReadTextChain(const char* group, const char* name, const char* alternative, std::vector<std::string>& out,
                     int32_t* sizes);
  // A number list kept as the chain NAME, NAME2, NAME3 ... of at most 255 values each: the values
  // of every part in order (floats, 16-bit integers as signed, bytes), the chain ending at the first
  // number without a numeric parameter. False, leaving out empty, when NAME is none.
  bool ReadNumberChain(const char* group, const char* name, std::vector<float>& out);
  // Writes the values as NAME (the first 255 entries), NAME2, NAME3 ..., floats, 16-bit integers
  // or bytes, and deletes the parts of an earlier, longer chain; an entry of perEntry floats makes
  // each part {perEntry, entries}. False when the section had no room for a part.
  bool WriteFloatChain(const char* name, const char* group, const std::vector<float>& values,
                       const char* description, int perEntry = 1);
  bool WriteIntChain(const char* name, const char* group, const std::vector<int16_t>& values,
                     const char* description);
  bool WriteByteChain(const char* name, const char* group, const std::vector<uint8_t>& values,
                      const char* description);
  void ReadGroupLabels(const char* group, std::vector<std::string>& labels,
                       std::vector<std::string>& descriptions, std::array<int32_t, 3>& sizes);
  CRow* FindOwnSignal(int type, const std::string& name, bool processed);
  // Writing steps.
  bool WriteThroughTemporary(const std::string& path, const std::function<bool(std::ostream&)>& write);
  void WriteHeader(std::ostream& out);
  void WriteParameterSection(std::ostream& out);
  int64_t WriteDataSection(std::ostream& out, int first, int last);
  struct RecordSources;
  void BuildFrameRecord(int frame, std::vector<uint8_t>& record, RecordSources& sources);
  void WriteRotationSection(std::ostream& out, int64_t position, int first, int last);
  void AddLandmarkPoints();
  void RemoveLandmarkPoints();
  // The header's frames and EVENT:TIMES (unless the events are kept in range anew) on the numbering
  // of the file the data came from.
  void RestoreOriginalNumbering(bool eventsKeptInRange);
  // KESTROVA:ORIGINAL_FIRST_FRAME, which the workspace keeps the frame numbering by (the group is
  // made for it when the file had none, and taken out again when a save drops the record).
  void WriteOriginalFirstFrame();
  bool m_KestrovaGroupAdded = false;
  // The group the reading added had the highest id of the section then.
  bool m_KestrovaGroupOnTop = false;
  // The EVENT group of a save of some of the frames: the events outside them are left out, the
  // others are placed as m_SavedEventTimes places them.
  void KeepEventsInRange();
  // Where a save puts an event's time: the seconds of the frame numbering the file is written with
  // (shifted by the original first frame of a save from frame 1), nothing outside the saved frames.
  struct SavedEventTimes {
    float offset = 0.0f;  // a save from frame 1: the original first frame's time
    bool ranged = false;  // a save of some frames: first .. last at rate
    double rate = 1.0;
    int first = 1;
    int last = 0;
    std::optional<float> Place(float t) const;
  };
  SavedEventTimes m_SavedEventTimes;
  // A save of frames first .. last keeps the force every platform gives: a platform's zero range
  // (FORCE_PLATFORM:ZERO, or its ZEROS entry) moves with the frames when the frames saved hold it
  // whole; any other range is written (0, 0), and the zero offsets of that platform's channels go
  // into ANALOG:BASELINES, which a reader subtracts for a platform without a range. What the
  // section held before, put back by RestoreZeroBaselines once the file is written.
  struct ZeroBaselineParameters {
    bool edited = false;
    std::vector<float> zero, zeros, baselines;
    bool hadZero = false, hadZeros = false, hadBaselines = false;
  };
  ZeroBaselineParameters KeepZeroBaselines(int first, int last);
  void RestoreZeroBaselines(const ZeroBaselineParameters& kept);
  // While set, WriteEventGroup writes each event at its place in the save (m_SavedEventTimes), and
  // leaves out those outside the frames saved, every list of the event alike.
  bool m_PlaceSavedEvents = false;
  // The header's events as the save writes them (the in-memory ones are put back after it).
  void PlaceHeaderEvents();
  void LimitParameterBlocks();
  // The warning for what LimitParameterBlocks left out since it was last noted, if anything.
  void NoteLimitCut(const std::string& path);
  static std::string TrimBothCopy(std::string text);

  // The file the point and analog data were read from, as it was then (a save over it makes the
  // file written the source). A save writes a word of it again wherever that word reads as the
  // sample it is written for, so that data nobody edited keep their bits (a float word scaled on
  // reading seldom scales back to the same bits, and the coordinates of a point marked invalid are
  // not in the samples at all); the words are read again only then.
  struct DataSource {
    std::string path;  // empty: none
    uint64_t size = 0;
    int64_t modified = 0;  // the file's time when read, in its clock's ticks
    int kind = 0;
    bool isFloat = false;
    uint64_t offset = 0;  // of the first frame
    std::size_t perFrame = 0;
    int points = 0;
    int channels = 0;
    int spf = 0;
    std::size_t frames = 0;
    std::size_t firstFrame = 0;  // the rows' frame (0-based) the source's first frame holds
    std::unordered_map<const CRow*, int> pointSlots;  // row -> its point slot (0-based)
    std::unordered_map<const CRow*, int> channelOf;   // row -> its analog channel (0-based)
  };
  DataSource m_Source;
  std::string m_InputPath;  // the path read from, empty for bytes
  // The source for the rows: the layout of the data section at offset of the file at path, in the
  // processor kind given.
  void RememberSource(const std::string& path, int kind, uint64_t offset, std::size_t perFrame,
                      const std::vector<CRow*>& points, const std::vector<CRow*>& channels,
                      std::size_t firstFrame = 0);
  // What the last data section written held, for a save over the source: its rows slot by slot and
  // channel by channel, where it began, and the rows' frame its first frame held.
  struct WrittenData {
    std::vector<CRow*> points;
    std::vector<CRow*> channels;
    uint64_t offset = 0;
    std::size_t perFrame = 0;
    std::size_t firstFrame = 0;
  };
  WrittenData m_Written;
  // Opens the source when it is still the file it was, in the kind and format given; false else.
  bool OpenSource(std::ifstream& in, int kind, bool isFloat) const;
  // Frames [first, first + count) of the open source (frames it does not have are left out):
  // the number of frames read into buffer.
  std::size_t ReadSourceFrames(std::ifstream& in, std::size_t first, std::size_t count,
                               std::vector<uint8_t>& buffer) const;

  std::vector<uint8_t> m_Header;
  C3DHeaderCopy m_HeaderCopy;
  std::array<float, c3d::kMaxHeaderEvents> m_HeaderEventTimes{};
  std::array<uint8_t, c3d::kMaxHeaderEvents> m_HeaderEventFlags{};
  std::array<char, 4 * c3d::kMaxHeaderEvents> m_HeaderEventLabels{};
  std::string m_Company;
  std::string m_Software;
  std::string m_VersionLabel;
  std::vector<C3DManufacturerRecord> m_FileRevisions;
  std::vector<uint8_t> m_HeaderBackup;
  std::vector<uint8_t> m_ParameterBackup;
  int m_ParameterBackupBlocks = 0;
  bool m_HasBackup = false;
  std::unordered_map<std::string, int> m_NextSuffix;  // UniqueSignalName
  kw::core::TextSet m_PendingNames;                   // names given to rows not yet in the table
  std::string m_ReadError;
  std::string m_ReadReason;
  std::string m_WriteError;
  EventsWritten m_EventLists;  // by the last WriteEventGroup
  EventsWritten m_SavedEvents;
  std::vector<std::string> m_LimitCut;  // "GROUP:NAME" of what LimitParameterBlocks left out
  // Each list (the point labels and descriptions, every chain, a single record) that the section
  // (at most 255 blocks) had no room for whole when last written: "GROUP:NAME", its entries, those
  // a reader finds written (the whole parts before the first missing one), whether the old list
  // it would have replaced stayed as it was, whether it is a single record, and whether it went
  // unwritten for want of a free group id rather than of room.
  // The old list a chain without room would have replaced: kept whole, or gone (stale) because
  // its entries no longer stand one for one for the group's items (OldListStands), with its entries.
  struct OldList {
    bool kept = false;
    bool stale = false;
    std::size_t entries = 0;
  };
  struct RoomlessList {
    std::string list;
    std::size_t entries = 0;
    std::size_t held = 0;
    bool kept = false;
    bool single = false;
    bool noGroupId = false;
    OldList old;
    // Every entry the section does not hold is the one a reader takes for an entry it does not
    // find (and no old list stands in for them): left out, the list reads the same.
    bool readsSameUnheld = false;
    // A record a reader needs to read back what the trial holds (its frame count, counts, rates,
    // scales): what a reader of the section would find instead, when it would (empty: it reads the
    // same without it). Set by each save (MarkReadBackLosses).
    std::string lost{};
    // The write failed because the section is a library entry's, which is read-only, not for room.
    bool readOnly = false;
  };
  std::vector<RoomlessList> m_RoomlessLists;
  void NoteListRoom(const std::string& list, std::size_t entries, bool written, std::size_t held = 0) {
    NoteListRoom(list, entries, written, held, OldList());
  }
  void NoteListRoom(const std::string& list, std::size_t entries, bool written, std::size_t held, const OldList& old,
                    bool readsSameUnheld = false);
  void NoteRoom(RoomlessList note, bool written);
  // A record written alone is noted as its own list; the parts of a chain (while m_ChainWrites is
  // above zero) are noted by the chain, as the list they make.
  void NoteRecordRoom(std::string_view group, std::string_view parameter, std::size_t entries, RecordWrite outcome,
                      bool oldKept) override;
  // Runs write (the parts of a chain of entries entries in turn, false when the section had no room
  // for one); when it fails where the chain's first part stood before, the section is put back as
  // it was, so the old chain stays whole (kept), if the old chain still stands for the group's
  // items; else the old chain goes (stale) and what write held of the new one stays.
  bool WriteChainKeepingOld(const char* name, const char* group, std::size_t entries, bool texts,
                            const std::function<bool()>& write, OldList& old);
  // Whether an old list of oldEntries may stand in for a new one of entries: a list whose entries
  // stand one for one for the group's points, channels, events or subjects only when it has as
  // many and those items have not moved; any other list always.
  bool OldListStands(std::string_view name, std::string_view group, std::size_t oldEntries, std::size_t entries) const;
  // The entries of a chain as the section holds it (texts: the rows of its character parts).
  std::size_t ChainEntries(const char* name, const char* group, bool texts);
  // The points a save writes do not stand in the slots the section's point lists give them.
  bool m_PointsMoved = false;
  int m_ChainWrites = 0;
  // The reason a save is refused for labels, scales, offsets or baselines the section has no room
  // for (empty: none), and a warning for each other list it holds only in part.
  std::string RoomlessLabels(const std::string& path);
  // The frame count records of the section (POINT:FRAMES, LONG_FRAMES, the TRIAL fields) beside a
  // header of headerCount frames whose last frame word is full or not: what a reader resolves.
  c3d::FrameCountSources FrameCountRecords(int64_t headerCount, bool headerFull);
  // A record of the frame count (POINT:FRAMES, LONG_FRAMES, the TRIAL fields) went unwritten for
  // want of room: the section no longer states the frames the trial holds.
  bool FrameCountWithoutRoom() const;
  // Gives each record without room that a reader needs (ReadBackLoss) its loss, from the section
  // and header a save writes.
  void MarkReadBackLosses();
  // What a reader of the section as it stands finds in place of what the trial holds, for want of
  // the record of the note (empty: nothing a reader needs, or it reads the same).
  std::string ReadBackLoss(const RoomlessList& note);
  // Why a record or list went unwritten: no room in the section, or no free group id.
  static std::string RoomlessReason(const RoomlessList& note);
  // Whether a save is refused for a list the section has no room for (labels, scales, offsets,
  // baselines, unless what it does not hold reads the same without it), not written in part with a
  // warning.
  static bool RefusesSave(const RoomlessList& note);
  // The file's points and channels as the save's point and analog groups are built from them.
  struct ItemLists {
    std::vector<uint8_t> header;
    C3DHeaderCopy headerCopy;
    uint16_t pointsUsed = 0;
    float pointScale = 0.0f;
    std::vector<std::string> pointLabels, pointDescriptions, outputPoints;
    std::vector<int32_t> pointDisplayModes;
    int32_t pointLabelLength = 0;
    uint16_t analogUsed = 0, samplesPerFrame = 0;
    float analogRate = 0.0f, analogGenScale = 0.0f;
    std::vector<std::string> analogLabels, analogDescriptions, analogUnits;
    std::array<int32_t, 6> analogLabelSizes{};
    std::vector<float> analogScales, analogBaselines;
    std::vector<int32_t> analogOffsets;
    float pointRate = 0.0f;
    int32_t frameCount = 0;
  };
  ItemLists ItemListsNow() const;
  void RestoreItemLists(const ItemLists& lists);
  // The section, the item lists and the notes of lists without room, as a step that may be put
  // back whole found them.
  struct EditState {
    SectionState section;
    ItemLists lists;
    std::vector<RoomlessList> notes;
  };
  EditState EditStateNow() const { return {SectionNow(), ItemListsNow(), m_RoomlessLists}; }
  void RestoreEditState(EditState state);
  // The names of the lists an export of the file as it stands would have no room for.
  std::vector<std::string> RoomlessListNames();
  // The lists an export of the file as it stands would have no room for, the file left as it is.
  std::vector<RoomlessList> ListsWithoutRoom();
  // The lists a save of the file would be refused without (RefusesSave) that have no room now and
  // are none of before (lists of a ListsWithoutRoom run earlier), each once.
  std::vector<RoomlessList> NewSaveRefusals(const std::vector<std::string>& before);
  // Set while ListsWithoutRoom runs: a save notes there the lists it has no room for and writes nothing.
  std::vector<RoomlessList>* m_RoomProbe = nullptr;
  // The records and lists a WriteTogether has had no room for (null outside one).
  std::vector<RoomlessList>* m_FailedWrites = nullptr;
  std::vector<std::string> m_SaveWarnings;
  std::string* m_SaveBytes = nullptr;  // SaveC3DToBytes
  std::vector<std::string> m_ReadWarnings;
  std::vector<std::string> m_ReadNotes;
  int m_InputFd = -1;                      // a file being read
  bool m_InputCut = false;                 // it gave fewer bytes than it held when opened
  std::span<const uint8_t> m_InputBytes;   // or the bytes being read
  uint64_t m_InputSize = 0;
  bool m_CheckingInput = false;  // interpreting the parameters of a file being read
  // The data start block the header of the file being read names; the interpretation may grow the
  // parameter section and so move the data start of the next save, not where the data are.
  int m_InputDataStart = 0;
};

namespace c3d {
// About how many bytes of sample arrays reading a C3D file fills (its points of five components,
// its analog channels and the frame rows), from its header block, the processor byte of its
// parameter section (83 + kind) and its size: a hint for placing the arrays of many files
// together (kw::data::PrepareSampleArrays). The frames are those the header names, no more than
// the file's size holds; 0 for bytes that are not a C3D header.
std::size_t EstimatedSampleBytes(std::span<const uint8_t> headerBlock, int processorByte, uint64_t fileSize);
// The same for the file at path (two small reads); 0 for a file that cannot be read as one.
std::size_t EstimatedSampleBytesOfFile(const std::string& path);
}  // namespace c3d
