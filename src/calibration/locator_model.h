// LinkModel_Tarvel: the platform locator's device model, one per locator trial ("<path>_Tarvel
// Jig", workspace object kind 17): a hybrid model whose body segments are the jigs of the jig
// definition file, each fitted to the trial's markers so that its static pose is its platform's
// frame in the laboratory.
#pragma once

#include <array>
#include <string>

#include "models/hybrid/hybrid_model.h"

class CSegment_Tarvel;

class LinkModel_Tarvel : public LinkModel_Hybrid {
 public:
  KW_DECLARE_DYNCREATE(LinkModel_Tarvel);

  LinkModel_Tarvel();
  explicit LinkModel_Tarvel(CDataTable* table);

  // The model builder's windows are never shown for a locator model.
  void ShowHideModelBuilderDialogs(bool /*show*/) override {}
  // The device models' template loader (calibration/device_template.h): the template is added to
  // the model as it stands; merge and mode are not used.
  bool LoadModelFile(const std::string& path, bool merge, int32_t mode) override;
  // After a workspace read: the hybrid model's, then the stored jigs get their markers again from
  // the configured jig file (a stored jig keeps neither them nor the trial's markers identified
  // for it), the trial's markers are identified, and the model is built and its trials posed.
  void UpdateSegmentsAfterRead() override;
  // One jig segment per jig of the configured file (existing ones get the new markers).
  void ReadJigDefinitions();
  // The jig segment of the name, appended when missing, with the jig's markers.
  CSegment_Tarvel* SetJig(const std::string& name, const std::array<std::array<float, 3>, 4>& markers);
  // Each jig's four markers among the static targets. Always true.
  bool IdentifyJigMarkers(CProcessingLog* log = nullptr);

  std::array<float, 9> jigOrientation{1, 0, 0, 0, 1, 0, 0, 0, 1};
};

namespace kw::calibration {
inline constexpr const char* kTarvelTag = "Tarvel";
// "<path>_Tarvel Jig".
std::string TarvelModelName(const std::string& trialPath);
// Sets the trial up as a locator trial: its model with the trial as calibration file, the tag,
// the jigs, their markers and the build. Null when the calibration copy could not be read.
LinkModel_Tarvel* OpenTarvelTrial(ZIdCapDataFile& trial);
}  // namespace kw::calibration
