// The start-up decisions that need no window: the program's pass over the command line, the
// splash switch, the default model folder and the display switches read at start-up.
#pragma once

#include <string>
#include <vector>

namespace kw::app {

struct CommandLine {
  std::vector<std::string> files;   // to open, in order, trailing white space removed
  std::vector<std::string> errors;  // message 21031 texts for "/s" or "-s" without a script name
  std::string script;               // run once the files are open (the last one named)
  bool batch = false;               // "--batch": no window, the log to the output, an exit status
  bool showSplash = true;
  bool version = false;             // "--version": the program's name and version, nothing else
  bool help = false;                // "--help": how to start the program, nothing else
};

inline constexpr const char* kBatchSwitch = "--batch";

// args[0] is the program. "/s" or "-s" (exactly) takes the next argument as the script to run
// once the files are open, unless it is "--batch" (then, as at the end, message 21031);
// "/nologo" and "-nologo" (any case) turn the splash off and "--batch" runs without a window;
// "--version" and "--help" ask for a text and no run; none of them is a file.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
// What "--version" or "--help" asks for (--help when both are given), to be printed before any
// window or session is made; empty for a command line that asks for neither.
std::string CommandLineAnswer(const CommandLine& line);

// The default of "Recent Folder" "ModelPath": the program folder (its parent when the folder is
// named exactly "Debug" or "Release") followed by "/models/".
std::string DefaultModelPath(const std::string& programFolder);
// Writes the default when the setting names no existing folder. Returns the value in effect.
std::string EnsureModelPathSetting(const std::string& programFolder);

// "GUI_Properties" "LongFilename" (default 0) as the long-file-names switch.
bool ReadLongFilenamesSwitch();
// "GUI_Properties" "Large_Toolbar_Icons": on unless a non-empty text other than "TRUE" (any case).
bool ReadLargeToolbarIcons();

// The main window's title: "<workspace title> - <program>", the workspace title followed by
// "*" while it has unsaved changes ("Untitled" for a workspace without a title); the program's
// name alone without a document.
std::string MainWindowTitle(bool haveDocument, const std::string& workspaceTitle, bool modified,
                            const std::string& program);

}  // namespace kw::app
