// The version texts of the Check for Updates dialog and the parsing of the update server's
// answer. The request itself is the Qt layer's (asynchronous, with a timeout); it goes to the
// host named in the "Settings" "UpdateCheckHost" setting and is off while that is empty.
#pragma once

#include <string>

namespace kw::app {

inline constexpr const char* kReleaseLabel = "Production";
inline constexpr const char* kUpdateHostSection = "Settings";
inline constexpr const char* kUpdateHostKey = "UpdateCheckHost";
inline constexpr int kUpdatePort = 443;
inline constexpr int kUpdateTimeoutMs = 5000;
inline constexpr size_t kUpdateAnswerLimit = 2000;

struct LatestVersion {
  int major = 0;
  int minor = 0;
  std::string build;
  std::string releaseDate;
};

// "version %d.%.2d.%s %s".
std::string FormatVersionText(int major, int minor, const std::string& build,
                              const std::string& releaseLabel);
std::string InstalledVersionText();
// "/php/checkup.php?prod=<label>&ver=<major>".
std::string UpdateRequestPath(const std::string& releaseLabel, int runningMajor);
// The text between the first "<body>" and the first "</body>", or the whole text.
std::string ExtractHtmlBody(const std::string& text);
// Reads the server's answer (cut to kUpdateAnswerLimit bytes) into latest.
void ParseUpdateAnswer(const std::string& answer, LatestVersion& latest);
// The text of the "Available For Download:" static: answered false means no answer was read.
std::string LatestVersionText(bool answered, const std::string& answer);
// The update host from the settings; empty when the check is off.
std::string UpdateCheckHost();
// The web-site line of the dialog.
std::string MakerWebSite();

}  // namespace kw::app

namespace kw::app {
// A plain host name: letters, digits, '-' and '.', 1 to 253 characters, no scheme, port or path.
bool IsValidUpdateHost(const std::string& host);
}  // namespace kw::app
