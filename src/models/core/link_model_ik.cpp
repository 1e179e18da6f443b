// Inverse-kinematics links: building, numbering, checking and describing the trees of segments
// that the inverse kinematics solves together.
#include <algorithm>
#include <cmath>
#include <set>

#include "core/strings.h"
#include "models/core/link_model_base.h"
#include "models/core/name_compare.h"

namespace {


struct DefaultLinkRow {
  const char* segment;
  const char* parent;
};
constexpr DefaultLinkRow kDefaultLink[] = {
    {"RPV", "LAB"}, {"RTH", "RPV"}, {"RSK", "RTH"}, {"RFT", "RSK"}, {"LTH", "RPV"}, {"LSK", "LTH"},
    {"LFT", "LSK"}, {"RTA", "RPV"}, {"RHE", "RTA"}, {"RAR", "RTA"}, {"RFA", "RAR"}, {"RHA", "RFA"},
    {"RF1", "RHA"}, {"LAR", "RTA"}, {"LFA", "LAR"}, {"LHA", "LFA"}, {"LF1", "LHA"},
};

// Which of X, Y, Z, Rot1, Rot2, Rot3 are free for a default member with a parent other than LAB.
struct DefaultFreedom {
  const char* names[6];
  std::array<bool, 6> free;
};
constexpr DefaultFreedom kDefaultFreedoms[] = {
    {{"RPV"}, {true, true, true, true, true, true}},
    {{"RTH", "LTH", "RTA", "RHE", "RAR", "LAR"}, {false, false, false, true, true, true}},
    {{"RSK", "LSK", "RHA", "LHA", "RF1", "LF1"}, {false, false, false, true, false, false}},
    {{"RFT", "LFT"}, {false, false, false, true, true, true}},
    {{"RFA", "LFA"}, {false, false, false, true, false, true}},
};

const DefaultFreedom* FindDefaultFreedom(const std::string& name) {
  for (const DefaultFreedom& row : kDefaultFreedoms) {
    for (const char* member : row.names) {
      if (member != nullptr && EqualNoCase(name, member)) return &row;
    }
  }
  return nullptr;
}

// d expressed in the frame whose rows are the axes.
std::array<float, 3> InFrame(const std::array<float, 9>& rows, const std::array<float, 3>& d) {
  std::array<float, 3> out;
  for (int r = 0; r < 3; ++r) {
    out[static_cast<size_t>(r)] =
        rows[static_cast<size_t>(3 * r)] * d[0] + rows[static_cast<size_t>(3 * r + 1)] * d[1] +
        rows[static_cast<size_t>(3 * r + 2)] * d[2];
  }
  return out;
}

std::array<float, 3> Minus(const std::array<float, 3>& a, const std::array<float, 3>& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

}  // namespace

bool LinkModelBase::IsSegmentInIK(const std::string& name) const {
  for (const auto& link : ikLinks) {
    for (const std::string& member : link->segmentNames) {
      if (EqualNoCase(member, name)) return true;
    }
  }
  return false;
}

bool LinkModelBase::AddIKLink(const std::string& name) {
  auto link = std::make_unique<CIKLink>();
  link->name = name;
  ikLinks.push_back(std::move(link));
  return true;
}

void LinkModelBase::AddSegmentToIKLink(int32_t linkIndex, const std::string& segmentName, const std::string& parent) {
  CSegment_Base* segment = FindSegment(segmentName);
  if (segment == nullptr || linkIndex < 0 || static_cast<size_t>(linkIndex) >= ikLinks.size()) return;
  segment->ikParentName = parent;
  segment->ikMarkerLocalPositions.clear();
  segment->ikMarkerMeasuredPositions.clear();
  ikLinks[static_cast<size_t>(linkIndex)]->segmentNames.push_back(segmentName);
}

void LinkModelBase::CreateDefaultIKLinks(const std::string& linkName) {
  CIKLink* link = nullptr;
  for (const auto& candidate : ikLinks) {
    if (EqualNoCase(candidate->name, linkName)) {
      link = candidate.get();
      link->segmentNames.clear();
      break;
    }
  }
  if (segments.empty()) return;
  if (link == nullptr) {
    AddIKLink("Default");
    link = ikLinks.back().get();
  }
  int32_t index = 0;
  for (size_t i = 0; i < ikLinks.size(); ++i) {
    if (ikLinks[i].get() == link) index = static_cast<int32_t>(i);
  }
  for (const DefaultLinkRow& row : kDefaultLink) {
    if (FindSegment(row.segment) == nullptr) continue;
    AddSegmentToIKLink(index, row.segment, FindSegment(row.parent) != nullptr ? row.parent : "LAB");
  }
}

void LinkModelBase::AssignDefaultIKDegreesOfFreedom() {
  for (const auto& link : ikLinks) {
    link->dofCount = 0;
    for (const std::string& member : link->segmentNames) {
      const DefaultFreedom* row = FindDefaultFreedom(member);
      CSegment_Base* segment = FindSegment(member);
      if (row == nullptr || segment == nullptr) continue;
      std::array<bool, 6> free = row->free;
      if (segment->ikParentName == "LAB") {
        free.fill(true);
      } else if (poseMethod == 2 && (EqualNoCase(member, "RFT") || EqualNoCase(member, "LFT"))) {
        free = {false, false, false, true, false, true};
      }
      for (size_t k = 0; k < 6; ++k) segment->ikDegreesOfFreedom[k] = free[k] ? link->NextDegreeOfFreedom() : 0;
      segment->ikWeightFactor = 1.0f;
      segment->ikFilterFrequency = 6.0f;
    }
    if (poseMethod != 2) continue;
    for (const std::string& member : link->segmentNames) {
      CSegment_Base* segment = FindSegment(member);
      if (segment == nullptr) continue;
      const bool right = EqualNoCase(member, "RFT");
      if (!right && !EqualNoCase(member, "LFT")) continue;
      const float side = right ? -1.0f : 1.0f;
      const std::array<float, 3> first{0.97925f, 0.10453f * side, 0.17365f * side};
      const std::array<float, 3> third{-0.1209495f, -0.7871796f * side, -0.6047475f * side};
      std::copy(first.begin(), first.end(), segment->ikRotationAxes.begin());
      std::copy(third.begin(), third.end(), segment->ikRotationAxes.begin() + 6);
    }
  }
}

namespace {
constexpr std::array<float, 3> kStandardML{1, 0, 0}, kStandardAP{0, 1, 0}, kStandardAxial{0, 0, 1};
}  // namespace

bool LinkModelBase::HasStandardSegmentAxes() const {
  return std::all_of(segments.begin(), segments.end(), [](const auto& segment) {
    return segment == nullptr || (segment->mlDirection == kStandardML && segment->apDirection == kStandardAP &&
                                  segment->axialDirection == kStandardAxial);
  });
}

void LinkModelBase::TakeStandardSegmentAxes() {
  for (const auto& segment : segments) {
    if (segment == nullptr) continue;
    segment->mlDirection = kStandardML;
    segment->apDirection = kStandardAP;
    segment->axialDirection = kStandardAxial;
    segment->axisMatrix = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    segment->isBuilt = 0;
  }
}

void LinkModelBase::RemoveIKDegreeOfFreedom(CIKLink& link, int32_t number) {
  bool anyMember = false;
  for (const std::string& member : link.segmentNames) {
    CSegment_Base* segment = FindSegment(member);
    if (segment == nullptr) continue;
    anyMember = true;
    for (int32_t& entry : segment->ikDegreesOfFreedom) {
      if (entry == number) {
        entry = 0;
      } else if (entry > number) {
        --entry;
      }
    }
  }
  if (anyMember) --link.dofCount;
}

void LinkModelBase::RenumberIKDegreesOfFreedom() {
  for (const auto& link : ikLinks) {
    link->dofCount = 0;
    for (const std::string& member : link->segmentNames) {
      CSegment_Base* segment = FindSegment(member);
      if (segment == nullptr) continue;
      for (int32_t& entry : segment->ikDegreesOfFreedom) {
        if (entry != 0) entry = link->NextDegreeOfFreedom();
      }
    }
  }
}

bool LinkModelBase::UpdateIKProperties(CProcessingLog* log) {
  if (ikLinks.empty()) return false;
  const auto add = [log](const std::string& text) {
    if (log != nullptr && !log->IsOff()) log->AddString(text, LOG_INFORMATION);
  };
  // Names that occur twice in one link keep only their first occurrence over all links.
  std::vector<std::string> duplicated;
  for (const auto& link : ikLinks) {
    for (size_t i = 0; i < link->segmentNames.size(); ++i) {
      for (size_t j = i + 1; j < link->segmentNames.size(); ++j) {
        if (EqualNoCase(link->segmentNames[i], link->segmentNames[j])) duplicated.push_back(link->segmentNames[i]);
      }
    }
  }
  for (const std::string& name : duplicated) {
    bool seen = false;
    for (const auto& link : ikLinks) {
      auto& members = link->segmentNames;
      for (size_t i = 0; i < members.size();) {
        if (!EqualNoCase(members[i], name)) {
          ++i;
        } else if (!seen) {
          seen = true;
          ++i;
        } else {
          members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
        }
      }
    }
  }
  for (const auto& link : ikLinks) {
    for (const std::string& member : link->segmentNames) {
      CSegment_Base* segment = FindSegment(member);
      if (segment == nullptr) continue;
      const std::string name = segment->GetName();
      CSegment_Base* parent = FindSegment(segment->ikParentName);
      if (parent == nullptr) {
        add(FormatStdString("\n\t%s\n", ("Error Updating IK properties for " + name + " Segment Not Added to IK").c_str()));
        continue;
      }
      if (EqualNoCase(segment->ikParentName, "LAB")) add(FormatStdString("\n\tRoot Segment :\t%s", name.c_str()));
      for (const std::string& other : link->segmentNames) {
        if (!EqualNoCase(other, segment->ikParentName)) continue;
        add(FormatStdString("\n\tParent :\t\t%s", other.c_str()));
        add(FormatStdString("\tChild :\t\t%s", name.c_str()));
        static const char* const kMobilizers[6] = {"X  ", "Y  ", "Z  ", "XROT  ", "YROT  ", "ZROT"};
        std::string line = "\tMobilizers :\t";
        for (size_t k = 0; k < 6; ++k) {
          if (segment->ikDegreesOfFreedom[k] != 0) line += kMobilizers[k];
        }
        add(line);
      }
      // The joint location: the segment's origin in its parent's frame.
      if (poseMethod != 2) {
        segment->ikJointLocation = EqualNoCase(parent->GetName(), "LAB")
                                       ? std::array<float, 3>{0, 0, 0}
                                       : InFrame(parent->currentRotation, Minus(segment->currentOrigin, parent->currentOrigin));
        continue;
      }
      const std::string& own = name;
      if (own == "RTH" || own == "LTH") {
        std::array<float, 3> location{0.0835f, -0.0707f, -0.0661f};
        const CSegment_Base* other = FindSegment(own == "RTH" ? "LTH" : "RTH");
        if (own == "LTH") location[0] = -location[0];
        if (other != nullptr) {
          const std::array<float, 3> span = Minus(segment->currentOrigin, other->currentOrigin);
          const float scale = std::sqrt(span[0] * span[0] + span[1] * span[1] + span[2] * span[2]) / 0.167f;
          for (float& v : location) v *= scale;
        }
        if (own == "RTH") {
          const std::array<float, 3> relative =
              InFrame(parent->currentRotation, Minus(segment->currentOrigin, parent->currentOrigin));
          openSimPelvisOffset = Minus(relative, location);
        }
        segment->ikJointLocation = location;
      } else if (own == "RSK" || own == "LSK" || own == "RFT" || own == "LFT") {
        segment->ikJointLocation = {0.0f, 0.0f, -parent->segmentLength};
      } else if (own == "RTA") {
        segment->ikJointLocation = {-openSimPelvisOffset[0], -openSimPelvisOffset[1], -openSimPelvisOffset[2]};
      } else {
        segment->ikJointLocation = InFrame(parent->currentRotation, Minus(segment->currentOrigin, parent->currentOrigin));
      }
    }
  }
  return true;
}

bool LinkModelBase::ValidateIKModel() {
  if (ikLinks.empty()) return false;
  for (const auto& link : ikLinks) {
    for (const std::string& member : link->segmentNames) {
      const CSegment_Base* segment = FindSegment(member);
      if (segment == nullptr || segment->GetName() == segment->ikParentName) return false;
      // Walking up the parents must reach a segment outside the link (LAB) without a cycle.
      std::set<std::string> visited;
      std::string current = member;
      while (true) {
        std::string upper = current;
        MakeUpper(upper);
        if (!visited.insert(upper).second) return false;
        const CSegment_Base* step = FindSegment(current);
        if (step == nullptr) break;
        bool parentInLink = false;
        for (const std::string& other : link->segmentNames) parentInLink = parentInLink || EqualNoCase(other, step->ikParentName);
        if (!parentInLink) break;
        current = step->ikParentName;
      }
    }
  }
  RenumberIKDegreesOfFreedom();
  return true;
}

void LinkModelBase::RemoveSegmentFromIK(const CSegment_Base& removed) {
  const int removedIndex = FindSegmentIndex(removed.GetName());
  if (ikLinks.empty() || removedIndex < 1) return;
  for (const auto& link : ikLinks) {
    for (const std::string& member : link->segmentNames) {
      CSegment_Base* segment = FindSegment(member);
      if (segment == nullptr) continue;
      if (FindSegmentIndex(member) == removedIndex) {
        for (size_t k = 0; k < 6; ++k) {
          if (segment->ikDegreesOfFreedom[k] != 0) RemoveIKDegreeOfFreedom(*link, segment->ikDegreesOfFreedom[k]);
        }
      } else if (FindSegmentIndex(segment->ikParentName) == removedIndex) {
        segment->ikParentName = "LAB";
        for (int32_t& entry : segment->ikDegreesOfFreedom) {
          if (entry == 0) entry = link->NextDegreeOfFreedom();
        }
      }
    }
  }
  for (const auto& link : ikLinks) {
    auto& members = link->segmentNames;
    std::erase_if(members, [&](const std::string& name) { return FindSegmentIndex(name) == removedIndex; });
    if (!members.empty()) continue;
    // The emptied link stays; the selection moves to the last link that still has members.
    int32_t remaining = 0;
    for (const auto& other : ikLinks) remaining += other->segmentNames.empty() ? 0 : 1;
    selectedIKLink = remaining - 1;
    return;
  }
}

void LinkModelBase::ResetSegmentIKSettings() {
  for (const auto& segment : segments) {
    if (!segment) continue;
    segment->ikDegreesOfFreedom = {};
    segment->ikMinTrackingMarkers = 3;
    segment->ikWeightFactor = 1.0f;
    segment->ikFilterFrequency = 6.0f;
    segment->ikRotationAxes = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    segment->ikJointLocation = {};
    segment->ikReservedVector = {};
  }
}

int32_t LinkModelBase::ReplaceSegmentInIKLink(const std::string& segmentName, const std::string& parent,
                                              const std::string& linkName) {
  CSegment_Base* segment = FindSegment(segmentName);
  if (segment == nullptr) return -1;
  const int32_t index = FindSegmentIndex(segment->GetName());
  for (const auto& link : ikLinks)
    std::erase_if(link->segmentNames, [&](const std::string& name) { return FindSegmentIndex(name) == index; });
  segment->ikDegreesOfFreedom = {0, 0, 0, 0, 0, 0};
  RenumberIKDegreesOfFreedom();
  int32_t linkIndex = -1;
  for (size_t i = 0; i < ikLinks.size(); ++i)
    if (EqualNoCase(ikLinks[i]->name, linkName)) linkIndex = static_cast<int32_t>(i);
  if (linkIndex < 0) {
    AddIKLink(linkName);
    linkIndex = static_cast<int32_t>(ikLinks.size()) - 1;
  }
  AddSegmentToIKLink(linkIndex, segmentName, parent);
  return linkIndex;
}
