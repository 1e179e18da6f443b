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
  trigger.Serialize(ar);
  acquisition.Serialize(ar);
  if (!std::isfinite(acquisition.a6) || !(acquisition.a6 > 0.0))
    throw BioWareRefusal("its acquisition rate is not a number above 0.");
  // The plates: a file that ends with the acquisition record has none.
  if (ar.BytesLeft() == 0) return;
  uint16_t count = 0;
  ar >> count;
  for (uint16_t p = 0; p < count; ++p) {
    ReadPlateTag(ar, p == 0);
    CPlateEight plate;
    ar >> plate.unknown[0] >> plate.unknown[1] >> plate.unknown[2] >> plate.channels >> plate.frames;
    int32_t word = 0;
    ar >> word >> plate.adcResolution >> plate.rate;
    if (plate.channels != acquisition.Channels() || plate.frames != acquisition.Frames())
      throw BioWareRefusal("a plate's channels and frames differ from the acquisition's.");
    if (plate.channels != kPlateChannels) throw BioWareRefusal("a plate has other than 8 channels.");
    if (plate.frames < 0) throw BioWareRefusal("a plate's frame count is negative.");
    ar.Skip(28);
    plate.manufacturer = ReadShortText(ar);
    plate.reference = ReadShortText(ar);
    plate.serial = ReadShortText(ar);
    ar >> plate.contactStart >> plate.contactEnd;
    ar.Skip(12);
    ar >> plate.width >> plate.length >> plate.a >> plate.b;
    ar.Skip(24);
    double az0Again = 0.0;
    ar >> plate.az0 >> az0Again;
    for (int t = 0; t < 3; ++t) plate.amplifierTexts.push_back(ReadShortText(ar));
    ar.Skip(8 + 128 + 128 + 104);
    const uint64_t forceBytes = uint64_t{kPlateChannels} * static_cast<uint64_t>(plate.frames) * 4;
    if (forceBytes > ar.BytesLeft()) throw BioWareRefusal("it ends inside the forces of plate " + std::to_string(p + 1) + ".");
    plate.forcesOffset = bytes.size() - ar.BytesLeft();
    plate.forces.assign(kPlateChannels, std::vector<float>(static_cast<size_t>(plate.frames)));
    for (std::vector<float>& channel : plate.forces) ar.ReadExact(channel.data(), channel.size() * 4);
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
