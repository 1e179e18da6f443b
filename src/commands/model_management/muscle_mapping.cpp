/*
 * Ties one resolved signal to one muscle and gives that muscle the colour table for showing the
 * signal's value. Execute reads the parameters, finds the link model, resolves the signal
 * selection from the command's script text and then finds the muscle; each step can end the run
 * with a logged error. The muscle's fields are written only after all of them have succeeded, so a
 * failed run leaves an earlier mapping as it was.
 */
#include "commands/model_management/muscle_mapping.h"

#include "commands/model_building/model_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "models/core/link_model_base.h"
#include "models/core/muscle.h"
#include "pipeline/command_signals.h"
#include "workspace/file_list.h"

namespace kw::models {

// Works pair by pair; a pair whose position does not rise adds no entries. The two weights add up
// to (n - 1)/n, so a channel of 255 is never quite reached: with n = 127 and red fading to green,
// entry 0 has red 255 * 126 / 127, cut to 252, and entry 126 has red 0 and green 252.
std::vector<uint32_t> BuildColourRamp(const std::vector<ColourStop>& stops) {
  std::vector<uint32_t> table;
  if (stops.size() < 2) return table;
  for (size_t s = 0; s + 1 < stops.size(); ++s) {
    const ColourStop& a = stops[s];
    const ColourStop& b = stops[s + 1];
    const int n = b.position - a.position;
    for (int l = 0; l < n; ++l) {
      const auto mix = [n, l](uint8_t low, uint8_t high) {
        return static_cast<uint32_t>(static_cast<double>(low) * (n - 1 - l) / n + static_cast<double>(high) * l / n);
      };
      table.push_back(mix(a.red, b.red) + 256u * mix(a.green, b.green) + 65536u * mix(a.blue, b.blue));
    }
  }
  return table;
}

CCommandMapSignalToMuscle::CCommandMapSignalToMuscle() {
  SetNames({"Map_Signal_To_Muscle"});
  Description = "Map Signal To Muscle";
  IsHidden = true;
  AddAliasedParameter({"CALIBRATION_FILE", "LINK_MODEL_NAME", "CALIBRATION_FILE_NAME", "FILE_NAME"}, "", PARAM_TEXT,
                      false);
  AddParameter("MUSCLE_NAMES", PARAM_TEXT, "", false);
  AddParameter("SIGNAL_TYPE", PARAM_TEXT, "ANALOG", true);
  AddParameter("SIGNAL_NAME", PARAM_TEXT, "", true);
  AddParameter("SIGNAL_FOLDER", PARAM_TEXT, "ORIGINAL", true);
  AddParameter("COMPONENT", PARAM_TEXT, "MAGNITUDE", true);
  DescribeNumber("COMPONENT", kw::pipeline::SignalComponent("X|Y|Z|R|MAGNITUDE"));
}

std::unique_ptr<CCommandBase> CCommandMapSignalToMuscle::CreateInstance() const {
  return std::make_unique<CCommandMapSignalToMuscle>();
}

// Accepts anything; the required values are tested in Execute.
bool CCommandMapSignalToMuscle::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) {
  return true;
}

bool CCommandMapSignalToMuscle::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  const size_t mark = log.entries.size();
  const std::string modelName = GetValue("CALIBRATION_FILE");
  std::vector<std::string> muscles;
  GetListValue("MUSCLE_NAMES", muscles);
  if (modelName.empty() || muscles.empty()) {
    EnsureErrorLogged(log, mark, "Map_Signal_To_Muscle needs a CALIBRATION_FILE and a muscle name.");
    return false;
  }
  auto* model = dynamic_cast<LinkModelBase*>(NamedModel(modelName));
  if (model == nullptr) {
    EnsureErrorLogged(log, mark, "There is no link model " + modelName + " in the workspace.");
    return false;
  }
  // Parsing the script text fills this copy, not the command's own parameters.
  CCommandProperties properties = *this;
  std::string text = GetScriptText();
  ParseCommandText(text, properties);
  ResolvedSignals signals;
  ResolveSignalSelection(properties, log, signals);
  if (signals.size() == 0) {
    EnsureErrorLogged(log, mark, "Map_Signal_To_Muscle found no signal.");
    return false;
  }
  // Only the first name of MUSCLE_NAMES is looked up.
  CMuscle* muscle = model->FindMuscle(muscles.front());
  if (muscle == nullptr) {
    EnsureErrorLogged(log, mark, "The model has no muscle " + muscles.front() + ".");
    return false;
  }
  // The binding keeps the signal's own folder and the chosen component (the resultant by default),
  // so the view finds the row that was resolved.
  const std::string componentText = TrimmedBlanks(GetValue("COMPONENT"));
  const int component = CompareNoCase(componentText, "MAGNITUDE") == 0 || componentText.empty()
                            ? 3
                            : ComponentIndexFromName(componentText);
  // When several signals resolve, the first one is bound; the front() calls rely on the size check
  // above.
  muscle->colourMapped = true;
  muscle->mapSignalName = signals.names.front();
  muscle->mapSignalType = signals.types.front();
  muscle->mapProcessed = signals.processed.front() ? 1 : 0;
  muscle->mapSignalFolder = signals.folders.front();
  // An index outside 0 to 3 becomes 3, the same value as MAGNITUDE.
  muscle->mapComponent = component < 0 || component > 3 ? 3 : component;
  // Stops at 0, 127 and 255 give 127 + 128 = 255 entries, indexed 0 to 254.
  muscle->colourTable = BuildColourRamp({{0, 255, 0, 0}, {127, 0, 255, 0}, {255, 0, 0, 255}});
  return true;
}

void AddMuscleMappingCommandFactories() { AddModelCommandFactory<CCommandMapSignalToMuscle>(); }

}  // namespace kw::models
