/*
 * Turns start-up input into plain values: the argument list into a CommandLine, stored profile
 * settings into a model folder and two switches, and the workspace state into a window title. Only
 * EnsureModelPathSetting writes a setting; the rest just return their answer. CommandLineAnswer
 * works on the result of ParseCommandLine.
 */
#include "app/startup_rules.h"

#include "core/paths.h"
#include "core/settings.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "kestrova_version.h"

namespace kw::app {

namespace {
bool IsSplashOffSwitch(const std::string& arg) {
  return CompareNoCase(arg, "/nologo") == 0 || CompareNoCase(arg, "-nologo") == 0;
}
}  // namespace

// An argument that matches no switch is taken as a file, even with a leading dash, and only the
// nologo pair ignores case. For example "-s a.txt -s b.txt walk.c3d" leaves the script b.txt and
// the single file walk.c3d.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // When "--batch" follows, the index stays put, so "-s --batch" records the error and the next
    // turn still sets batch.
    if (arg == "/s" || arg == "-s") {
      // "--batch" is the program's own switch, never a script name.
      if (i + 1 < args.size() && args[i + 1] != kBatchSwitch)
        result.script = args[++i];
      else
        result.errors.push_back(FormatMessageText1(21031, arg));
      continue;
    }
    if (arg == kBatchSwitch) {
      result.batch = true;
      result.showSplash = false;
      continue;
    }
    if (arg == "--version") {
      result.version = true;
      continue;
    }
    if (arg == "--help") {
      result.help = true;
      continue;
    }
    if (IsSplashOffSwitch(arg)) {
      result.showSplash = false;
      continue;
    }
    std::string file = arg;
    TrimRightWhitespace(file);
    result.files.push_back(file);
  }
  return result;
}

std::string CommandLineAnswer(const CommandLine& line) {
  const std::string program = std::string(KESTROVA_APP_TITLE) + " " + KESTROVA_VERSION_STRING;
  if (line.help)
    return program +
           "\n"
           "Usage: kestrova [file...] [-s script] [-nologo]\n"
           "       kestrova [file...] -s script --batch\n"
           "  file...     workspaces, trials and other files to open, in order\n"
           "  -s script   the pipeline script to run once the files are open (also /s)\n"
           "  --batch     run the script without a window: the log to the output, then exit\n"
           "              (0: no error logged, 1: an error was logged, 2: the run could not start)\n"
           "  -nologo     no splash window (also /nologo)\n"
           "  --version   the program's name and version\n"
           "  --help      this text\n";
  if (line.version) return program + "\n";
  return {};
}

// "/opt/app/Release/" loses its end slash, then "Release", and gives "/opt/app/models/". A bare
// "Release" has no parent to step up to and gives "Release/models/".
std::string DefaultModelPath(const std::string& programFolder) {
  std::string base = programFolder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  size_t slash = base.rfind('/');
  std::string last = slash == std::string::npos ? base : base.substr(slash + 1);
  if ((last == "Debug" || last == "Release") && slash != std::string::npos) base = base.substr(0, slash);
  return base + "/models/";
}

std::string EnsureModelPathSetting(const std::string& programFolder) {
  std::string current = GetProfileStdString("Recent Folder", "ModelPath");
  if (PathFolderExists(current)) return current;
  std::string value = DefaultModelPath(programFolder);
  // The default is stored without checking that the folder exists; if it does not, the next call
  // writes it again.
  WriteProfileStdString("Recent Folder", "ModelPath", value);
  return value;
}

// A negative number reads as off, like 0.
bool ReadLongFilenamesSwitch() { return GetProfileIntStd("GUI_Properties", "LongFilename", 0) > 0; }

bool ReadLargeToolbarIcons() {
  std::string text = GetProfileStdString("GUI_Properties", "Large_Toolbar_Icons");
  return text.empty() || CompareNoCase(text, "TRUE") == 0;
}

std::string MainWindowTitle(bool haveDocument, const std::string& workspaceTitle, bool modified,
                            const std::string& program) {
  if (!haveDocument) return program;
  // An empty title with unsaved changes gives "Untitled* - " and the program name.
  const std::string title = workspaceTitle.empty() ? std::string("Untitled") : workspaceTitle;
  return title + (modified ? "*" : "") + " - " + program;
}

}  // namespace kw::app
