// How windows, controls and commands are named for lookup (objectName in the Qt layer): one
// scheme for everything, built from the resource or command number.
//   dialogs, dialog bars and other windows made from a dialog resource: "IDD_<resource>"
//   controls inside a dialog or bar:                                    "IDC_<control id>"
//   menu, tool-bar and key commands:                                    "ID_<command id>"
//   tool bars:                                                          "IDR_TOOLBAR_<resource>"
//   the main window:                                                    "IDR_MAINFRAME"
// Several windows made from one resource (the three results windows) add a role: "IDD_355_<role>".
#pragma once

#include <string>

namespace kw::controls {

inline std::string DialogName(int resource) { return "IDD_" + std::to_string(resource); }
inline std::string DialogName(int resource, const std::string& role) {
  return DialogName(resource) + "_" + role;
}
inline std::string ControlName(int id) { return "IDC_" + std::to_string(id); }
inline std::string CommandName(int id) { return "ID_" + std::to_string(id); }
inline std::string ToolBarName(int resource) { return "IDR_TOOLBAR_" + std::to_string(resource); }
inline constexpr const char* kMainFrameName = "IDR_MAINFRAME";

// Standard dialog buttons.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

}  // namespace kw::controls
