/*
 * Checks how a model's inverse-kinematics links are built, numbered, edited and validated, without
 * solving any motion. `ModelOf` makes a model of bare segments, the tests then add links by
 * default rules or by hand, and `Freedoms` reads back the numbers a segment holds. Those numbers
 * start at 1 and run on through the chain, with 0 for a fixed direction, so an edit to one segment
 * shows in the segments after it. Default links have to exist before the default numbers are
 * assigned.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "models/core/classic_segment.h"
#include "models/core/link_model_base.h"

namespace {

using Numbers = std::array<int32_t, 6>;  // X, Y, Z, Rot1, Rot2, Rot3

// The laboratory segment comes first and the named ones follow in the order given; the links are
// left empty.
std::unique_ptr<LinkModelBase> ModelOf(const std::vector<std::string>& names) {
  auto model = std::make_unique<LinkModelBase>();
  model->initializeModel();
  model->CreateLabSegment();
  for (const std::string& name : names) model->segments.push_back(std::make_unique<CSegment>(name, 70.0f));
  model->numSegments = static_cast<uint32_t>(model->segments.size());
  return model;
}

// The name must be in the model, as the segment found is used without a null check.
Numbers Freedoms(const LinkModelBase& model, const char* name) { return model.FindSegment(name)->ikDegreesOfFreedom; }

TEST(IKLinks, DefaultLinksChainTheLegAndNumberTheFreedoms) {
  // Listed from the shank up, so the link's order has to come from the leg and not from the list.
  auto model = ModelOf({"RSK", "RTH", "RPV"});
  model->CreateDefaultIKLinks("Default");
  model->AssignDefaultIKDegreesOfFreedom();
  ASSERT_EQ(model->ikLinks.size(), 1u);
  EXPECT_EQ(model->ikLinks[0]->segmentNames, (std::vector<std::string>{"RPV", "RTH", "RSK"}));
  EXPECT_EQ(model->FindSegment("RPV")->ikParentName, "LAB");
  EXPECT_EQ(model->FindSegment("RTH")->ikParentName, "RPV");
  EXPECT_EQ(model->FindSegment("RSK")->ikParentName, "RTH");
  EXPECT_EQ(Freedoms(*model, "RPV"), (Numbers{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Freedoms(*model, "RTH"), (Numbers{0, 0, 0, 7, 8, 9}));
  EXPECT_EQ(Freedoms(*model, "RSK"), (Numbers{0, 0, 0, 10, 0, 0}));
  EXPECT_EQ(model->ikLinks[0]->dofCount, 10);
  EXPECT_TRUE(model->ValidateIKModel());

  // Without the pelvis, both thighs are roots with six freedoms each.
  auto legs = ModelOf({"RTH", "LTH"});
  legs->CreateDefaultIKLinks("Default");
  legs->AssignDefaultIKDegreesOfFreedom();
  EXPECT_EQ(legs->FindSegment("LTH")->ikParentName, "LAB");
  EXPECT_EQ(Freedoms(*legs, "RTH"), (Numbers{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Freedoms(*legs, "LTH"), (Numbers{7, 8, 9, 10, 11, 12}));
}

TEST(IKLinks, RemovingFreedomsAndSegmentsRenumbers) {
  auto model = ModelOf({"RPV", "RTH", "RSK"});
  model->CreateDefaultIKLinks("Default");
  model->AssignDefaultIKDegreesOfFreedom();
  model->RemoveIKDegreeOfFreedom(*model->ikLinks[0], 2);
  // Y held number 2. It becomes 0 and each higher number drops by one: Z from 3 to 2, the knee
  // from 10 to 9.
  EXPECT_EQ(Freedoms(*model, "RPV"), (Numbers{1, 0, 2, 3, 4, 5}));
  EXPECT_EQ(Freedoms(*model, "RSK"), (Numbers{0, 0, 0, 9, 0, 0}));
  EXPECT_EQ(model->ikLinks[0]->dofCount, 9);

  auto chain = ModelOf({"RPV", "RTH", "RSK"});
  chain->CreateDefaultIKLinks("Default");
  chain->AssignDefaultIKDegreesOfFreedom();
  chain->RemoveSegmentFromIK(*chain->FindSegment("RTH"));
  EXPECT_EQ(chain->ikLinks[0]->segmentNames, (std::vector<std::string>{"RPV", "RSK"}));
  // The shank hangs from the laboratory, not from the pelvis, and as a root it needs all six
  // freedoms.
  EXPECT_EQ(chain->FindSegment("RSK")->ikParentName, "LAB");
  // The shank keeps its Rot1 (10 lowered by the thigh's three) and takes the next numbers.
  EXPECT_EQ(Freedoms(*chain, "RSK"), (Numbers{8, 9, 10, 7, 11, 12}));
  // Ten, less the thigh's three, plus the five the shank gains.
  EXPECT_EQ(chain->ikLinks[0]->dofCount, 12);
}

TEST(IKLinks, DuplicatesKeepTheirFirstPlace) {
  auto model = ModelOf({"RPV", "RTH"});
  model->AddIKLink("First");
  model->AddSegmentToIKLink(0, "RTH", "LAB");
  model->AddIKLink("Second");
  model->AddSegmentToIKLink(1, "RPV", "LAB");
  model->AddSegmentToIKLink(1, "RTH", "RPV");
  // Differs from the member above only in case and counts as the same segment.
  model->AddSegmentToIKLink(1, "rth", "RPV");
  CProcessingLog off;
  off.minimumSeverity = 0;
  // Dropping duplicates is no failure: the result is still true, and at this severity nothing is
  // logged.
  EXPECT_TRUE(model->UpdateIKProperties(&off));
  EXPECT_EQ(model->ikLinks[0]->segmentNames, (std::vector<std::string>{"RTH"}));
  EXPECT_EQ(model->ikLinks[1]->segmentNames, (std::vector<std::string>{"RPV"}));
  EXPECT_TRUE(off.entries.empty());
}

TEST(IKLinks, InvalidLinksAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> members;  // segment, parent
    bool valid;
  } cases[] = {
      {"a chain to the laboratory", {{"RPV", "LAB"}, {"RTH", "RPV"}}, true},
      {"its own parent", {{"RPV", "LAB"}, {"RTH", "RTH"}}, false},
      {"a parent cycle", {{"RPV", "RTH"}, {"RTH", "RPV"}}, false},
      {"a missing member", {{"RPV", "LAB"}, {"NOPE", "RPV"}}, false},
  };
  for (const Case& c : cases) {
    auto model = ModelOf({"RPV", "RTH"});
    model->AddIKLink("Link");
    for (const auto& [segment, parent] : c.members) {
      model->AddSegmentToIKLink(0, segment, parent);
      // The unknown name goes straight into the link's list, so that the validation meets a member
      // with no segment behind it.
      if (model->FindSegment(segment) == nullptr) model->ikLinks[0]->segmentNames.push_back(segment);
    }
    EXPECT_EQ(model->ValidateIKModel(), c.valid) << c.what;
  }
  // A model with nothing to solve is refused, not passed for want of a bad link.
  EXPECT_FALSE(ModelOf({"RPV"})->ValidateIKModel()) << "no link at all";
}

}  // namespace
