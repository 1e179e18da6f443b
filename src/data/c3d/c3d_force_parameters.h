// The FORCE_PLATFORM and FORCE_STRUCTURE parameter groups of a C3D file and the force items
// they fill: the readers, one writer per FORCE_PLATFORM parameter, the whole-group rebuild
// and the FORCE_STRUCTURE writer. They work on a small parameter-store interface so that
// the C3D file (or a test) supplies the storage.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "force/force_items.h"

class C3DParameterStore;

// C3D parameter kinds.
enum class C3DForceParameterKind : int32_t { Char = -1, Byte = 1, Int16 = 2, Float = 4 };

// One parameter's dimensions (first varying fastest) and values. Numeric kinds fill values;
// characters fill text.
struct ForceParameterData {
  C3DForceParameterKind kind = C3DForceParameterKind::Int16;
  std::vector<int32_t> dims;
  std::vector<float> values;
  std::string text;
};

class IC3DForceParameterStore {
 public:
  virtual ~IC3DForceParameterStore() = default;
  // False when the parameter is absent.
  virtual bool Read(const std::string& group, const std::string& name, ForceParameterData& out) = 0;
  virtual void Delete(const std::string& group, const std::string& name) = 0;
  // Writes the parameter: a record of the same kind and dimensions takes the values in place and
  // keeps its description; otherwise any record of that name goes and the new one is written.
  virtual void Write(const std::string& group, const std::string& name, const ForceParameterData& data,
                     const std::string& description) = 0;
};

// The force parameters of a C3D parameter section.
class C3DForceParameterAccess : public IC3DForceParameterStore {
 public:
  explicit C3DForceParameterAccess(C3DParameterStore& store) : store_(store) {}
  bool Read(const std::string& group, const std::string& name, ForceParameterData& out) override;
  void Delete(const std::string& group, const std::string& name) override;
  void Write(const std::string& group, const std::string& name, const ForceParameterData& data,
             const std::string& description) override;

 private:
  C3DParameterStore& store_;
};

// What the force parameters need of the file besides its store.
struct C3DForceFileContext {
  float lengthFactor = 0.001f;  // metres per POINT unit
  std::string manufacturerCompany;
  std::string manufacturerSoftware;
  std::string storageText = "BYROW";  // the file's calibration-matrix storage text
};

// Readers.
void ReadForcePlatformParameters(IC3DForceParameterStore& store, CForceItems& items,
                                 C3DForceFileContext& file);
void ReadForceStructureParameters(IC3DForceParameterStore& store, CForceStructureItems& structures,
                                  const C3DForceFileContext& file);

// FORCE_PLATFORM:ZERO and ZEROS hold frame numbers: as 16-bit words where every one fits, else as
// floats (whole numbers exact to 2^24), so that a reader reads back the range written.
// The float form writes back what a file held as it held it (a value no frame number is, as a float).
C3DForceParameterKind ZeroFramesKind(const std::vector<int>& frames);
C3DForceParameterKind ZeroFramesKind(const std::vector<float>& frames);
void WriteZeroFrames(C3DParameterStore& store, const char* name, const std::vector<int>& dims,
                     const std::vector<int>& frames);
void WriteZeroFrames(C3DParameterStore& store, const char* name, const std::vector<int>& dims,
                     const std::vector<float>& frames);
// The frames of the file's ZERO or ZEROS as the platforms read them (words by the pair rule of
// c3d_layout.h); false without the parameter.
bool ReadZeroFrames(C3DParameterStore& store, const char* name, std::vector<float>& frames);
// What the file's ZERO or ZEROS gives that no frame number is (NaN, a fraction, past 32 bits), as
// the warning says it; empty when every value is one.
std::string ZeroFramesFault(IC3DForceParameterStore& store, const char* name);

// Writers of FORCE_PLATFORM (each deletes the parameter first).
void SetForcePlatformUsed(IC3DForceParameterStore& store, CForceItems& items, int count);
void SetForcePlatformTypes(IC3DForceParameterStore& store, CForceItems& items, const std::vector<int>& types);
void SetForcePlatformZero(IC3DForceParameterStore& store, CForceItems& items, const std::vector<int>& range);
void SetForcePlatformZeros(IC3DForceParameterStore& store, CForceItems& items,
                           const std::vector<int>& ranges);
void SetForcePlatformChannels(IC3DForceParameterStore& store, CForceItems& items,
                              const std::vector<int>& channels);
void SetForcePlatformOrigins(IC3DForceParameterStore& store, const CForceItems& items,
                             const std::vector<float>& origins);
// Origins (file units, three a platform) as the program reads them, turned back to the sign each
// platform's file stores (originStoredUp: c up for types 2 and 4 with a and b, for types 3 and 7
// alone), so that the reader gives them back as they are.
std::vector<float> OriginsAsStored(const CForceItems& items, std::vector<float> origins);
void SetForcePlatformCorners(IC3DForceParameterStore& store, const CForceItems& items,
                             const std::vector<float>& corners);
void WriteForcePlatformCornersFromItems(IC3DForceParameterStore& store, const CForceItems& items,
                                        const C3DForceFileContext& file);
void SetForcePlatformCalMatrices(IC3DForceParameterStore& store, const CForceItems& items,
                                 const std::vector<float>& values);
void SetCalMatrixStorage(IC3DForceParameterStore& store, C3DForceFileContext& file, const std::string& text);
void SetForcePlatformCopPolynomials(IC3DForceParameterStore& store, CForceItems& items,
                                    const std::vector<float>& values);
void SetForcePlatformCopTranslations(IC3DForceParameterStore& store, CForceItems& items,
                                     const std::vector<float>& values);
void SetForcePlatformCopRotations(IC3DForceParameterStore& store, CForceItems& items,
                                  const std::vector<float>& values);

// Rebuilds FORCE_PLATFORM from the items (metres to file units), then reads it back.
void UpdateForcePlatformParameters(IC3DForceParameterStore& store, CForceItems& items,
                                   C3DForceFileContext& file);
// Rewrites FORCE_STRUCTURE from the structures; returns true.
bool WriteForceStructureParameters(IC3DForceParameterStore& store, const CForceStructureItems& structures,
                                   const C3DForceFileContext& file);

// Every parameter of the FORCE_PLATFORM group of a section, by name, with its description.
struct ForceParameterEntry {
  ForceParameterData data;
  std::string description;
};
using ForcePlatformSnapshot = std::map<std::string, ForceParameterEntry>;
ForcePlatformSnapshot SnapshotForcePlatformParameters(C3DParameterStore& store);
bool SameForceParameter(const ForceParameterData& a, const ForceParameterData& b);
// After an edit of some platforms: a FORCE_PLATFORM parameter laid out one entry a platform (its
// last dimension the platform count) whose layout the edit kept takes back, for every platform the
// edit left (edited[p] false), the entries it held before. Platforms past `edited` count as edited.
void KeepUneditedPlatforms(IC3DForceParameterStore& store, const ForcePlatformSnapshot& before,
                           const std::vector<bool>& edited);

// After an edit that wrote FORCE_PLATFORM anew from the platforms: every value the edit left as
// it was (the same now as in `unedited`, the group the platforms gave before the edit) takes back,
// bit for bit, what the group held before it (`held`): a sign the reader settled, a record the
// platforms' types have no use for (a calibration of plates without one) and the file's own
// precision stay as read. A parameter the group did not hold, which the edit left as the platforms
// gave it, goes again.
void KeepUneditedValues(IC3DForceParameterStore& store, const ForcePlatformSnapshot& held,
                        const ForcePlatformSnapshot& unedited);

// The bytes of a whole C3D file with the FORCE_PLATFORM values that differ between `before` and
// `after` written into the records its parameter section holds, every other byte kept (its other
// values, events, padding and data); false, with why, when the bytes hold no parameter section
// this can edit or the edit does not fit the records the file has (a parameter added, removed or
// of another size or kind): the bytes are then left as they were.
bool PatchForcePlatformSection(std::string& bytes, const ForcePlatformSnapshot& before,
                               const ForcePlatformSnapshot& after, std::string& why);

// Sizes over all platforms: channels m, matrix rows R and columns K (at least 6 each).
int ForcePlatformParameterChannelCount(const CForceItems& items);
int ForcePlatformParameterMatrixRows(const CForceItems& items);
int ForcePlatformParameterMatrixColumns(const CForceItems& items);

// The same operations on a C3D file: its parameter section, force items, length factor,
// manufacturer and storage text (C3DFile::ReadForcePlatformParameters,
// C3DFile::ReadForceStructureParameters, C3DFile::WriteForceStructureParameters and
// C3DFile::SetCalMatrixStorage are members).
class C3DFile;
C3DForceFileContext ForceFileContext(const C3DFile& file);
void UpdateForcePlatformParameters(C3DFile& file);
// The FORCE_PLATFORM group UpdateForcePlatformParameters would write for the file's platforms as
// they are now, made in a copy of its parameter section (the file is left as it is).
ForcePlatformSnapshot RegeneratedForcePlatformParameters(const C3DFile& file);
void SetForcePlatformUsed(C3DFile& file, int count);
void SetForcePlatformTypes(C3DFile& file, const std::vector<int>& types);
void SetForcePlatformZero(C3DFile& file, const std::vector<int>& range);
void SetForcePlatformZeros(C3DFile& file, const std::vector<int>& ranges);
void SetForcePlatformChannels(C3DFile& file, const std::vector<int>& channels);
void SetForcePlatformOrigins(C3DFile& file, const std::vector<float>& origins);
void SetForcePlatformCorners(C3DFile& file, const std::vector<float>& corners);
void WriteForcePlatformCornersFromItems(C3DFile& file);
void SetForcePlatformCalMatrices(C3DFile& file, const std::vector<float>& values);
void SetForcePlatformCopPolynomials(C3DFile& file, const std::vector<float>& values);
void SetForcePlatformCopTranslations(C3DFile& file, const std::vector<float>& values);
void SetForcePlatformCopRotations(C3DFile& file, const std::vector<float>& values);
// After the platform count of the group changes from `from` to `to`: every numeric parameter laid
// out one entry a platform (its last dimension `from`; USED and ZERO, which belong to no platform,
// aside) keeps the entries of the first `to` platforms, the platforms added getting zeros, so that
// every FORCE_PLATFORM parameter is sized for the platforms the group keeps (with none kept, such a
// parameter goes).
void ResizePlatformParameters(C3DFile& file, int from, int to);
