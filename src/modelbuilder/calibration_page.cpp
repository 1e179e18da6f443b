/*
 * Turns a segment's stored definition properties into what the calibration page's controls show,
 * and turns control input back into stored words, colours and numbers. The list made by
 * ItemChoices is the base: its entry 0 is the empty choice, so the searches through it start at
 * entry 1. DefinitionOf reads one property, EndState derives an end's enabled boxes from three of
 * them, and DefinitionState joins a definition, the list and the model into a colour. No function
 * keeps state between calls; the results depend on the arguments alone.
 */
#include "modelbuilder/calibration_page.h"

#include <cstdlib>

#include "core/number_text.h"
#include "core/strings.h"
#include "models/core/landmark_item.h"
#include "models/hybrid/hybrid_model.h"

namespace kw::modelbuilder {

namespace {

// The usable labels run from 1 to size - 2, so a list of 10 labels has 8 targets. The size test
// keeps the unsigned subtraction from wrapping on a list of 0 or 1.
int TargetCount(const LinkModel_Hybrid& model) {
  return model.staticTargetLabels.size() >= 2 ? static_cast<int>(model.staticTargetLabels.size()) - 2 : 0;
}

bool Present(const ItemChoice& choice) { return !choice.kind.empty() || !choice.name.empty(); }

// The first non-zero component decides and its sign is ignored: {0, -1, 0} gives "Y". An all-zero
// axis gives an empty text, which leaves LocationEntries with bare signs.
std::string AxisLetter(const std::array<float, 3>& axis) {
  for (size_t k = 0; k < 3; ++k)
    if (axis[k] != 0.0f) return std::string(1, static_cast<char>('X' + k));
  return {};
}

}  // namespace

std::vector<ItemChoice> ItemChoices(const LinkModel_Hybrid& model) {
  std::vector<ItemChoice> choices = {{"", ""}};
  for (const auto& landmark : model.landmarks)
    if (landmark != nullptr) choices.push_back({"LANDMARK", landmark->name});
  for (int t = 1; t <= TargetCount(model); ++t)
    choices.push_back({"TARGET", model.staticTargetLabels[static_cast<size_t>(t)]});
  return choices;
}

int FindChoice(const std::vector<ItemChoice>& choices, const std::string& kind, const std::string& name) {
  // A kind without a name selects nothing.
  if (name.empty()) return -1;
  // The kind must match too, because a landmark and a target may share a name.
  for (size_t i = 1; i < choices.size(); ++i)
    if (choices[i].kind == kind && CompareNoCase(choices[i].name, name) == 0) return static_cast<int>(i);
  return -1;
}

ItemChoice ChoiceOfTypedText(const std::vector<ItemChoice>& choices, const std::string& text) {
  // Typed text carries no kind, so the first match wins; landmarks stand before targets in the
  // list and take precedence.
  for (size_t i = 1; i < choices.size(); ++i)
    if (CompareNoCase(choices[i].name, text) == 0) return choices[i];
  return {"TARGET", text};
}

ItemChoice DefinitionOf(const CSegment_Hybrid_Base& segment, const std::string& property) {
  for (const SegmentProperty& p : segment.properties)
    if (CompareNoCase(p.name, property) == 0) return {p.kind, p.value};
  return {};
}

// With lateral and joint present the count is 2, so the medial box and the radius are disabled.
// With lateral alone the count is 1, so all three boxes and the radius are enabled.
EndControls EndState(const CSegment_Hybrid_Base& segment, bool proximal) {
  const std::string end = proximal ? "Proximal" : "Distal";
  const bool lateral = Present(DefinitionOf(segment, "Lateral " + end));
  const bool medial = Present(DefinitionOf(segment, "Medial " + end));
  const bool joint = Present(DefinitionOf(segment, end + " Joint"));
  EndControls state;
  state.present = (lateral ? 1 : 0) + (medial ? 1 : 0) + (joint ? 1 : 0);
  state.medial = !(lateral && joint);
  state.lateral = !(medial && joint);
  state.joint = !(medial && lateral);
  state.radius = state.present == 1;
  return state;
}

bool ExtraTargetNeeded(const CSegment_Hybrid_Base& segment) {
  return EndState(segment, true).present < 2 && EndState(segment, false).present < 2;
}

DefinitionColour DefinitionState(const LinkModel_Hybrid& model, const std::vector<ItemChoice>& choices,
                                 const ItemChoice& definition, bool enabled) {
  const int at = FindChoice(choices, definition.kind, definition.name);
  // The enabled flag matters only for an empty name; a definition found in the list shows its
  // location state even in a disabled box.
  if (at < 0) return definition.name.empty() ? (enabled ? DefinitionColour::None : DefinitionColour::Disabled)
                                             : DefinitionColour::Unknown;
  std::string found;
  std::array<float, 3> location{};
  // A successful lookup is not enough: the first coordinate must also differ from the missing
  // marker.
  const bool located = model.GetStaticItemLocation(definition.name, found, definition.kind, location) &&
                       location[0] != kLandmarkMissing;
  return located ? DefinitionColour::Located : DefinitionColour::NotLocated;
}

uint32_t ColourValue(DefinitionColour colour) {
  // Red sits in the low byte, the order DecodeColour reads. The located colour is 128 + 256 * 255
  // + 65536 * 128 = 8454016.
  const auto rgb = [](uint32_t r, uint32_t g, uint32_t b) { return r + 256u * g + 65536u * b; };
  switch (colour) {
    case DefinitionColour::Located: return rgb(128, 255, 128);
    case DefinitionColour::NotLocated: return rgb(255, 255, 128);
    case DefinitionColour::Unknown: return rgb(255, 128, 128);
    case DefinitionColour::None: return rgb(255, 255, 255);
    case DefinitionColour::Disabled: return rgb(172, 172, 172);
  }
  return 0;
}

int32_t MarkerNumber(const LinkModel_Hybrid& model, const ItemChoice& choice) {
  const int targets = TargetCount(model);
  if (choice.kind == "TARGET") {
    for (int t = 1; t <= targets; ++t)
      if (CompareNoCase(model.staticTargetLabels[static_cast<size_t>(t)], choice.name) == 0) return t;
  } else if (choice.kind == "LANDMARK") {
    // Landmarks are numbered after the targets and the virtual targets: with 8 targets and 3
    // virtual ones, landmark index 0 is marker 12. Numbers start at 1, which leaves 0 free to mean
    // none.
    const int index = model.FindLandmarkIndex(choice.name);
    if (index >= 0) return targets + 1 + static_cast<int>(model.virtualTargets.size()) + index;
  }
  return 0;
}

std::array<std::string, 4> LocationEntries(bool convention, const std::array<float, 3>& mlAxis,
                                           const std::array<float, 3>& apAxis) {
  // Entry 0 is "Medial" here, while StoredLocationWord gives entry 0 as "LATERAL" with the
  // convention off. An entry index therefore means nothing without the convention flag it was made
  // with.
  if (convention) return {"Medial", "Lateral", "Anterior", "Posterior"};
  const std::string ml = AxisLetter(mlAxis), ap = AxisLetter(apAxis);
  return {"+" + ml, "-" + ml, "+" + ap, "-" + ap};
}

std::string StoredLocationWord(bool convention, const std::array<std::string, 4>& entries, int entry) {
  static const char* const words[4] = {"LATERAL", "MEDIAL", "ANTERIOR", "POSTERIOR"};
  if (entry < 0 || entry > 3) return {};
  return convention ? entries[static_cast<size_t>(entry)] : words[entry];
}

int LocationEntryOf(bool convention, const std::array<std::string, 4>& entries, const std::string& word) {
  for (int i = 0; i < 4; ++i) {
    const std::string stored = StoredLocationWord(convention, entries, i);
    // With the convention on, letter case is ignored, so a stored "MEDIAL" selects "Medial". With
    // it off the word must match exactly, and "Lateral" selects nothing.
    if (convention ? CompareNoCase(stored, word) == 0 : stored == word) return i;
  }
  return -1;
}

DecodedColour DecodeColour(uint32_t value) {
  DecodedColour colour;
  // The top byte picks the form: 0x80000005 is system colour 5, and 0x00FF8000 is red 0, green
  // 128, blue 255. A top byte other than 0xFF and 0x80 is ignored and the rest read as red, green
  // and blue.
  const uint32_t top = value >> 24;
  if (top == 0xFF) return colour;
  if (top == 0x80) {
    colour.kind = DecodedColour::System;
    colour.systemIndex = static_cast<int>(value & 0xFFFFFF);
    return colour;
  }
  colour.kind = DecodedColour::Rgb;
  colour.red = static_cast<uint8_t>(value & 0xFF);
  colour.green = static_cast<uint8_t>((value >> 8) & 0xFF);
  colour.blue = static_cast<uint8_t>((value >> 16) & 0xFF);
  return colour;
}

ColourPaint PaintForColourRequest(uint32_t textColour, uint32_t backgroundColour, int controlType) {
  constexpr int kEdit = 1, kListBox = 2, kButton = 3, kScrollBar = 5;
  ColourPaint paint;
  paint.text = DecodeColour(textColour);
  paint.background = DecodeColour(backgroundColour);
  const auto system = [](int index) {
    DecodedColour colour;
    colour.kind = DecodedColour::System;
    colour.systemIndex = index;
    return colour;
  };
  // At most one colour is filled in, since two defaults return at once. A default text over a
  // coloured background takes system colour 18 on a button and 8 elsewhere.
  if (paint.text.kind == DecodedColour::Default) {
    if (paint.background.kind == DecodedColour::Default) return paint;
    paint.text = system(controlType == kButton ? kSystemButtonText : kSystemWindowText);
  } else if (paint.background.kind == DecodedColour::Default) {
    // The text keeps its decoded colour although the part stays ordinary, so the ordinary flag has
    // to be looked at before the colours.
    if (controlType == kScrollBar) return paint;
    paint.background = system(controlType == kEdit || controlType == kListBox ? kSystemWindow : kSystemButtonFace);
  }
  paint.ordinary = false;
  return paint;
}

std::optional<float> RadiusOfText(const std::string& text) {
  const std::optional<double> radius = kw::core::TypedNumber(text, kw::core::NumberPrecision::kSingle, 0.0);
  // Refused text gives no value rather than 0, because 0 is itself an accepted radius.
  if (!radius) return std::nullopt;
  return static_cast<float>(*radius);
}

}  // namespace kw::modelbuilder
