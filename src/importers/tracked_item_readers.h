// Readers of recordings of tracked items: SkillTech ASCII files (".rw3", ".sm3": each item's
// origin and orientation per frame) and MRI knee data (".dat": the poses of femur, tibia and
// patella per frame). Each parses text into plain records and refuses, with the reason, a file it
// cannot read whole.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class C3DFile;
class CDataTable;

namespace kw::importers {

// ---- SkillTech ----

struct SkillTechItem {
  std::string name;  // the names line's field up to its first "|"
  // Per frame: ORIGIN (3, metres), ROTATION (9: first axis, second axis, first × second) and, for
  // twelve values per item, LENGTH (3, metres). A frame whose values are not all numbers is
  // -999999 throughout.
  std::vector<float> origin, rotation, length;
};
struct SkillTechRecording {
  float unitsFactor = 1.0f;  // to metres: "mm" 0.001, "cm" or "cms" 0.01, "m" 1
  float rate = 0.0f;
  int32_t valuesPerItem = 0;  // 9, or 12 with a length vector
  int32_t frames = 0;         // the data lines present, at most [Samples]
  std::vector<SkillTechItem> items;
  std::vector<std::string> warnings;
};
// The six sections, the names line and the data lines. Refused, with the message of the section
// ("Couldn't find the [Units]", "Import Aborted [Sample Rate]<=0", ...): a missing section, a
// rate or sample count not above 0, a unit other than mm, cm, cms or m, an item count not above 0,
// values per item other than 9 or 12, or no data line.
bool ParseSkillTechText(std::string_view text, SkillTechRecording& recording, std::string& error);
// The motion file: FRAMES, TIME and ANALOGTIME, then each item's processed LINK_MODEL_BASED
// signals in the folder of its name.
std::unique_ptr<C3DFile> MakeSkillTechMotionFile(const SkillTechRecording& recording, CDataTable* table,
                                                 const std::string& name);

// ---- MRI knee data ----

inline constexpr int kMriBones = 3;  // femur, tibia, patella
struct MriBlock {
  std::array<float, 9> rotation{};  // row by row, as written
  std::array<float, 3> position{};  // millimetres
};
struct MriKneePoses {
  int32_t frames = 0;
  std::vector<MriBlock> blocks;  // frame-major, three per frame
  std::vector<std::string> warnings;
};
// The data lines up to the first empty line. Refused: no data line, or a data line that is not
// three blocks of twelve numbers.
bool ParseMriKneeText(std::string_view text, MriKneePoses& poses, std::string& error);
// The knee's motion file before its model: point scale -1, one analog sample per frame, analog
// general scale 1, frames 1 to N, label widths 20, data start at block 11, no points, and
// an empty FRAMES signal.
std::unique_ptr<C3DFile> MakeMriKneeMotionFile(const MriKneePoses& poses, CDataTable* table, const std::string& name);

// Builds the knee's link model for a file made by MakeMriKneeMotionFile, just added to the
// workspace: the model named modelName (the path in lower case, trailing blanks removed) with
// segments FMR, TIB and PAT, landmarks ACLO and ACLI and the muscle ACL, added to the workspace
// and assigned to the file, whose pose buffers, poses and "CGPos" signals it fills from the
// blocks. False with the reason when it cannot; it then leaves nothing of the model behind, and
// the file is taken out of the workspace again. The library of the classic models installs it;
// without one an MRI knee file is refused before anything is opened.
using MriKneeModelMaker =
    std::function<bool(C3DFile& file, const MriKneePoses& poses, const std::string& modelName, std::string& error)>;
// Installs the maker (an empty function removes it).
void SetMriKneeModelMaker(MriKneeModelMaker maker);
// The maker installed; empty when none is.
const MriKneeModelMaker& InstalledMriKneeModelMaker();

}  // namespace kw::importers
