// Reads arbitrary bytes as a Bayesian inverse-kinematics prior file; an accepted prior must hold
// 101 blocks of matrices of its counts and finite numbers, and must map onto a small link.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "models/core/classic_segment.h"
#include "models/core/inverse_kinematics.h"
#include "models/core/link_model_base.h"

namespace {

// An input is parsed, its accepted prior checked for shape, then mapped onto link 0 of a model
// that is built on first use and shared by later inputs. A broken promise aborts; a refusal, from
// the parser or the mapping, ends the input normally.
LinkModelBase& Model() {
  static std::unique_ptr<LinkModelBase> model = [] {
    auto m = std::make_unique<LinkModelBase>();
    m->initializeModel();
    m->CreateLabSegment();
    for (const char* name : {"RPV", "RTH"}) m->segments.push_back(std::make_unique<CSegment>(name, 70.0f));
    m->AddIKLink("Leg");
    m->AddSegmentToIKLink(0, "RPV", "LAB");
    m->AddSegmentToIKLink(0, "RTH", "RPV");
    // Numbers run on across the segments: RPV takes 1 to 6, RTH 7 to 9 after three zeros, so
    // dofCount below must stay 9.
    m->FindSegment("RPV")->ikDegreesOfFreedom = {1, 2, 3, 4, 5, 6};
    m->FindSegment("RTH")->ikDegreesOfFreedom = {0, 0, 0, 7, 8, 9};
    m->ikLinks[0]->dofCount = 9;
    return m;
  }();
  return *model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  kw::models::BayesianPriorText prior;
  std::string refusal;
  if (!kw::models::ParseBayesianPrior(text, prior, refusal)) {
    // The string started empty, so a reason here can only come from the parser.
    if (refusal.empty()) std::abort();
    return 0;
  }
  // A negative count turns into a huge size_t, which the size comparisons below then reject.
  const size_t n = static_cast<size_t>(prior.variableCount), m = static_cast<size_t>(prior.coordinateCount);
  if (prior.variableNames.size() != n || prior.coordinateNames.size() != m) std::abort();
  if (prior.variableMatrices.size() != 101 || prior.coordinateMatrices.size() != 101) std::abort();
  for (size_t p = 0; p < 101; ++p) {
    // Matrices are flat and square: 3 variables need 9 values in each block.
    if (prior.variableMatrices[p].size() != n * n || prior.coordinateMatrices[p].size() != m * m) std::abort();
    for (const double v : prior.variableMatrices[p])
      if (!std::isfinite(v)) std::abort();
  }
  kw::models::CBayesianIKPrior mapped;
  if (kw::models::MapBayesianPrior(prior, Model(), 0, mapped, refusal) &&
      (mapped.ikVariableParameterIndex.size() != n || mapped.targetInverseCovariance.size() != 101))
    std::abort();
  return 0;
}
