/*
 * Turns script parameters into still images or one video of the 3D view. Both commands expand
 * FILE_NAME into loaded files, evaluate the output sizes for each file, convert event times to
 * 1-based frames and leave drawing or recording to the shared AnimationView(). The image command
 * sets the mode, active file and frame before each drawing and gathers the results in an ImageSet,
 * which puts them in place together at the end. The video command arms one recording and waits for
 * it to finish. A file that cannot be used is skipped and the run goes on, while an image that
 * cannot be prepared ends the image command.
 */
#include "commands/file_save_export/animation_export_commands.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <optional>
#include <set>

#include <unistd.h>

#include "core/paths.h"
#include "core/safe_write.h"
#include "core/settings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "exporters/export_paths.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/command_properties.h"
#include "pipeline/interaction.h"
#include "pipeline/output_paths.h"
#include "pipeline/parameter_numbers.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/result_signals.h"
#include "workspace/animation_view.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"

namespace kw::exporters {

// Frames count from 1, so time 0 gives trunc(1.5) = 1. The remaining half rounds to the nearest
// frame: 0.014 s at rate 100 is 1.4 + 1.5 = 2.9, frame 2, and 0.016 s is 3.1, frame 3. Times
// before the start can give 0 or less, so callers check the range.
int32_t AnimationTimeToFrame(double time, float rate) {
  const double r = rate == 0.0f ? 1.0 : rate;
  const double frame = std::trunc(time * r + 1.5);
  // The clamp comes before the cast because converting a double outside the int32_t range is
  // undefined.
  return static_cast<int32_t>(std::clamp(frame, -2147483647.0, 2147483647.0));
}

// The extension is taken to be a dot and three characters: prefix "out/", "walk01.c3d", frame 12
// and "png" give "out/walk01_12.png". A short name of four characters or fewer leaves no stem, so
// the result is just the prefix, "_12" and the format.
std::string AnimationImageName(const std::string& prefix, const std::string& shortName, int32_t frame,
                               const std::string& format) {
  const std::string stem = shortName.size() > 4 ? shortName.substr(0, shortName.size() - 4) : std::string();
  return prefix + stem + "_" + std::to_string(frame) + "." + format;
}

}  // namespace kw::exporters

namespace {

using kw::exporters::AnimationTimeToFrame;

constexpr const char* kImageFilter =
    "Portable Network Graphic File (*.png)|*.png|BMP Files (*.bmp)|*.bmp|JPEG File (*.jpg)|*.jpg|GIF File "
    "(*.gif)|*.gif|All Files (*.*)|*.*||";

std::string Lower(std::string text) {
  // std::tolower is undefined for negative values other than EOF, so bytes above 127 go through
  // unsigned char first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Gives null for a null file or one of another type, so callers test the result.
C3DFile* AsC3D(ZIdCapDataFile* file) { return dynamic_cast<C3DFile*>(file); }

// Does nothing when no document is open.
void SwitchMode(int32_t mode) {
  if (g_pDocument != nullptr) g_pDocument->SwitchToMode(mode, false);
}

// Stops playback and shows the frame of the file in the view.
void ShowFrame(ZIdCapDataFile* file, int32_t frame) {
  // Playback is stopped before the frame is set, so the view is at rest on the requested frame
  // when it is drawn. The frame is stored both in the file, when it is a C3D file, and in the
  // view.
  kw::workspace::AnimationView().StopAnimating();
  kw::workspace::AnimationControl().SetPlaying(false);
  if (C3DFile* c3d = AsC3D(file)) c3d->m_CurrentFrame = frame;
  kw::workspace::AnimationView().SetCurrentFrame(frame);
}

// The images of one export: each drawn and written whole beside its target, then all put in
// place together, or none (a kill or a refused file leaves every old image as it was). Each
// carries the export's stamp, so that a set left of two exports can be told.
class ImageSet {
 public:
  // The process id and the nanosecond clock together make the stamp, so exports of two processes,
  // or two exports of one process, get different ones. It is made once, and each image of the set
  // receives the same text.
  ImageSet() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    stamp_ = "kestrova " + std::to_string(static_cast<long long>(::getpid())) + "-" +
             std::to_string(static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  }
  // One image of the file's current frame; false with the failure logged (nothing is then written).
  // beside: what the image's name was made from (the prefix given, with the frame added), which it
  // is written beside.
  bool Add(const std::string& path, int32_t width, int32_t height, CProcessingLog& log, const std::string& beside) {
    // A second image under one name (several files given one IMAGE_FILE_NAME) keeps the first.
    if (std::find(given_.begin(), given_.end(), path) != given_.end()) {
      // Returning true lets the export go on with the images already gathered; only this one is
      // dropped. The comparison is on the exact path text given, not on the path reported back as
      // written.
      log.AddEntry("\tError! " + path + " would replace the file this command has just written; it was not written.",
                   LOG_ERROR);
      return true;
    }
    std::string written, error;
    // The image is prepared directly in its slot in the deque. Adding at the end of a deque does
    // not move the elements already there.
    images_.emplace_back();
    std::optional<kw::core::ScopedWrittenBeside> made;
    // Made only when a name is given, and held in an optional declared outside the condition so
    // that it stays alive through the PrepareImage call.
    if (!beside.empty()) made.emplace(beside);
    if (!kw::workspace::AnimationView().PrepareImage(path, width, height, stamp_, images_.back(), written, error)) {
      // The unfilled slot goes first, which keeps images_ and paths_ the same length. Nothing()
      // must be read before Abandon(), which empties paths_ and would make the note vanish.
      images_.pop_back();
      log.AddEntry("\tError! The image " + path + " was not written: " + error + Nothing(), LOG_ERROR);
      Abandon();
      return false;
    }
    paths_.push_back(written);
    given_.push_back(path);
    return true;
  }
  // Puts every image in its place; logs each path written, or the failure. Old images of two
  // exports (a save of them cut short) are said before they are replaced.
  bool Commit(CProcessingLog& log) {
    // An export in which every file or frame was skipped ends here as a success.
    if (images_.empty()) return true;
    std::set<std::string> stamps;
    size_t old = 0;
    // Stops at the first target that has no old content to read, so old reaches paths_.size() only
    // when every target could be read.
    for (; old < paths_.size(); ++old) {
      const std::optional<std::string> bytes = kw::exporters::ReadOldOutput(paths_[old]);
      if (!bytes) break;
      stamps.insert(kw::workspace::AnimationView().ImageStamp(*bytes));
    }
    // The warning needs a complete old set, at least two different stamps, and no empty stamp
    // among them. Stamps A, A, B warn; A, B and an empty one do not, and neither does a set with
    // one target absent.
    if (old == paths_.size() && stamps.size() > 1 && stamps.count(std::string()) == 0)
      kw::exporters::WarnOfTornSet(paths_, log);
    // These pointers refer to the elements of images_, which must not be cleared until
    // CommitTogether has returned.
    std::vector<kw::core::PreparedWrite*> writes;
    for (kw::core::PreparedWrite& image : images_) writes.push_back(&image);
    if (const kw::core::SafeWriteResult result = kw::core::CommitTogether(writes); !result) {
      // The note that nothing was written is added only when the result confirms it, since a
      // failure during the commit may come after some files were replaced. The text is built
      // before Abandon() clears paths_.
      log.AddEntry("\tError! " + result.Describe(paths_.front()) + (result.NothingWritten() ? Nothing() : std::string()),
                   LOG_ERROR);
      Abandon();
      return false;
    }
    // Paths are logged only after the whole commit has succeeded, so the log does not claim an
    // image that was not put in place.
    for (const std::string& path : paths_) log.AddMessageArg(24009, path);
    images_.clear();
    paths_.clear();
    return true;
  }

 private:
  // Empty when no earlier image was prepared: a failure of the very first image has no others to
  // report on.
  std::string Nothing() const {
    return paths_.empty() ? std::string() : "; none of the export's images was written.";
  }
  // Gives up each prepared write before dropping it. given_ is left as it is, so names already
  // used still count as duplicates in this set.
  void Abandon() {
    for (kw::core::PreparedWrite& image : images_) image.Abandon();
    images_.clear();
    paths_.clear();
  }
  std::string stamp_;
  // Runs parallel to paths_: entry i is the prepared content for path i. Add and Abandon change
  // both together.
  std::deque<kw::core::PreparedWrite> images_;
  std::vector<std::string> paths_;  // the files the images replace
  std::vector<std::string> given_;  // the names they were given
};

// The rule of an output size: a whole number from 1 to the largest side a view draws, or an
// expression evaluated for each file.
kw::pipeline::NumberRule OutputSide() {
  return kw::pipeline::WholeNumber().AtLeast(1).AtMost(kw::workspace::kMostExportSide).OrExpression().EmptyAllowed();
}

// kTaken means only that a number was read; it can still be zero or negative, which the callers
// check themselves.
enum class SizeReading { kNone, kTaken, kRefused };

// The integer value of a size or divisor text for a file, logged as the expression's result (a
// plain number only when numbersToo): kNone when the text gives no number for the file. A value
// from 1 that the parameter's rule refuses (an expression's, for this file, above the largest side)
// is kRefused, after an Error! naming the parameter and the limit.
SizeReading EvaluateSize(const CCommandBase& command, const char* parameter, const std::string& fileName,
                  const std::string& label, CProcessingLog& log, int32_t& value, bool numbersToo = true) {
  const std::string text = command.GetValue(parameter);
  double number = 0;
  bool expression = false;
  // On this return value is left untouched, so callers set it to something unusable beforehand.
  if (!EvaluateNumberOrExpression(text, fileName, number, &expression)) return SizeReading::kNone;
  if (expression) log.AddMessageArgs(24011, label, text);
  // An expression's result is rounded and a plain number is cut: 2.6 computed by an expression
  // gives 3, while 2.6 typed as a number gives 2 through the next line. Both are clamped before
  // the cast.
  value = static_cast<int32_t>(std::clamp(std::round(number), -2147483647.0, 2147483647.0));
  if (!expression) value = static_cast<int32_t>(std::clamp(std::trunc(number), -2147483647.0, 2147483647.0));
  if (expression || numbersToo) log.AddMessageArgs(24012, label, std::to_string(value));
  const CCommandParameter* declared = command.Find(parameter);
  // Values below 1 pass through as kTaken without a message, because each caller has its own
  // warning for them. Only values from 1 up are held against the parameter's rule, which in
  // practice means its upper limit.
  if (declared != nullptr && value >= 1) {
    const std::string refusal = kw::pipeline::RefusedNumberValue(kw::pipeline::EffectiveNumberRule(*declared), value);
    if (!refusal.empty()) {
      log.AddEntry(kw::pipeline::NumberRefusalLine(parameter, text, "which gives " + std::to_string(value) + " for " +
                                                                        fileName + ", and " + refusal,
                                                   "nothing was done for " + fileName),
                   LOG_ERROR);
      return SizeReading::kRefused;
    }
  }
  return SizeReading::kTaken;
}

// The width and height of the images for a file; false when it is skipped (said in the log).
bool ImageSize(const CCommandBase& command, const std::string& fileName, CProcessingLog& log, int32_t& width,
               int32_t& height) {
  // Zero is the value that fails the final test, so a side that is not evaluated can never pass as
  // a size.
  width = height = 0;
  const SizeReading w = EvaluateSize(command, "OUTPUT_WIDTH", fileName, "Output Width ", log, width);
  if (w == SizeReading::kRefused) return false;
  // The height is evaluated only once the width gave a number, so a file with an unusable width
  // logs nothing about its height. A refusal has already logged its own error and returns without
  // the warning below.
  const SizeReading h = w == SizeReading::kTaken ? EvaluateSize(command, "OUTPUT_HEIGHT", fileName, "Output Height ", log, height)
                                   : SizeReading::kNone;
  if (h == SizeReading::kRefused) return false;
  if (h == SizeReading::kTaken && width > 0 && height > 0) return true;
  log.AddEntry("\tWarning! The output size is not above zero for this file; it is skipped.", LOG_WARNING);
  return false;
}

// Without a 3D view (a batch run) nothing can be drawn, whatever the parameters name.
bool HasAnimationView(CProcessingLog& log, const char* what) {
  if (kw::workspace::AnimationView().Exists()) return true;
  log.AddEntry(std::string("\tError! There is no 3D view to ") + what + ".", LOG_ERROR);
  return false;
}

}  // namespace

// --- Export_3D_Animation_To_Image ---

CCommandExportAnimationFrame::CCommandExportAnimationFrame() {
  SetNames({"Export_3D_Animation_To_Image", "Export_3D_Animation_To_BMP"});
  Description = "Export Image from 3D Viewer to an image file (.png, .bmp, .jpg, .gif)";
  AddParameter("FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("IMAGE_FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("APPEND_FRAME_TO_FILENAME", PARAM_TEXT, "FALSE", true);
  AddParameter("IMAGE_FORMAT", PARAM_TEXT, "png", true);
  // This call takes the default before the type, the reverse of AddParameter.
  AddAliasedParameter({"START_FRAME", "FRAME"}, "1", PARAM_TEXT, true);
  AddParameter("END_FRAME", PARAM_TEXT, "", true);
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
  AddParameter("OUTPUT_WIDTH", PARAM_TEXT, "640", true);
  AddParameter("OUTPUT_HEIGHT", PARAM_TEXT, "480", true);
  // START_FRAME may also name an event label, whose events are the frames.
  DescribeNumber("START_FRAME", kw::pipeline::FrameNumber().OrExpression().OrEventLabel());
  // END_FRAME cannot name an event label. When START_FRAME names one, the label alone supplies the
  // frames and END_FRAME is not evaluated.
  DescribeNumber("END_FRAME", kw::pipeline::FrameNumber().OrExpression());
  // Sizes are expressions evaluated per file; an empty one is refused by the command in its words.
  DescribeNumbers({"OUTPUT_WIDTH", "OUTPUT_HEIGHT"}, OutputSide());
}

bool CCommandExportAnimationFrame::EditParameters() {
  AnimationImageExportValues values;
  GetListValue("EVENT_SEQUENCE", values.eventSequence);
  GetListValue("EXCLUDE_EVENTS", values.excludeEvents);
  values.fileName = GetValue("FILE_NAME");
  values.imageFileName = GetValue("IMAGE_FILE_NAME");
  values.startFrame = GetValue("START_FRAME");
  values.endFrame = GetValue("END_FRAME");
  values.outputWidth = GetValue("OUTPUT_WIDTH");
  values.outputHeight = GetValue("OUTPUT_HEIGHT");
  values.appendFrameToFileName = GetBoolValue("APPEND_FRAME_TO_FILENAME");
  values.imageFormat = GetValue("IMAGE_FORMAT");
  // Writes to the command it is handed rather than to a captured one, so the dialog helper decides
  // which command receives the edited values.
  const auto write = [](CCommandBase& command, const AnimationImageExportValues& edited) {
    command.SetValue("FILE_NAME", edited.fileName);
    command.SetValue("IMAGE_FILE_NAME", edited.imageFileName);
    command.SetValue("START_FRAME", edited.startFrame);
    command.SetValue("END_FRAME", edited.endFrame);
    command.SetListValue("EVENT_SEQUENCE", edited.eventSequence);
    command.SetListValue("EXCLUDE_EVENTS", edited.excludeEvents);
    command.SetValue("OUTPUT_WIDTH", edited.outputWidth);
    command.SetValue("OUTPUT_HEIGHT", edited.outputHeight);
    command.SetValue("APPEND_FRAME_TO_FILENAME", edited.appendFrameToFileName ? "TRUE" : "FALSE");
    command.SetValue("IMAGE_FORMAT", edited.imageFormat);
  };
  // The script text is refreshed only after the dialog helper reports success; otherwise this
  // returns before touching it.
  if (!kw::pipeline::EditWithCheckedDialog(*this, values, write)) return false;
  RefreshScriptText();
  return true;
}

// For a motion file the frames come from the event sequence first and then from START_FRAME and
// END_FRAME; a model file gives one image. Returning false means that the parameters or an output
// failed, not that single files were skipped.
bool CCommandExportAnimationFrame::Execute(CProcessingLog& log, bool) {
  // Checked before anything else so that a run without a view does not ask the user for a file or
  // folder first.
  if (!HasAnimationView(log, "draw the image")) return false;
  const std::string fileValue = GetValue("FILE_NAME");
  std::vector<std::string> motionNames, modelNames;
  ExpandFileNamesMotion(fileValue, motionNames);
  ExpandFileNamesModels(fileValue, modelNames);
  // The same text is expanded once for motion files and once for models, and it is an error only
  // when neither finds anything.
  if (motionNames.empty() && modelNames.empty()) {
    log.AddMessage(24046);
    return false;
  }
  std::string path = GetValue("IMAGE_FILE_NAME");
  // Only one of the two is used later: prefix when the frame is appended to the name, path when it
  // is not.
  std::string prefix = path;
  std::string format = Lower(GetValue("IMAGE_FORMAT"));
  if (format.empty()) format = "png";
  const bool append = GetBoolValue("APPEND_FRAME_TO_FILENAME");
  if (path.empty()) {
    if (!append) {
      // Made before the save question and consulted after it: the message about a missing file
      // name is left out when the question has already been reported as unanswerable.
      const FileQuestion question;
      path = kw::pipeline::PipelineInteraction().ChooseSaveFile("Export 3D Animation Frame to Image File",
                                                               kImageFilter, "");
      if (path.empty()) {
        if (!question.SaidUnanswerable()) log.AddMessage(24045);
        return false;
      }
    } else {
      const std::optional<std::string> chosen =
          kw::pipeline::ChooseOutputFolder(GetProfileStdString("Recent Folder", "FilePath"));
      if (!chosen) return false;
      prefix = *chosen;
      path.clear();
    }
  }
  // Relative names land beside each trial; the folders are checked for the first one.
  const std::string firstTrial = !motionNames.empty() ? motionNames.front() : modelNames.front();
  // With appended frames the prefix may end in the middle of a file name, such as "out/img", so it
  // is the folder part that must exist. Without them the path must name a file, and one ending in
  // either kind of separator is refused.
  if (append) {
    if (!PathFolderExists(FolderWithSeparator(kw::pipeline::ResolveOutputPath(prefix, firstTrial)))) {
      log.AddEntry("\tError! Output Directory Does Not Exist", LOG_ERROR);
      return false;
    }
  } else {
    if (!path.empty() && (path.back() == '\\' || path.back() == '/')) {
      log.AddEntry("\tError! IMAGE_FILE_NAME is a folder, not a file", LOG_ERROR);
      return false;
    }
    if (CheckPathFolder(kw::pipeline::ResolveOutputPath(path, firstTrial)) < 0) {
      log.AddEntry("\tError! Output Directory Does Not Exist", LOG_ERROR);
      return false;
    }
  }
  const std::string startText = GetValue("START_FRAME");
  // Kept as a copy that can be changed, since a blank end takes the start's text, expressions
  // included, and is then evaluated for each file just as the start is.
  std::string endText = GetValue("END_FRAME");
  // An empty end frame means the start frame.
  if (kw::pipeline::Trimmed(endText).empty()) endText = startText;
  std::vector<std::string> sequence, exclusions;
  GetListValue("EVENT_SEQUENCE", sequence);
  GetListValue("EXCLUDE_EVENTS", exclusions);
  const std::string widthText = GetValue("OUTPUT_WIDTH"), heightText = GetValue("OUTPUT_HEIGHT");
  // Blank sizes stop the whole command here, before any file is touched. What a size evaluates to
  // is judged later for each file and skips only that file.
  if (kw::pipeline::Trimmed(widthText).empty()) {
    log.AddEntry("\tError! Processing aborted because no output width was specified", LOG_ERROR);
    return false;
  }
  if (kw::pipeline::Trimmed(heightText).empty()) {
    log.AddEntry("\tError! Processing aborted because no output height was specified", LOG_ERROR);
    return false;
  }
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return true;

  // One set serves all motion and model files, so an image that fails for the last file also
  // discards those prepared for the first.
  ImageSet images;
  for (const std::string& name : motionNames) {
    ZIdCapDataFile* file = files->FindFile(name);
    if (file == nullptr) continue;
    log.AddMessageArg(24000, name);
    int32_t width = 0, height = 0;
    if (!ImageSize(*this, name, log, width, height)) continue;
    const float rate = file->GetPointRate();
    const int32_t lastFrame = file->PointFrames();
    // Range part: the events of the label named by START_FRAME, or START_FRAME to END_FRAME.
    std::vector<int32_t> range;
    // The label is looked up in this trial's own signals, so the same START_FRAME may be a label
    // for one file and a number for another. Without a data table it is read as a number.
    const CRow* label = g_pDataTable != nullptr ? g_pDataTable->FindSignal(name, kw::pipeline::Trimmed(startText),
                                                                            SignalTypes::EVENT_LABEL, false, "")
                                                : nullptr;
    if (label != nullptr) {
      for (const float time : label->samples) range.push_back(AnimationTimeToFrame(time, rate));
    } else {
      // The value -999999 stands for a start that could not be evaluated and leaves the range
      // empty.
      const int s = EvaluateIntParameter(startText, name, log);
      const int e = EvaluateIntParameter(endText, name, log);
      if (s != -999999) {
        // An end before the start, or one that gave -999999, leaves just the start frame: 10 to 5
        // gives 10. Numbers below 1 are passed over, so -2 to 3 gives 1, 2, 3. The 64-bit counter
        // cannot overflow at the largest int, and at most a million values are stepped through.
        for (int64_t f = s; f <= std::max(s, e) && f - s < 1000000; ++f) {
          if (f > 0) range.push_back(static_cast<int32_t>(f));
        }
      }
    }
    // Sequence part: every frame of every instance.
    std::vector<int32_t> frames;
    if (!sequence.empty()) {
      float start = -1.0f, end = -1.0f;
      // start and end are carried from one call into the next. The guard ends the search after
      // 100000 instances even if the call keeps returning true.
      for (int guard = 0; guard < 100000 && file->FindEventSequenceTimes(start, end, sequence, exclusions, -1.0f);
           ++guard) {
        const int32_t fs = AnimationTimeToFrame(start, rate), fe = AnimationTimeToFrame(end, rate);
        // Both ends are included: 0.10 s to 0.12 s at rate 100 gives frames 11, 12 and 13.
        for (int64_t f = fs; f <= fe && f - fs < 1000000; ++f) frames.push_back(static_cast<int32_t>(f));
      }
    }
    // Taken before the range is added, so range frames are compared with the sequence's frames
    // only. Sequence 11, 12, 13 with range 12 to 15 gives 11 to 15. Repeats within the range
    // itself stay, and ImageSet::Add then turns down the second image of the same name.
    const size_t sequenceCount = frames.size();
    for (const int32_t f : range) {
      if (std::find(frames.begin(), frames.begin() + static_cast<long>(sequenceCount), f) ==
          frames.begin() + static_cast<long>(sequenceCount))
        frames.push_back(f);
    }
    for (size_t i = 0; i < frames.size(); ++i) {
      // Without the frame in the name there is one name for the file, so only the first frame is
      // considered. If that frame is out of range, the second does not take its place.
      if (i > 0 && !append) break;
      const int32_t frame = frames[i];
      SwitchMode(kModeEventProcessing);
      // Sequence and label frames were not limited when gathered, so both ends are checked here
      // against the file's own length.
      if (frame <= 0 || frame > lastFrame) {
        log.AddEntry("\tWarning! Frame doesn't exist for file.", LOG_INFORMATION);
        continue;
      }
      log.AddMessageInt(24061, frame);
      files->SetActiveFile(file);
      // The name is resolved against this trial, so a relative IMAGE_FILE_NAME can give each trial
      // its own image, while names that resolve to the same path are caught as duplicates in Add.
      const std::string image = kw::pipeline::ResolveOutputPath(
          append ? kw::exporters::AnimationImageName(prefix, file->GetShortFileName(), frame, format) : path, name);
      // Must come before Add, which draws whatever frame the view is showing.
      ShowFrame(file, frame);
      // Add has already logged the failure and discarded the set, so nothing is left to undo here.
      if (!images.Add(image, width, height, log, append ? prefix : std::string())) return false;
    }
  }

  // Models have no range or sequence: each gives a single image at frame 1, and START_FRAME,
  // END_FRAME and the event lists play no part.
  for (const std::string& name : modelNames) {
    ZIdCapDataFile* calibration = files->FindCalibrationFileByPath(name);
    if (calibration == nullptr) continue;
    log.AddMessageArg(24000, name);
    int32_t width = 0, height = 0;
    if (!ImageSize(*this, name, log, width, height)) continue;
    SwitchMode(kModeModelBuilder);
    files->activeCalibrationFile = calibration;
    const std::string image = kw::pipeline::ResolveOutputPath(
        append ? kw::exporters::AnimationImageName(prefix, calibration->GetShortFileName(), 1, format) : path, name);
    ShowFrame(calibration, 1);
    if (!images.Add(image, width, height, log, append ? prefix : std::string())) return false;
  }
  // Up to this point no target has been replaced; this is the only place where the images reach
  // their final names.
  return images.Commit(log);
}

// --- Export_3D_Animation_To_Video ---

CCommandExportAnimationToVideo::CCommandExportAnimationToVideo() {
  SetNames({"Export_3D_Animation_To_Video"});
  Description = "Export Video from 3D Viewer";
  AddParameter("FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("VIDEO_FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
  AddParameter("OUTPUT_FRAME_RATE_DIVISOR", PARAM_TEXT, "1", true);
  AddParameter("OUTPUT_WIDTH", PARAM_TEXT, "320", true);
  AddParameter("OUTPUT_HEIGHT", PARAM_TEXT, "240", true);
  // Unlike the sizes, the divisor has a lower limit but no upper one.
  DescribeNumber("OUTPUT_FRAME_RATE_DIVISOR", kw::pipeline::WholeNumber().AtLeast(1).OrExpression().EmptyAllowed());
  DescribeNumbers({"OUTPUT_WIDTH", "OUTPUT_HEIGHT"}, OutputSide());
}

bool CCommandExportAnimationToVideo::EditParameters() {
  VideoExportValues values;
  values.fileName = GetValue("FILE_NAME");
  ZIdCapDataFile* active = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr;
  // The active file is only a suggestion for an empty FILE_NAME; a name already in the command is
  // kept.
  if (values.fileName.empty() && active != nullptr) values.fileName = active->GetFileName();
  values.videoFileName = GetValue("VIDEO_FILE_NAME");
  values.frameRateDivisor = GetValue("OUTPUT_FRAME_RATE_DIVISOR");
  values.outputWidth = GetValue("OUTPUT_WIDTH");
  values.outputHeight = GetValue("OUTPUT_HEIGHT");
  // A rate of 0 is passed on as 1, the same substitution AnimationTimeToFrame makes, while -1
  // tells the dialog that no file is active.
  values.currentFrameRate = active == nullptr ? -1.0f : (active->GetPointRate() == 0 ? 1.0f : active->GetPointRate());
  GetListValue("EVENT_SEQUENCE", values.eventSequence);
  GetListValue("EXCLUDE_EVENTS", values.excludeEvents);
  const auto write = [](CCommandBase& command, const VideoExportValues& edited) {
    command.SetValueLower("FILE_NAME", edited.fileName);
    command.SetValueLower("VIDEO_FILE_NAME", edited.videoFileName);
    command.SetValueLower("OUTPUT_WIDTH", edited.outputWidth);
    command.SetValueLower("OUTPUT_HEIGHT", edited.outputHeight);
    command.SetValueLower("OUTPUT_FRAME_RATE_DIVISOR", edited.frameRateDivisor);
    command.SetListValue("EVENT_SEQUENCE", edited.eventSequence);
    command.SetListValue("EXCLUDE_EVENTS", edited.excludeEvents);
  };
  if (!kw::pipeline::EditWithCheckedDialog(*this, values, write)) return false;
  RefreshScriptText();
  return true;
}

namespace {

// Arms the view's recording of the file between the frames; false (with the reason logged) when
// it cannot.
bool StartVideoRecording(const std::string& name, const std::string& video, int32_t start, int32_t end,
                         int32_t divisor, int32_t width, int32_t height, CProcessingLog& log) {
  kw::workspace::IAnimationView& view = kw::workspace::AnimationView();
  // The view holds one recording at a time, so an armed one is left alone and this file is given
  // up.
  if (view.RecordingArmed()) {
    log.AddEntry("\tWarning! A recording is already armed in the 3D view; " + name + " is not recorded.", LOG_WARNING);
    return false;
  }
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  ZIdCapDataFile* file = files != nullptr ? files->FindFile(name) : nullptr;
  if (file == nullptr) return false;
  // The file is made active, selected and shown in its mode before the frames are checked, so a
  // refused range still leaves the view on this file.
  files->SetActiveFile(file);
  files->SetSelection(name, false);
  SwitchMode(kModeEventProcessing);
  const int32_t frames = file->PointFrames();
  // Frames are 1-based and the last one counts: for a file of 200 frames, 1 to 200 is accepted and
  // 0 or 201 is not. Start and end may be the same frame.
  if (start < 1 || start > frames) {
    log.AddEntry("\tWarning! Invalid start frame", LOG_INFORMATION);
    return false;
  }
  if (end < start || end > frames) {
    log.AddEntry("\tWarning! Invalid end frame", LOG_INFORMATION);
    return false;
  }
  // The values are matched by position and five of them are integers in a row, so a swapped pair
  // would still compile.
  kw::workspace::VideoRecordingRequest request{name, video, start, end, divisor, width, height};
  std::string error;
  // A video that could not replace its target is refused before anything is recorded.
  if (CheckPathFolder(video) < 0) {
    log.AddEntry("\tError! The video " + video + " cannot be recorded: its folder does not exist.", LOG_ERROR);
    return false;
  }
  if (const kw::core::SafeWriteResult refusal = kw::core::SafeWriteRefusal(video); !refusal) {
    log.AddEntry("\tError! The video " + video + " cannot be recorded: " + refusal.Reason(), LOG_ERROR);
    return false;
  }
  if (!kw::workspace::StartAnimationRecording(request, frames, error)) {
    log.AddEntry("\tError! The video " + video + " cannot be recorded: " + error, LOG_ERROR);
    return false;
  }
  return true;
}

}  // namespace

bool CCommandExportAnimationToVideo::Execute(CProcessingLog& log, bool) {
  if (!HasAnimationView(log, "record the animation")) return false;
  std::vector<std::string> names;
  ExpandFileNamesMotion(GetValue("FILE_NAME"), names);
  if (names.empty()) {
    log.AddMessage(24046);
    return false;
  }
  const std::string video = GetValue("VIDEO_FILE_NAME");
  if (kw::pipeline::Trimmed(video).empty()) {
    log.AddMessage(24045);
    return false;
  }
  std::vector<std::string> sequence, exclusions;
  GetListValue("EVENT_SEQUENCE", sequence);
  GetListValue("EXCLUDE_EVENTS", exclusions);
  // With no sequence given, the range runs from BOF to EOF.
  if (sequence.empty()) sequence = {"BOF", "EOF"};
  const std::string divisorText = GetValue("OUTPUT_FRAME_RATE_DIVISOR");
  const std::string widthText = GetValue("OUTPUT_WIDTH"), heightText = GetValue("OUTPUT_HEIGHT");
  double number = 0;
  // Only a plain number is logged here, once for the run. One below 1 is not refused at this
  // point; it leads to the warning for each file in the loop below.
  if (ReadNumberText(divisorText, number))
    log.AddMessageArgs(24012, "OUTPUT_FRAME_RATE_DIVISOR ", std::to_string(static_cast<int64_t>(number)));
  const struct {
    // A reference, not a copy: widthText and heightText have to outlive the table, as they do
    // here.
    const std::string& text;
    const char* empty;
    const char* notAbove;
    const char* label;
  } sizes[2] = {{widthText, "\tError! Processing aborted because no output width was specified",
                 "\tError! Processing aborted because output width was less than or equal to zero", "OUTPUT_WIDTH "},
                {heightText, "\tError! Processing aborted because no output height was specified",
                 "\tError! Processing aborted because output height was less than or equal to zero", "OUTPUT_HEIGHT "}};
  for (const auto& size : sizes) {
    if (kw::pipeline::Trimmed(size.text).empty()) {
      log.AddEntry(size.empty, LOG_ERROR);
      return false;
    }
    // A plain size below 1, such as 0 or 0.5, would fail for every file, so it stops the command
    // at once. An expression passes through because its value is known only for each file.
    if (ReadNumberText(size.text, number)) {
      if (number < 1) {
        log.AddEntry(size.notAbove, LOG_ERROR);
        return false;
      }
      log.AddMessageArgs(24012, size.label, std::to_string(static_cast<int64_t>(number)));
    }
  }
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return true;
  bool ok = true;
  // Empty until a recording has been started, which is what lets a later file be tried when an
  // earlier one was turned down.
  std::string recorded;  // the file whose recording VIDEO_FILE_NAME holds
  for (const std::string& name : names) {
    ZIdCapDataFile* file = files->FindFile(name);
    if (file == nullptr) continue;
    log.AddMessageArg(24000, name);
    // EvaluateSize leaves a value unset when the text gives no number, and -1 then fails the test
    // for at least 1.
    int32_t divisor = -1, width = -1, height = -1;
    // Plain numbers were logged once above; only expressions log their result for each file.
    SizeReading evaluated = EvaluateSize(*this, "OUTPUT_FRAME_RATE_DIVISOR", name, "Frame Rate Divisor ", log, divisor, false);
    // Each step runs only if the one before gave a number, so evaluated ends up holding the first
    // result that was not kTaken.
    if (evaluated == SizeReading::kTaken) evaluated = EvaluateSize(*this, "OUTPUT_WIDTH", name, "Output Width ", log, width, false);
    if (evaluated == SizeReading::kTaken)
      evaluated = EvaluateSize(*this, "OUTPUT_HEIGHT", name, "Output Height ", log, height, false);
    if (evaluated == SizeReading::kRefused) continue;
    if (evaluated == SizeReading::kNone || divisor < 1 || width < 1 || height < 1) {
      log.AddEntry("\tWarning! The frame rate divisor, output width and output height must be at least 1; " + name +
                       " is not recorded.",
                   LOG_WARNING);
      continue;
    }
    float start = -1.0f, end = -1.0f;
    // Called once, so only the first instance of the sequence is recorded, unlike the image
    // export, which goes through all of them.
    if (!file->FindEventSequenceTimes(start, end, sequence, exclusions, -1.0f)) {
      log.AddEntry("\tWarning! No valid event range was found", LOG_INFORMATION);
      continue;
    }
    log.AddMessageFloats(24068, start, end);
    // One video file holds one recording: the first file's.
    if (!recorded.empty()) {
      log.AddEntry("\tWarning! " + name + " is not recorded: the video holds the recording of " + recorded + ".",
                   LOG_WARNING);
      continue;
    }
    const float rate = file->GetPointRate();
    const std::string videoPath = kw::pipeline::ResolveOutputPath(video, name);
    if (!StartVideoRecording(name, videoPath, AnimationTimeToFrame(start, rate), AnimationTimeToFrame(end, rate),
                             divisor, width, height, log))
      continue;
    // Set before the recording is finished, so one that fails to finish also keeps the later files
    // from being recorded.
    recorded = name;
    // The recording runs to its end before the next command, and only a file on disk is claimed.
    std::string outcome;
    // Only a failure here makes the command return false; files that were skipped or whose
    // recording could not be started leave ok as it was.
    if (kw::workspace::AnimationView().FinishRecording(outcome)) {
      log.AddMessageArg(24009, videoPath);
    } else {
      log.AddEntry("\tError! The video " + videoPath + " was not written: " + outcome, LOG_ERROR);
      ok = false;
    }
  }
  return ok;
}
