// Export_3D_Animation_To_Image and Export_3D_Animation_To_Video: the frames and sizes of the
// export are decided here; the 3D view draws and writes them (kw::workspace::AnimationView()).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

// The image export dialog's values (dialog 462).
struct AnimationImageExportValues {
  std::string fileName, imageFileName, imageFormat, outputWidth, outputHeight, startFrame, endFrame;
  bool appendFrameToFileName = false;
  std::vector<std::string> eventSequence, excludeEvents;
};

// The video export dialog's values (dialog 458). currentFrameRate < 0: no active file.
struct VideoExportValues {
  std::string fileName, videoFileName, frameRateDivisor, outputWidth, outputHeight;
  float currentFrameRate = -1.0f;
  std::vector<std::string> eventSequence, excludeEvents;
};

class CCommandExportAnimationFrame : public CCommandBase {
 public:
  CCommandExportAnimationFrame();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandExportAnimationFrame>();
  }
  std::string GetCategory() const override { return "File Save/Export"; }
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

class CCommandExportAnimationToVideo : public CCommandBase {
 public:
  CCommandExportAnimationToVideo();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandExportAnimationToVideo>();
  }
  std::string GetCategory() const override { return "File Save/Export"; }
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

namespace kw::exporters {
// A time in seconds as a frame of a file at `rate` (1 when 0): trunc(t x rate + 1.5).
int32_t AnimationTimeToFrame(double time, float rate);
// The generated image name: "<prefix><short name without its extension>_<frame>.<format>".
std::string AnimationImageName(const std::string& prefix, const std::string& shortName, int32_t frame,
                               const std::string& format);
}  // namespace kw::exporters
