/*
 * Computes what the bars and splitters show from plain values. Nothing is kept between calls: the
 * caller holds the frames and the playback carry. Numbers out of range are either brought into
 * range or refused with an empty optional. ResetFrames fills in unset first and last frames, which
 * the playback functions then step through.
 */
#include "app/bar_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "app/program_version.h"
#include "core/strings.h"

namespace kw::app {

FileBarEntries BuildFileBarEntries(const FileBarInput& in) {
  FileBarEntries out;
  auto add = [&](const std::string& text, const std::string& selection) {
    out.texts.push_back(text);
    out.selections.push_back(selection);
    return static_cast<int>(out.texts.size()) - 1;
  };
  auto find = [&](const std::string& text) {
    auto it = std::find(out.texts.begin(), out.texts.end(), text);
    return it == out.texts.end() ? -1 : static_cast<int>(it - out.texts.begin());
  };
  for (const FileBarInput::File& file : in.files) {
    int index = add(in.longFilenames ? file.fullPath : file.shortName, file.fullPath);
    if (CompareNoCase(file.fullPath, in.selectionText) == 0) out.selected = index;
  }
  const bool multiple = in.selectionText == "MULTIPLE_SELECTION";
  add("GLOBAL", "GLOBAL");
  if (!in.files.empty()) {
    add("ALL_FILES", "ALL_FILES");
    if (multiple) add("MULTIPLE_SELECTION", "MULTIPLE_SELECTION");
  }
  add("EACH_KWO_WORKSPACE", "EACH_KWO_WORKSPACE");
  add("ALL_KWO_GLOBALS", "ALL_KWO_GLOBALS");
  // These flags override a file matched above, and a matching tag below overrides the flags.
  // ALL_FILES and MULTIPLE_SELECTION are looked up only when there are files, since they are not
  // listed otherwise.
  if (!in.files.empty() && in.allFiles) out.selected = find("ALL_FILES");
  else if (in.global) out.selected = find("GLOBAL");
  else if (in.eachWorkspace) out.selected = find("EACH_KWO_WORKSPACE");
  else if (in.allWorkspaceGlobals) out.selected = find("ALL_KWO_GLOBALS");
  else if (!in.files.empty() && multiple) out.selected = find("MULTIPLE_SELECTION");
  for (const std::string& tag : in.tags) {
    int index = add(tag, tag);
    if (CompareNoCase(tag, in.selectionText) == 0) out.selected = index;
  }
  return out;
}

std::optional<int> FileBarSpinTarget(int current, int delta, int count) {
  const int target = current + delta;
  // An empty list refuses every target; from no selection (-1) a step of +1 reaches entry 0.
  if (target < 0 || target > count - 1) return std::nullopt;
  return target;
}

int ClampReportPage(int page, int pageEntries) {
  if (page <= 0) page = 1;
  if (pageEntries >= 1 && page > pageEntries - 1) page = pageEntries - 1;
  // With one entry the limit above is 0, so the page is raised to 1 again. With 5 entries, page 9
  // gives 4.
  return page <= 0 ? 1 : page;
}

int TypedReportPage(const std::string& text, int pageEntries) {
  int page = LeadingInteger(text);
  if (page <= 0) return 1;
  if (pageEntries >= 1 && page > pageEntries - 1) page = pageEntries < 2 ? 1 : pageEntries - 1;
  return page;
}

int ZoomPercent(int selectedEntry, const std::string& text) {
  if (selectedEntry >= 0 && selectedEntry < 5) return kZoomPercents[selectedEntry];
  return std::clamp(LeadingInteger(text), 30, 400);
}

std::optional<int> TypedZoomPercent(const std::string& text) {
  std::string number = text;
  size_t percent = text.find('%', 1);
  if (percent != std::string::npos) number = text.substr(0, text.find('%'));
  int value = LeadingInteger(number);
  // Refuses what ZoomPercent would limit: 500 gives nothing here, but 400 there.
  if (value < 26 || value > 400) return std::nullopt;
  return value;
}

int ZoomEntryOf(int percent) {
  for (int i = 0; i < 5; ++i)
    if (kZoomPercents[i] == percent) return i;
  return -1;
}

float SpeedFactor(int position) {
  static const float factors[] = {0.25f, 0.5f, 1.0f, 2.0f, 3.0f, 5.0f};
  return position >= 0 && position <= 5 ? factors[position] : 2.0f;
}

int AdvancePlayback(const AnimationFrames& frames, double elapsedMs, float speed, bool captureRate, double& carry) {
  const int first = std::max(frames.first, 1);
  const int last = std::max(frames.last, first);
  const int span = last - first + 1;
  double step = 1.0;
  if (captureRate) {
    const double rate = frames.pointRate > 0.0f ? frames.pointRate : 1.0;
    // At point rate 100 and speed 1, a tick of 125 ms gives 12.5: 12 frames now and 0.5 in carry,
    // so an equal next tick advances 13.
    step = carry + std::max(elapsedMs, 0.0) / 1000.0 * speed * rate;
    // A step that is not finite would stay in carry and spoil each later tick; instead the frame
    // holds and carry restarts at 0.
    if (!std::isfinite(step)) step = 0.0;
  }
  const double whole = std::floor(step);
  carry = step - whole;
  // fmod brings the step below span before the cast, so a very long pause cannot overflow the
  // integer. In frames 10..19, current 18 and 3 whole frames give offset 11, and 11 % 10 leads to
  // frame 11.
  const int64_t offset = static_cast<int64_t>(std::clamp(frames.current, first, last)) - first +
                         static_cast<int64_t>(std::fmod(whole, static_cast<double>(span)));
  return first + static_cast<int>(offset % span);
}

int StepFrame(const AnimationFrames& frames, int direction) {
  const int first = std::max(frames.first, 1);
  const int last = std::max(frames.last, first);
  const int current = std::clamp(frames.current, first, last);
  if (direction > 0) return current >= last ? first : current + 1;
  if (direction < 0) return current <= first ? last : current - 1;
  return current;
}

std::string FrameTimeText(int frame, float pointRate) {
  if (pointRate == 0.0f) return {};
  char text[64];
  // Frame 51 at rate 100 gives "0.5 s".
  std::snprintf(text, sizeof text, "%3.3g s", static_cast<double>(frame - 1) / pointRate);
  return text;
}

std::string SpeedText(float factor) {
  char text[32];
  std::snprintf(text, sizeof text, "%gx", static_cast<double>(factor));
  return text;
}

AnimationFrames ResetFrames(AnimationFrames* file) {
  if (!file) return AnimationFrames{1, 1, 1, 1};
  // An unset last frame also puts current back to 1. When only first is unset, current is kept but
  // last is still replaced by count.
  if (file->last == 0) {
    file->first = 1;
    file->last = file->count;
    file->current = 1;
  }
  if (file->first == 0) {
    file->first = 1;
    file->last = file->count;
  }
  return *file;
}

}  // namespace kw::app

namespace kw::app {

bool IsLibraryIndexPath(const std::string& path) {
  // The length is tested first because size() - 4 would wrap round on a shorter path.
  return path.size() >= 4 && CompareNoCase(path.substr(path.size() - 4), ".kwx") == 0;
}

SplitterPanes AnimationSplitterPanes(int height, bool sliderVisible, int sliderHeight, bool sliderHasControl) {
  SplitterPanes panes;
  panes.viewBottom = height;
  if (sliderVisible && sliderHeight > 0 && sliderHasControl) {
    panes.sliderPlaced = true;
    panes.sliderTop = height - sliderHeight;
    panes.viewBottom = height - sliderHeight;
  }
  return panes;
}

AnimationViewLayout LayoutAnimationView(int mode, int width, int height, bool sliderVisible,
                                        int sliderHeight) {
  AnimationViewLayout layout;
  // These numbers are ApplicationMode values written out (7 is the workspace, 4 below is real
  // time), so a change to that enum has to be repeated here.
  if (mode == 7 || mode == 1 || mode == 3 || mode == 8 || mode == 9) return layout;
  layout.apply = true;
  layout.viewRight = width;
  if (sliderVisible && mode != 4) {
    layout.sliderShown = true;
    layout.sliderTop = height - sliderHeight;
    layout.sliderBottom = height;
    layout.viewBottom = height - sliderHeight;
  } else {
    layout.viewBottom = height;
    layout.setViewport = true;
  }
  return layout;
}

}  // namespace kw::app
