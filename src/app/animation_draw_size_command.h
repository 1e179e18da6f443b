// Set_Animation_Draw_Size: the size of the spheres the 3D view draws for chosen targets of the
// selected motion files (the files' point display modes), or that they are not drawn.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

// "MEDIUM" 0, "SMALL" 1, "LARGE" 2, "DON'T DRAW" 3 (case ignored, no blanks trimmed); -1 otherwise.
int AnimationDrawSizeCode(const std::string& word);

class CCommandSignalSetAnimationDrawSize : public CCommandBase {
 public:
  CCommandSignalSetAnimationDrawSize();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};
