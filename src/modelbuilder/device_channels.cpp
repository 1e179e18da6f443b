/*
 * Reads and edits the channel names, radii and joint data behind the KINARM and Lokomat dialogs.
 * The reading and editing functions look the segment up by name and cast it to its device kind; an
 * unknown name or another kind gives false and changes nothing. AnalogChannelItems builds its list
 * anew from the calibration trial on each call, so a box position is meaningful only while the
 * trial's labels stay as they were when the box was filled.
 */
#include "modelbuilder/device_channels.h"

#include <algorithm>
#include <cstdlib>

#include "core/number_text.h"
#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "expression/named_metrics.h"
#include "models/core/landmark_item.h"
#include "models/devices/segment_kinarm.h"
#include "models/devices/segment_lokomat.h"
#include "models/hybrid/hybrid_model.h"
#include "workspace/file_list.h"

namespace kw::modelbuilder {

namespace {

// Both landmark names and the joint name pass through here before they are compared, so "Right
// Knee" and "RIGHTKNEE" are the same. Only the space character is removed; tabs stay.
std::string UpperNoBlanks(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  MakeUpperLocale(text);
  return text;
}

// The cast turns both an unknown name and a segment of another kind into null. The segment found
// can be edited even though the model is const here.
CSegment_KINARM* KinarmOf(const LinkModel_Hybrid& model, const std::string& segment) {
  return dynamic_cast<CSegment_KINARM*>(model.FindBodySegment(segment));
}

// The result points into the segment, so an assignment through it edits the channel in place.
// Callers dereference it at once, which requires one of the three enumerators.
std::string* ChannelOf(CSegment_KINARM& segment, KinarmChannel channel) {
  switch (channel) {
    case KinarmChannel::Angle: return &segment.angleChannel;
    case KinarmChannel::AngularVelocity: return &segment.angularVelocityChannel;
    case KinarmChannel::AngularAcceleration: return &segment.angularAccelerationChannel;
  }
  return nullptr;
}

// The "%f" text of the metric a radius property names (its missing-value marker when none).
std::string RadiusText(const LinkModel_Hybrid& model, const CSegment_KINARM& segment, bool proximal) {
  std::string value, kind;
  if (proximal) {
    segment.GetProximalRadiusProperty(value, kind);
  } else {
    segment.GetDistalRadiusProperty(value, kind);
  }
  // Narrowing to float first makes the text show the single-precision value: 16777217 prints as
  // "16777216.000000".
  const float number = static_cast<float>(model.modelMetrics.GetItemValue(value));
  return FormatStdString("%f", static_cast<double>(number));
}

// The stored name of the channel at the box position; empty for no entry.
std::string ChannelNameAt(const LinkModel_Hybrid& model, int position) {
  const std::vector<AnalogChannelItem> items = AnalogChannelItems(model);
  // A position outside the list, -1 included, gives the empty name, so choosing no entry clears
  // the stored channel.
  const bool chosen = position >= 0 && static_cast<size_t>(position) < items.size();
  return chosen ? items[static_cast<size_t>(position)].name : std::string();
}

}  // namespace

std::vector<AnalogChannelItem> AnalogChannelItems(const LinkModel_Hybrid& model) {
  std::vector<AnalogChannelItem> items;
  // The model's name is the path by which its calibration trial is found. Without a workspace list
  // there is nothing to search, and the box stays empty.
  ZIdCapDataFile* trial =
      g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindCalibrationFileByPath(model.GetName()) : nullptr;
  if (trial == nullptr) return items;
  for (const std::string& label : trial->m_AnalogLabels) {
    AnalogChannelItem item;
    item.name = TrimmedBlanks(label);
    // The shown text is a copy, so the upper-casing leaves the stored name in its own letter case.
    item.shown = item.name;
    MakeUpperLocale(item.shown);
    items.push_back(std::move(item));
  }
  return items;
}

int FindAnalogChannel(const std::vector<AnalogChannelItem>& items, const std::string& name) {
  if (name.empty()) return -1;
  // The item names are trimmed, so the wanted name must be trimmed as well or a stored name with
  // outer blanks would not match. Of two channels with the same name the first is selected.
  const std::string wanted = TrimmedBlanks(name);
  for (size_t i = 0; i < items.size(); ++i) {
    if (CompareNoCase(items[i].name, wanted) == 0) return static_cast<int>(i);
  }
  return -1;
}

bool ReadKinarmChannels(const LinkModel_Hybrid& model, const std::string& segment, KinarmChannelState& state) {
  const CSegment_KINARM* kinarm = KinarmOf(model, segment);
  if (kinarm == nullptr) return false;
  // The reset comes after the segment check, so a false result leaves the caller's state
  // untouched.
  state = KinarmChannelState();
  const std::vector<AnalogChannelItem> items = AnalogChannelItems(model);
  state.channels = {kinarm->angleChannel, kinarm->angularVelocityChannel, kinarm->angularAccelerationChannel};
  for (size_t i = 0; i < 3; ++i) state.selections[i] = FindAnalogChannel(items, state.channels[i]);
  // For a shape other than the cone both radius texts stay empty.
  state.radiiEnabled = kinarm->inertiaShape == kShapeCone;
  if (state.radiiEnabled) {
    state.proximalRadius = RadiusText(model, *kinarm, true);
    state.distalRadius = RadiusText(model, *kinarm, false);
  }
  return true;
}

bool ChooseKinarmChannel(LinkModel_Hybrid& model, const std::string& segment, KinarmChannel channel, int position) {
  CSegment_KINARM* kinarm = KinarmOf(model, segment);
  if (kinarm == nullptr) return false;
  *ChannelOf(*kinarm, channel) = ChannelNameAt(model, position);
  return true;
}

// The text is stored as typed and not compared with the trial's channels; a name the trial lacks
// simply shows as selection -1 on the next read.
bool TypeKinarmChannel(LinkModel_Hybrid& model, const std::string& segment, KinarmChannel channel,
                       const std::string& text) {
  CSegment_KINARM* kinarm = KinarmOf(model, segment);
  if (kinarm == nullptr || channel == KinarmChannel::Angle) return false;
  *ChannelOf(*kinarm, channel) = text;
  return true;
}

bool SetKinarmRadius(LinkModel_Hybrid& model, const std::string& segment, bool proximal, const std::string& text) {
  CSegment_KINARM* kinarm = KinarmOf(model, segment);
  if (kinarm == nullptr) return false;
  std::string value, kind;
  // The metric takes the whole text as its expression, but only if the segment has the radius
  // property. The number below is set either way: "0.05" gives 0.05, while "A*2" gives 0.
  if (proximal ? kinarm->GetProximalRadiusProperty(value, kind) : kinarm->GetDistalRadiusProperty(value, kind))
    model.modelMetrics.SetItemExpression("", model.GetName(), value, text, true, true);
  // A radius that is no plain decimal number of 0 or more (an expression of the metric) is 0 here.
  const float radius = static_cast<float>(
      kw::core::TypedNumber(text, kw::core::NumberPrecision::kSingle, 0.0).value_or(0.0));
  if (proximal) {
    kinarm->SetProximalRadiusMetric(&model, radius, false);
    kinarm->SetProximalRadius(radius);
  } else {
    kinarm->SetDistalRadiusMetric(&model, radius, false);
    kinarm->SetDistalRadius(radius);
  }
  return true;
}

bool ReadLokomatSignals(const LinkModel_Hybrid& model, const std::string& segment, LokomatSignalState& state) {
  const auto* lokomat = dynamic_cast<const CSegment_LOKOMAT*>(model.FindBodySegment(segment));
  if (lokomat == nullptr) return false;
  state = LokomatSignalState();
  state.title = "Lokomat Segment : " + lokomat->GetName();
  state.angle = lokomat->GetAngleSignal();
  state.angleSelection = FindAnalogChannel(AnalogChannelItems(model), state.angle);
  // The selection below is an index into this sorted list, not into the model's landmarks. Names
  // "R Knee" and "L Hip" become "LHIP" at 0 and "RKNEE" at 1.
  for (const auto& landmark : model.landmarks) state.landmarks.push_back(UpperNoBlanks(landmark->name));
  std::sort(state.landmarks.begin(), state.landmarks.end());
  const std::string joint = UpperNoBlanks(lokomat->GetProximalJoint());
  const auto found = std::find(state.landmarks.begin(), state.landmarks.end(), joint);
  // An empty joint selects nothing, even if a landmark's name is empty too.
  if (!joint.empty() && found != state.landmarks.end())
    state.landmarkSelection = static_cast<int>(found - state.landmarks.begin());
  return true;
}

// The position refers to the list AnalogChannelItems returns, in trial order; an entry outside it
// stores an empty signal name.
bool ChooseLokomatAngle(LinkModel_Hybrid& model, const std::string& segment, int position) {
  auto* lokomat = dynamic_cast<CSegment_LOKOMAT*>(model.FindBodySegment(segment));
  if (lokomat == nullptr) return false;
  lokomat->SetAngleSignal(ChannelNameAt(model, position));
  return true;
}

}  // namespace kw::modelbuilder
