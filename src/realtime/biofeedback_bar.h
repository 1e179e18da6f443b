// What the biofeedback bar does to the engine's two pipelines and graph settings, apart from its
// widgets: adding, removing and moving processes, adding and deleting graphs, and the display
// settings' toggles. Item i of each list is command i of its pipeline.
#pragma once

#include <string>
#include <vector>

class CCommandCatalogue;
class CPipeline;

namespace kw::realtime {

struct RealTimeGraphSettings;

// The process tree: each category of the catalogue with its command names, in registration order.
struct ProcessCategory {
  std::string name;
  std::vector<std::string> commands;
};
std::vector<ProcessCategory> ProcessTree(const CCommandCatalogue& catalogue);

// The outcome of an add: the index inserted at, or what stopped it.
enum class AddProcessResult { Added, NothingSelected, Category, Unknown };
// Adds the process named by the tree's selected text at the focus index + 1 (the end when the
// focus is 0 or none, -1); index receives where it went.
AddProcessResult AddProcess(CPipeline& pipeline, const CCommandCatalogue& catalogue, const std::string& text,
                            int focus, int& index);
// Removes the selected commands; the index to select afterwards (-1: none left).
int RemoveProcesses(CPipeline& pipeline, std::vector<int> selected);
// Moves the selected commands one place up (delta < 0) or down (delta > 0); a move stops at the
// first item that would leave the list. The new selection.
std::vector<int> MoveCommands(CPipeline& pipeline, std::vector<int> selected, int delta);
// Deletes the graph at the focus: false (nothing done) when the focus is negative or the pipeline
// empty. select receives the index to select afterwards (-1: none).
bool DeleteGraph(CPipeline& graphs, int focus, int& select);
// The list labels of a pipeline's commands.
std::vector<std::string> ListLabels(const CPipeline& pipeline);
std::vector<std::string> ScriptNames(const CPipeline& pipeline);

// The full-screen toggle: on shows the XY plane; off takes the plane from the checked radio
// (0 X-Y, 1 Y-Z, 2 X-Z).
void ToggleFullScreen(RealTimeGraphSettings& settings, int checkedPane);
// Frames to graph and maximum gap typed into the bar: the whole number typed ("1e3" is 1,000), kept
// within 1 to 100,000; a text that is no whole number ("12abc", "6,5") keeps the count before.
int ReadFrameCount(const std::string& text, int before);

inline constexpr const char* kSelectProcessText = "Please select a process to add!";
inline constexpr const char* kNoGraphToDeleteText = "No graphs or none selected to delete!";
inline constexpr const char* kClearPipelineQuestion = "Remove all items from the processing pipeline?";
// R8: a real-time pipeline is only loaded here; each frame runs its commands' real-time forms.
inline constexpr const char* kRealTimePipelineNote =
    "Real-time pipelines are not run as a batch: each live frame runs their real-time forms.";

}  // namespace kw::realtime
