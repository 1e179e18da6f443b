#include "importers/bioware_file.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/archive.h"

namespace kw::importers {

namespace {

constexpr int kPlateChannels = 8;

// A refusal of the file's content (its reason).
struct BioWareRefusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A text cut at its first NUL, as the document keeps it.
std::string ReadText(CArchive& ar) {
  std::string text;
  ar.ReadString(text);
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

// A text with a one-byte length.
std::string ReadShortText(CArchive& ar) {
  uint8_t length = 0;
  ar >> length;
  std::string text(length, '\0');
  ar.ReadExact(text.data(), length);
  return text;
}

// The class tag of a plate record: the first names its class, the later ones refer to it.
void ReadPlateTag(CArchive& ar, bool first) {
  uint16_t tag = 0;
  ar >> tag;
  if (first) {
    uint16_t schema = 0, length = 0;
    if (tag != 0xFFFF) throw BioWareRefusal("its first plate record does not name its class.");
    ar >> schema >> length;
    std::string name(length, '\0');
    ar.ReadExact(name.data(), length);
    if (name != "CPlateEight") throw BioWareRefusal("its plate records are of the class " + name + ".");
  } else if (tag != 0x8001) {
    throw BioWareRefusal("a plate record does not refer to the class of the first.");
  }
}

}  // namespace

std::vector<std::string> BioWareChannelLabels(int plate) {
  std::vector<std::string> labels = {"Fx12", "Fx34", "Fy14", "Fy23", "Fz1", "Fz2", "Fz3", "Fz4"};
  if (plate >= 2)
    for (std::string& label : labels) label += "_" + std::to_string(plate);
  return labels;
}

void CTriggerInfo::Serialize(CArchive& ar) {
  ar >> objectVersion;
  t1 = 0;
  if (objectVersion != 1 && objectVersion != 2) return;
  if (objectVersion == 2) ar >> t1;
  ar >> t2 >> t3 >> t4 >> t5 >> t6 >> t7 >> t8 >> t9 >> t10;
}

void CAcquisitionInfo::Serialize(CArchive& ar) {
  ar >> objectVersion;
  if (objectVersion != 1) return;
  ar >> a1 >> a2 >> a3 >> a4 >> a5 >> a6 >> a7 >> a8 >> a9 >> a10 >> a11;
}

namespace {

constexpr size_t kAcquisitionBytes = 56;  // version, A1 to A11
constexpr size_t kTriggerBytes[] = {38, 42};  // version 1 (no T1), version 2

// Where the plate list begins: its count word, six bytes before the first plate's class name
// (tag 0xFFFF, a schema word, the name's length 11, "CPlateEight"); npos for a file without one.
size_t PlateListAt(std::string_view bytes, size_t from) {
  static constexpr std::string_view kName("\x0B\x00" "CPlateEight", 13);
  for (size_t at = bytes.find(kName, from); at != std::string_view::npos; at = bytes.find(kName, at + 1))
    if (at >= from + 6 && static_cast<uint8_t>(bytes[at - 4]) == 0xFF && static_cast<uint8_t>(bytes[at - 3]) == 0xFF)
      return at - 6;
  return std::string_view::npos;
}

// An archive over the bytes from a position on.
struct ArchiveAt {
  ArchiveAt(std::string_view bytes, size_t at) : memory(bytes.data() + at, bytes.size() - at), ar(&memory, CArchive::load) {}
  CMemFile memory;
  CArchive ar;
};

}  // namespace

void CBioWareforWindowsDoc::Serialize(CArchive& ar, std::string_view bytes) {
  ar >> fileVersion;
  if (fileVersion != 1 && fileVersion != 2) throw BioWareRefusal("Error! This is not a valid Bioware file!");
  text1 = ReadText(ar);
  int32_t time32 = 0;
  ar >> time32;
  if (static_cast<uint32_t>(time32) == 0x8000000Au) {
    ar >> creationTime;
  } else {
    creationTime = time32;
  }
  text2 = ReadText(ar);
  text3 = ReadText(ar);
  for (std::string& text : texts4to7) text = ReadText(ar);
  if (fileVersion == 2) text8 = ReadText(ar);
  ar >> integerValue;
  const size_t recordsAt = bytes.size() - ar.BytesLeft();
  trigger.Serialize(ar);
  acquisition.Serialize(ar);
  size_t platesAt = bytes.size() - ar.BytesLeft();
  // The records as their versions lay them out must end where the plate list begins. A trigger
  // record of the other layout (its T1 present or absent against its version) is found by the
  // plate list: the acquisition record stands just before it.
  const size_t found = PlateListAt(bytes, recordsAt);
  if (found != std::string_view::npos && found != platesAt) {
    if (found < recordsAt + 4 + kAcquisitionBytes)
      throw BioWareRefusal("its trigger and acquisition records do not fit before its force plates.");
    const size_t acquisitionAt = found - kAcquisitionBytes;
    ArchiveAt records(bytes, acquisitionAt);
    acquisition = CAcquisitionInfo();
    acquisition.Serialize(records.ar);
    if (acquisition.objectVersion != 1)
      throw BioWareRefusal("its acquisition record is of version " + std::to_string(acquisition.objectVersion) + ".");
    trigger = CTriggerInfo();
    const size_t triggerBytes = acquisitionAt - recordsAt;
    ArchiveAt triggerRecord(bytes, recordsAt);
    triggerRecord.ar >> trigger.objectVersion;
    if (triggerBytes == kTriggerBytes[0] || triggerBytes == kTriggerBytes[1]) {
      if (triggerBytes == kTriggerBytes[1]) triggerRecord.ar >> trigger.t1;
      CArchive& t = triggerRecord.ar;
      t >> trigger.t2 >> trigger.t3 >> trigger.t4 >> trigger.t5 >> trigger.t6 >> trigger.t7 >> trigger.t8 >> trigger.t9 >>
          trigger.t10;
    }
    platesAt = found;
  }
  if (!std::isfinite(acquisition.a6) || !(acquisition.a6 > 0.0))
    throw BioWareRefusal("its acquisition rate is not a number above 0.");
  if (found == std::string_view::npos) {
    // Nothing after the records, or bytes that hold no plate list: no channel to import.
    throw BioWareRefusal(platesAt >= bytes.size() ? "it holds no force plate."
                                                  : "its force plates cannot be found after its acquisition record.");
  }
  ArchiveAt list(bytes, platesAt);
  CArchive& pl = list.ar;
  uint16_t count = 0;
  pl >> count;
  if (count == 0) throw BioWareRefusal("it holds no force plate.");
  for (uint16_t p = 0; p < count; ++p) {
    ReadPlateTag(pl, p == 0);
    CPlateEight plate;
    pl >> plate.unknown[0] >> plate.unknown[1] >> plate.unknown[2] >> plate.channels >> plate.frames;
    int32_t word = 0;
    pl >> word >> plate.adcResolution >> plate.rate;
    if (plate.channels != acquisition.Channels() || plate.frames != acquisition.Frames())
      throw BioWareRefusal("a plate's channels and frames differ from the acquisition's.");
    if (plate.channels != kPlateChannels) throw BioWareRefusal("a plate has other than 8 channels.");
    if (plate.frames < 0) throw BioWareRefusal("a plate's frame count is negative.");
    pl.Skip(28);
    plate.manufacturer = ReadShortText(pl);
    plate.reference = ReadShortText(pl);
    plate.serial = ReadShortText(pl);
    pl >> plate.contactStart >> plate.contactEnd;
    pl.Skip(12);
    pl >> plate.width >> plate.length >> plate.a >> plate.b;
    pl.Skip(24);
    double az0Again = 0.0;
    pl >> plate.az0 >> az0Again;
    for (int t = 0; t < 3; ++t) plate.amplifierTexts.push_back(ReadShortText(pl));
    pl.Skip(8 + 128 + 128 + 104);
    const uint64_t forceBytes = uint64_t{kPlateChannels} * static_cast<uint64_t>(plate.frames) * 4;
    if (forceBytes > pl.BytesLeft()) throw BioWareRefusal("it ends inside the forces of plate " + std::to_string(p + 1) + ".");
    plate.forcesOffset = bytes.size() - pl.BytesLeft();
    plate.forces.assign(kPlateChannels, std::vector<float>(static_cast<size_t>(plate.frames)));
    for (std::vector<float>& channel : plate.forces) pl.ReadExact(channel.data(), channel.size() * 4);
    plates.push_back(std::move(plate));
  }
}

bool CBioWareforWindowsDoc::Load(std::string_view bytes, std::string& error) {
  try {
    CMemFile memory(bytes.data(), bytes.size());
    CArchive archive(&memory, CArchive::load);
    Serialize(archive, bytes);
    return true;
  } catch (const BioWareRefusal& refusal) {
    error = refusal.what();
  } catch (const CArchiveException&) {
    error = "End of File reached Unexpectedly";
  }
  valid = false;
  return false;
}

}  // namespace kw::importers
