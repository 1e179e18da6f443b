// What the model commands share: choosing the model a command acts on, and the hybrid model of a
// workspace entry. A command whose model parameter is empty acts on the model a template is being
// loaded into, else on the active model.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"
#include "pipeline/command_catalogue.h"

class CSegment_Base;
class IWorkspaceLinkModel;
class ZIdCapDataFile;
class LinkModel_Hybrid;
class LinkModelBase;

namespace kw::models {

// The names a model command's model parameter is given by.
inline const std::vector<std::string> kModelNames5 = {"CALIBRATION_FILE", "LINK_MODEL_NAME", "CALIBRATION_FILE_NAME",
                                                      "FILE_NAME", "MODEL_NAME"};
// Two texts equal without regard to case.
bool SameText(const std::string& a, const std::string& b);

// The template's load target, else the workspace's active model (null when none).
IWorkspaceLinkModel* ActiveModelForCommand();
// ActiveModelForCommand, else the workspace's only model.
IWorkspaceLinkModel* ActiveOrSingleModel();
// The first name the model value expands to among the workspace's models; empty when none.
std::string FirstModelName(const std::string& value);
// The workspace model of that name, read in first when it is only indexed; null when none.
IWorkspaceLinkModel* WorkspaceModelNamed(const std::string& name);
// The model a command's model parameter names, the one lookup of every model command: the first
// model the value names (ExpandFileNamesModels: a standing trial's path or pattern, ALL_FILES, or a
// model's own name), read in when it is only indexed; null for an empty value or when none matches.
IWorkspaceLinkModel* NamedModel(const std::string& value);
LinkModel_Hybrid* AsHybrid(IWorkspaceLinkModel* model);
// The hybrid model of a command's model parameter: the active model for an empty value, else
// NamedModel; null when that is no hybrid model.
LinkModel_Hybrid* CalibrationFileModel(const std::string& value);
// The same for any link model (the conventional gait model included).
LinkModelBase* CalibrationFileLinkModel(const std::string& value);
// The standing-trial position of a calibration target, a landmark or a virtual target of the
// model, in that order; false when the name is none of them or has no position.
bool StaticItemPosition(const LinkModel_Hybrid& model, const std::string& name, std::array<float, 3>& position);
// The workspace's active motion file; null when none.
ZIdCapDataFile* ActiveMotionFile();
// A segment name typed as its display name turned into its key ("Segment Names").
std::string SegmentKeyName(const std::string& text);
// The segment's standing-trial frame: local = rotation * (point - origin), rows of the rotation
// being the segment's axes.
std::array<float, 3> InSegmentFrame(const CSegment_Base& segment, const std::array<float, 3>& point);

// A number of a segment a command is given: its parameter, what it is, whether it may be an
// expression over the model's metrics and whether it must be 0 or more.
struct SegmentNumberParameter {
  const char* parameter;
  const char* what;
  bool expression;
  bool zeroOrMore;
};
// The graphics placement numbers of a segment command.
extern const SegmentNumberParameter kSegmentGraphicsNumbers[10];
// The number rules of the segment numbers the command has: numbers (or expressions over the model's
// metrics, evaluated by the command) that may be empty, from 0 where zeroOrMore.
void DescribeSegmentNumbers(CCommandProperties& command, const std::vector<SegmentNumberParameter>& numbers);
// The number rules of a landmark's offsets (MCS_ML, MCS_AP, MCS_AXIAL, or the three of
// LANDMARK_LOCATION): numbers or expressions over the model's metrics, evaluated when the model is
// built, which may be empty.
void DescribeLandmarkOffsets(CCommandProperties& command);
// True when every offset the command gives the landmark is one the model can take: a number, or an
// expression that is no single name the model's metrics lack; else false after an Error! line
// naming the parameter, the text and the landmark left as it was.
bool LandmarkOffsetsTaken(const CCommandBase& command, const LinkModel_Hybrid& model, const std::string& landmark,
                          CProcessingLog& log);
// Why the first of the given numbers of the command that the model cannot take cannot be taken
// (SegmentNumberProblem); "" when every one can.
std::string SegmentNumbersProblem(const CCommandBase& command, const LinkModel_Hybrid& model, const std::string& segment,
                                  const std::vector<SegmentNumberParameter>& numbers);

// Declares a model command whose own parts are its constructor, check and Execute.
#define KW_MODEL_COMMAND(Class, Category)                                                       \
  class Class : public CCommandBase {                                                           \
   public:                                                                                      \
    Class();                                                                                    \
    std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<Class>(); } \
    std::string GetCategory() const override { return Category; }                               \
    bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;          \
    bool Execute(CProcessingLog& log, bool haltOnError) override;                                \
  }

// Gives the command class to the catalogue under its script name.
template <typename T>
void AddModelCommandFactory() {
  AddCommandClass<T>();
}

}  // namespace kw::models
