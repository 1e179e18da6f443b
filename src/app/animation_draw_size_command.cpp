/*
 * Checks and runs a pipeline command that stores a draw size code for chosen targets in each
 * selected motion file. The size word is trimmed and turned into a code by the same two helpers in
 * CheckParameters and Execute, so both judge it alike. Execute then resolves the signal selection
 * once and applies it file by file.
 */
#include "app/animation_draw_size_command.h"

#include "core/strings.h"
#include "data/signal_types.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

namespace {

// AnimationDrawSizeCode compares whole words, so blanks must go first: " large " becomes "large"
// and gives 2. The stored property keeps its blanks.
std::string TrimmedDrawSize(const CCommandProperties& properties) {
  std::string value = properties.GetValue("DRAW_SIZE");
  TrimLeftWhitespace(value);
  TrimRightWhitespace(value);
  return value;
}

}  // namespace

// The codes do not rise with the size (MEDIUM is 0, SMALL is 1), so they must not be compared as
// magnitudes. CheckParameters relies on -1 being the only negative result.
int AnimationDrawSizeCode(const std::string& word) {
  if (CompareNoCase(word, "SMALL") == 0) return 1;
  if (CompareNoCase(word, "MEDIUM") == 0) return 0;
  if (CompareNoCase(word, "LARGE") == 0) return 2;
  if (CompareNoCase(word, "DON'T DRAW") == 0) return 3;
  return -1;
}

CCommandSignalSetAnimationDrawSize::CCommandSignalSetAnimationDrawSize() {
  SetNames({"Set_Animation_Draw_Size"});
  Description =
      "Set the size of the sphere that is drawn in the 3D animation viewer."
      "\nOptions: SMALL, MEDIUM, LARGE, DON'T DRAW";
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("DRAW_SIZE", PARAM_TEXT, "MEDIUM", true);
}

std::unique_ptr<CCommandBase> CCommandSignalSetAnimationDrawSize::CreateInstance() const {
  return std::make_unique<CCommandSignalSetAnimationDrawSize>();
}

bool CCommandSignalSetAnimationDrawSize::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  if (!CheckSignalParameters(properties, log, false)) return false;
  if (AnimationDrawSizeCode(TrimmedDrawSize(properties)) < 0) {
    log.AddString("\tError! DRAW_SIZE holds \"" + properties.GetValue("DRAW_SIZE") +
                    "\", which is no target size (SMALL, MEDIUM, LARGE or DON'T DRAW); the command was not run.",
                LOG_ERROR);
    return false;
  }
  return true;
}

bool CCommandSignalSetAnimationDrawSize::Execute(CProcessingLog& log, bool) {
  // Refused parameters return true, as does a missing file list below, so the result does not tell
  // whether a size was set.
  if (!ParametersAccepted(*this, log)) return true;
  const std::string size = TrimmedDrawSize(*this);
  log.AddMessageArg(24069, size);
  const int code = AnimationDrawSizeCode(size);

  std::string text = GetScriptText();
  ParseCommandText(text, *this);
  ResolvedSignals resolved;
  ResolveSignalSelection(*this, log, resolved);

  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return true;
  for (int32_t i = 0; i < files->GetSelectedCount(); ++i) {
    log.AddMessageArg(24000, files->GetSelectedName(i));
    ZIdCapDataFile* file = files->GetSelectedFile(i);
    if (file == nullptr) continue;
    for (size_t s = 0; s < resolved.size(); ++s) {
      // The test sits inside the file loop, so one signal that is no target is reported once per
      // file: twice with two files selected.
      if (resolved.types[s] != SignalTypes::TARGET) {
        log.AddMessage(24070);
        continue;
      }
      FindSelectedFileSignal(i, s, resolved);  // looked up so that a name the file lacks is said
      // The lookup's result is not used, so the mode is set under this name even when the file
      // lacks the signal.
      file->SetPointDisplayMode(resolved.names[s], code);
    }
  }
  return true;
}
