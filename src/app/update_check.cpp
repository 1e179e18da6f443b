/*
 * Prepares the request for the newest version and turns the server's answer into dialog text.
 * UpdateCheckHost and UpdateRequestPath supply the two parts of the address. The raw answer goes
 * to LatestVersionText, which has ParseUpdateAnswer strip the HTML and fill a LatestVersion, then
 * words the outcome. The installed and the offered version pass through the same
 * FormatVersionText, so the two lines can be compared by eye. Nothing is kept between calls.
 */
#include "app/update_check.h"

#include <vector>

#include "app/program_version.h"
#include "core/settings.h"
#include "core/strings.h"
#include "workspace/document/kestrova_doc.h"

namespace kw::app {

std::string MakerWebSite() { return "www.kestrova.example"; }

std::string FormatVersionText(int major, int minor, const std::string& build,
                              const std::string& releaseLabel) {
  // The minor number is padded to two digits: 3, 5, "12" and "Production" give "version 3.05.12
  // Production".
  return FormatStdString("version %d.%.2d.%s %s", major, minor, build.c_str(), releaseLabel.c_str());
}

std::string InstalledVersionText() {
  ProductVersion v = ParseProductVersion(ProductVersionText());
  return FormatVersionText(v.Major(), v.Minor(), SpecialBuildText(), kReleaseLabel);
}

std::string UpdateRequestPath(const std::string& releaseLabel, int runningMajor) {
  return "/php/checkup.php?prod=" + releaseLabel + "&ver=" + std::to_string(runningMajor);
}

std::string ExtractHtmlBody(const std::string& text) {
  const std::string open = "<body>";
  size_t start = text.find(open);
  size_t end = text.find("</body>");
  if (start == std::string::npos || end == std::string::npos) return text;
  start += open.size();
  // Both searches start at the beginning of the text, so the closing tag can come first; the
  // unsigned subtraction below would then wrap round to a huge length.
  if (end < start) return std::string();
  return text.substr(start, end - start);
}

void ParseUpdateAnswer(const std::string& answerIn, LatestVersion& latest) {
  const std::string answer = answerIn.substr(0, kUpdateAnswerLimit);
  // Leaves latest at its defaults, 0 and 0, which LatestVersionText shows as "Unavailable".
  if (answer.empty()) return;
  const std::string body = ExtractHtmlBody(answer);
  // rfind from position 0 tests only the start of the body. A refusal is passed on as major -1,
  // apart from the 0.0 of an absent answer.
  if (body.rfind("Invalid Parameters", 0) == 0 || body.rfind("Failed:", 0) == 0) {
    latest.major = -1;
    return;
  }
  std::vector<std::string> tokens;
  std::string token;
  for (char c : body) {
    // Runs of dots and spaces yield no empty tokens. The fields go by position: "4.02.7 May"
    // splits into 4, 02, 7 and May, and tokens after the fourth are ignored.
    if (c == '.' || c == ' ') {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  if (!token.empty()) tokens.push_back(token);
  // A short answer gives empty strings for the missing fields instead of an index past the end.
  auto tokenAt = [&](size_t i) { return i < tokens.size() ? tokens[i] : std::string(); };
  latest.major = LeadingInteger(tokenAt(0));
  latest.minor = LeadingInteger(tokenAt(1));
  latest.build = tokenAt(2);
  latest.releaseDate = tokenAt(3);
}

std::string LatestVersionText(bool answered, const std::string& answer) {
  LatestVersion latest;
  if (answered) ParseUpdateAnswer(answer, latest);
  std::string text;
  if (latest.major == -1) {
    text = "Check failed.  Check " + MakerWebSite() + " for latest version availability.";
  } else if (latest.major == 0 && latest.minor == 0) {
    text = "Unavailable";
    latest.releaseDate = "Unavailable";
  } else {
    text = FormatVersionText(latest.major, latest.minor, latest.build, kReleaseLabel);
  }
  return text + "\n\nReleased: [" + latest.releaseDate + "]";
}

std::string UpdateCheckHost() {
  std::string host = GetProfileStdString(kUpdateHostSection, kUpdateHostKey);
  TrimLeftWhitespace(host);
  TrimRightWhitespace(host);
  return host;
}

}  // namespace kw::app

namespace kw::app {
bool IsValidUpdateHost(const std::string& host) {
  return kw::document::IsPlainHostName(host);
}
}  // namespace kw::app
