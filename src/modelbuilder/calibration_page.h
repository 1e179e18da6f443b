// What the segment calibration page shows and stores, without widgets: the choice list of its item
// boxes, the enabled state of each end's boxes and radius, the colour of a definition, the marker
// numbers it highlights, the location words by the axis convention, and the colour decode of the
// colour combo box.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CSegment_Hybrid_Base;
class LinkModel_Hybrid;

namespace kw::modelbuilder {

struct ItemChoice {
  std::string kind;
  std::string name;
};
// "None", then the model's landmarks, then its calibration targets (numbers 1 .. T).
std::vector<ItemChoice> ItemChoices(const LinkModel_Hybrid& model);
// The position of a kind and name among the choices (names without regard to case); -1 when none.
int FindChoice(const std::vector<ItemChoice>& choices, const std::string& kind, const std::string& name);
// A typed text: the matching choice, else kind "TARGET" with the text.
ItemChoice ChoiceOfTypedText(const std::vector<ItemChoice>& choices, const std::string& text);

// The value of a definition property and whether it is present (kind or name set).
ItemChoice DefinitionOf(const CSegment_Hybrid_Base& segment, const std::string& property);

// One end's boxes: each box is enabled unless the other two definitions are present; the radius
// only when exactly one definition is present.
struct EndControls {
  bool lateral = true, medial = true, joint = true, radius = false;
  int present = 0;
};
EndControls EndState(const CSegment_Hybrid_Base& segment, bool proximal);
// The extra target is needed unless an end has two definitions or more.
bool ExtraTargetNeeded(const CSegment_Hybrid_Base& segment);

// The background of an item box, packed red + 256 green + 65536 blue.
enum class DefinitionColour { Located, NotLocated, Unknown, None, Disabled };
DefinitionColour DefinitionState(const LinkModel_Hybrid& model, const std::vector<ItemChoice>& choices,
                                 const ItemChoice& definition, bool enabled);
uint32_t ColourValue(DefinitionColour colour);

// The 3D view's marker number of a choice: target k is k, landmark k (0-based) T + 1 + V + k; 0 for
// none.
int32_t MarkerNumber(const LinkModel_Hybrid& model, const ItemChoice& choice);

// The location entries and labels by the axis convention: on, the anatomical words; off, signed
// laboratory axis letters. The stored word of entry i is "LATERAL", "MEDIAL", "ANTERIOR",
// "POSTERIOR" with the convention off, the entry's text with it on (templates hold both).
std::array<std::string, 4> LocationEntries(bool convention, const std::array<float, 3>& mlAxis,
                                           const std::array<float, 3>& apAxis);
std::string StoredLocationWord(bool convention, const std::array<std::string, 4>& entries, int entry);
// The entry a stored word selects; -1 for none.
int LocationEntryOf(bool convention, const std::array<std::string, 4>& entries, const std::string& word);

// The colour combo box's value: top byte 0xFF the default colour, 0x80 a system colour index,
// otherwise red + 256 green + 65536 blue.
struct DecodedColour {
  enum Kind { Default, System, Rgb } kind = Default;
  int systemIndex = 0;
  uint8_t red = 0, green = 0, blue = 0;
};
DecodedColour DecodeColour(uint32_t value);
inline constexpr uint32_t kDefaultColour = 0xFF000000u;
// The system colours the colour combo box falls back on.
inline constexpr int kSystemWindow = 5, kSystemWindowText = 8, kSystemButtonFace = 15, kSystemButtonText = 18;

// The colours of the colour combo box's answer to a colour request for a part of the given type
// (0 message box, 1 edit, 2 list box, 3 button, 4 dialog, 5 scroll bar, 6 static): ordinary (the
// part painted the ordinary way) when both colours are default, or a scroll bar's when only the
// background is; otherwise a default text takes the system button-text (button) or window-text
// colour and a default background the system window (edit, list box) or button-face colour.
struct ColourPaint {
  bool ordinary = true;
  DecodedColour text;
  DecodedColour background;
};
ColourPaint PaintForColourRequest(uint32_t textColour, uint32_t backgroundColour, int controlType);

// The radius a radius dialog's OK takes from its text: a plain decimal number of 0 or more that a
// float holds; none for any other text, the empty one included (the dialog stays open).
std::optional<float> RadiusOfText(const std::string& text);

}  // namespace kw::modelbuilder
