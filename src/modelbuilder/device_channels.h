// The rules of the KINARM channel and Lokomat signal dialogs, without widgets: the analog channels
// of the model's calibration trial as the boxes list them, and the edits the boxes and radius
// fields make. Like the marker dialogs, the rules find the segment anew by name each time.
#pragma once

#include <array>
#include <string>
#include <vector>

class LinkModel_Hybrid;

namespace kw::modelbuilder {

// One analog channel: the label as the box shows it (trimmed, upper-cased) and as it is stored
// (trimmed, in its own letter case).
struct AnalogChannelItem {
  std::string shown;
  std::string name;
};
// The channels of the model's calibration trial in channel order; none without the trial.
std::vector<AnalogChannelItem> AnalogChannelItems(const LinkModel_Hybrid& model);
// The position of the channel named so (letter case ignored), -1 when none is.
int FindAnalogChannel(const std::vector<AnalogChannelItem>& items, const std::string& name);

// Which channel of a KINARM segment.
enum class KinarmChannel { Angle = 0, AngularVelocity = 1, AngularAcceleration = 2 };

struct KinarmChannelState {
  std::array<std::string, 3> channels;  // angle, angular velocity, angular acceleration
  std::array<int, 3> selections{-1, -1, -1};
  bool radiiEnabled = false;            // a cone frustum uses both radii
  std::string proximalRadius, distalRadius;  // "%f" of the metric each radius property names
};
// False when the model has no KINARM segment of the name.
bool ReadKinarmChannels(const LinkModel_Hybrid& model, const std::string& segment, KinarmChannelState& state);
// A chosen entry (position -1: none) stored as the channel at once.
bool ChooseKinarmChannel(LinkModel_Hybrid& model, const std::string& segment, KinarmChannel channel, int position);
// The text typed into the velocity or acceleration box becomes that channel (the angle takes
// only a chosen entry).
bool TypeKinarmChannel(LinkModel_Hybrid& model, const std::string& segment, KinarmChannel channel,
                       const std::string& text);
// A radius field's text: the expression of the metric the radius property names, and the number
// (0 for text that is no number) as the segment's radius and its radius metric.
bool SetKinarmRadius(LinkModel_Hybrid& model, const std::string& segment, bool proximal, const std::string& text);

struct LokomatSignalState {
  std::string title;                    // "Lokomat Segment : %s"
  std::string angle;
  int angleSelection = -1;
  std::vector<std::string> landmarks;   // the model's landmarks, blanks removed, upper-cased, sorted
  int landmarkSelection = -1;
};
bool ReadLokomatSignals(const LinkModel_Hybrid& model, const std::string& segment, LokomatSignalState& state);
bool ChooseLokomatAngle(LinkModel_Hybrid& model, const std::string& segment, int position);

}  // namespace kw::modelbuilder
