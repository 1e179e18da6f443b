// What the animation-export and multiple-file commands ask of the 3D view, the animation control
// bar and the synchronised-files window. The program's view, bar and window implement these; until
// they are installed every request answers "no view".
#pragma once

#include <cstdint>
#include <string>

#include "core/safe_write.h"

namespace kw::workspace {

// The largest side, in pixels, of an image or video frame drawn for an export: 8192 x 8192 is a
// picture of 256 MiB in 32 bits, which every view that draws one can hold.
inline constexpr int32_t kMostExportSide = 8192;

// A recording of the active file's animation into an AVI file.
struct VideoRecordingRequest {
  std::string fileName;  // the motion file
  std::string videoPath;
  int32_t startFrame = 1, endFrame = 1;  // 1 is the file's first frame
  int32_t divisor = 1;                   // every divisor-th frame
  int32_t width = 320, height = 240;
};

class IAnimationView {
 public:
  virtual ~IAnimationView() = default;
  // False when there is no 3D view to draw with.
  virtual bool Exists() const { return false; }
  virtual int32_t CurrentFrame() const { return 1; }
  virtual void SetCurrentFrame(int32_t /*frame*/) {}
  virtual void WindowSize(int32_t& width, int32_t& height) const { width = height = 0; }
  // True while the view is shown on the screen (its window size is then the picture's).
  virtual bool OnScreen() const { return false; }
  // Stops the animation (the view's animating flag).
  virtual void StopAnimating() {}
  // Draws the active file's current frame at width x height and writes it to `path`; the file
  // type follows the extension (".png", ".bmp", ".jpg", ".gif", case ignored; anything else gets
  // ".jpg" appended and is written as JPEG). `written` is the path written; false with `error`.
  virtual bool CaptureImage(const std::string& path, int32_t width, int32_t height, std::string& written,
                            std::string& error) {
    written.clear();
    error = "There is no 3D view to draw the image.";
    (void)path, (void)width, (void)height;
    return false;
  }
  // The same picture as CaptureImage, its file written whole beside its target but not yet in its
  // place (`prepared`, committed with the other files of a set), carrying `stamp` where its format
  // holds a text. `written` is the path it replaces once committed; false with `error`.
  virtual bool PrepareImage(const std::string& path, int32_t width, int32_t height, const std::string& stamp,
                            kw::core::PreparedWrite& prepared, std::string& written, std::string& error) {
    written.clear();
    error = "There is no 3D view to draw the image.";
    (void)path, (void)width, (void)height, (void)stamp, (void)prepared;
    return false;
  }
  // The stamp an image file's bytes carry (PrepareImage's); empty for none.
  virtual std::string ImageStamp(const std::string& bytes) const {
    (void)bytes;
    return {};
  }
  // Arms a recording: the view steps one frame per tick from the frame before the start and
  // writes the range. False with `error` when it cannot.
  virtual bool ArmRecording(const VideoRecordingRequest& /*request*/, std::string& error) {
    error = "There is no 3D view to record the animation.";
    return false;
  }
  virtual bool RecordingArmed() const { return false; }
  virtual void DisarmRecording() {}
  // Waits while the armed recording runs to its end (the view steps its frames meanwhile) and
  // returns whether its file was written; `outcome` is what the view says of it ("AVI Capture
  // completed.", or why the file was not written). A command that records reports this in its own
  // log, so that nothing later cuts the recording short and no file is claimed that is not there.
  virtual bool FinishRecording(std::string& outcome) {
    outcome = "There is no 3D view to record the animation.";
    return false;
  }
};

class IAnimationControl {
 public:
  virtual ~IAnimationControl() = default;
  virtual void SetPlaying(bool /*playing*/) {}
  // Speed slider position 0 to 5 (2 is speed 1).
  virtual void SetSpeedPosition(int32_t /*position*/) {}
  // The current-frame box and the frame slider.
  virtual void SetFrameBox(int32_t /*frame*/) {}
};

class ISyncFilesPanel {
 public:
  virtual ~ISyncFilesPanel() = default;
  virtual void RefreshList() {}
  virtual void ClearSynchronizedFiles() {}
  // The file (full name, case ignored) becomes synchronised with this start frame.
  virtual void SetFileStartFrame(const std::string& /*fileName*/, int32_t /*startFrame*/) {}
  virtual void Show() {}
};

// Arms the view's recording of the request's file (the active one) and plays it at speed 1 from
// the frame before the start (the last frame for a start of 1), so that the first step shows the
// start frame. False, with the view's reason in `error`, when the view refuses.
bool StartAnimationRecording(const VideoRecordingRequest& request, int32_t pointFrames, std::string& error);

// The installed ones (a "no view" object when none is installed); Set... with null removes.
IAnimationView& AnimationView();
IAnimationControl& AnimationControl();
ISyncFilesPanel& SyncFilesPanel();
void SetAnimationView(IAnimationView* view);
void SetAnimationControl(IAnimationControl* control);
void SetSyncFilesPanel(ISyncFilesPanel* panel);

}  // namespace kw::workspace
