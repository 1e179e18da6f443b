// The decisions of the active-file bar, the report page bar and the animation control bar,
// without the bars.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kw::app {

// What the active-file bar reads of the workspace file list.
struct FileBarInput {
  struct File {
    std::string shortName;
    std::string fullPath;
  };
  std::vector<File> files;        // in the order of the sorted name list
  std::vector<std::string> tags;  // sorted, without duplicates
  std::string selectionText;
  bool allFiles = false;
  bool global = false;
  bool eachWorkspace = false;
  bool allWorkspaceGlobals = false;
  bool longFilenames = false;
};

struct FileBarEntries {
  std::vector<std::string> texts;       // what the list shows
  std::vector<std::string> selections;  // the selection text each entry stands for
  int selected = -1;                    // -1: no entry selected
};

FileBarEntries BuildFileBarEntries(const FileBarInput& input);
// The entry a spin step of delta (+1 towards the last entry) reaches, or nothing outside the list.
std::optional<int> FileBarSpinTarget(int current, int delta, int count);

// Report page bar.
inline constexpr int kZoomPercents[] = {100, 75, 50, 40, 30};
// The page number within 1 .. entries - 1 (no upper limit with no entries).
int ClampReportPage(int page, int pageEntries);
// The page a typed text shows (the typed-box rule: fewer than two entries gives 1).
int TypedReportPage(const std::string& text, int pageEntries);
// The zoom of the bar: the selected entry's, else the typed number limited to 30..400.
int ZoomPercent(int selectedEntry, const std::string& text);
// The zoom a finished typed text sets: a number of 26..400 (before any "%"), else nothing.
std::optional<int> TypedZoomPercent(const std::string& text);
// The list entry of a percentage, -1 for a percentage the list lacks.
int ZoomEntryOf(int percent);

// Animation control bar.
float SpeedFactor(int position);
inline constexpr int kNormalSpeedPosition = 2;

struct AnimationFrames {
  int first = 0;
  int last = 0;
  int current = 0;
  int count = 0;
  float pointRate = 0.0f;  // frames per second; 0 when the file stores none
};
// The frames a reset shows for the active file (nothing: no active file, all 1); the file's
// own first and last frames are fixed when they are unset.
AnimationFrames ResetFrames(AnimationFrames* activeFile);

// Playback: the frame shown after elapsedMs at the speed factor. At capture rate the frames
// advance by elapsed time x speed x point rate (whole frames; the fraction carries to the next
// tick through carry); drawing every frame advances one frame a tick. Past the last frame
// playback wraps to the first.
int AdvancePlayback(const AnimationFrames& frames, double elapsedMs, float speed, bool captureRate, double& carry);
// One frame forward (+1) or back (-1), wrapping between the first and the last frame.
int StepFrame(const AnimationFrames& frames, int direction);
// The time of a frame, (frame - 1) / point rate, as "%3.3g s"; empty when the rate is 0.
std::string FrameTimeText(int frame, float pointRate);
// The speed factor as "%gx".
std::string SpeedText(float factor);

}  // namespace kw::app

namespace kw::app {

// Whether a chosen path names a library index file: at least four characters ending in ".kwx",
// ignoring case.
bool IsLibraryIndexPath(const std::string& path);

// The animation splitter's panes: the 3D view over the slider pane. With a visible slider pane
// of height h hosting a control the slider takes the bottom h pixels; else the 3D view takes all.
struct SplitterPanes {
  int viewBottom = 0;
  bool sliderPlaced = false;
  int sliderTop = 0;
};
SplitterPanes AnimationSplitterPanes(int height, bool sliderVisible, int sliderHeight, bool sliderHasControl);

// How the frame lays out the 3D view and the slider view in a nested splitter of w x h: nothing
// in the workspace mode and in the modes whose panes the splitters share (1, 3, 8, 9); the slider
// at the bottom while it is visible (never in real time); else the 3D view takes it all and its
// viewport is set to the whole area. Both views run from x = 1 to w.
struct AnimationViewLayout {
  bool apply = false;
  bool sliderShown = false;
  int viewLeft = 1, viewTop = 0, viewRight = 0, viewBottom = 0;
  int sliderTop = 0, sliderBottom = 0;
  bool setViewport = false;  // viewport 0, 0, w, h
};
AnimationViewLayout LayoutAnimationView(int mode, int width, int height, bool sliderVisible,
                                        int sliderHeight);

}  // namespace kw::app
