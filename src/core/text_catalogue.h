// The message catalogue: every message the program logs or shows, by numeric id, with its
// severity code. Texts hold the placeholders "%1" to "%4", which the Format operations fill.
// Lookups of an absent id insert it (empty text, severity 0) and never fail.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

class CTextCatalogue {
 public:
  // Both maps filled with the default messages (see default_messages.h).
  CTextCatalogue();

  // Hashed: a log line looks its id up twice, and ordered maps cost a chain of cache misses each time.
  std::unordered_map<int32_t, std::string> texts;
  std::unordered_map<int32_t, int32_t> severities;

  std::string GetText(int32_t id);
  std::string LoadText(int32_t id);
  // The id's severity code; an absent id is inserted and reads 0.
  int32_t GetSeverity(int32_t id);

  // The id's text with every "%1" replaced by t1 (then every "%2" by t2).
  std::string FormatText1(int32_t id, const std::string& t1);
  std::string FormatText2(int32_t id, const std::string& t1, const std::string& t2);
  // Message 24159 with "%1".."%3" filled.
  std::string FormatSegmentOrientationText(const std::string& t1, const std::string& t2,
                                           const std::string& t3);
  // Message 25114 with "%1".."%4" filled.
  std::string FormatRemoveAssignmentText(const std::string& t1, const std::string& t2, const std::string& t3,
                                         const std::string& t4);

  // Printf-style fill on the catalogue of g_pTextCatalogue: each "%1" (and "%2") becomes "%s";
  // when each occurs exactly once the arguments fill them in text order, otherwise the
  // rewritten text is returned unformatted. Other percent signs are kept literally.
  static std::string FormatPrintf(int32_t id, const std::string& t1);
  static std::string FormatPrintf2(const std::string& t1, const std::string& t2, int32_t id);
};

// The process-wide catalogue; null until CreateTextCatalogue runs. Never deleted while the
// process runs.
extern CTextCatalogue* g_pTextCatalogue;
// Creates and publishes the catalogue when none exists yet; returns it.
CTextCatalogue& CreateTextCatalogue();

// The texts of a loaded language module: each replaces the default message of the same id in
// the current catalogue and in every catalogue made afterwards (ids the catalogue does not hold
// are left alone). The map must outlive its use; null (or another map) gives the current
// catalogue its default texts back first.
void SetMessageTextOverrides(const std::map<int32_t, std::string>* texts);

// The operations below work on g_pTextCatalogue; without a catalogue they give empty text.
std::string GetMessageText(int32_t id);
std::string FormatMessageText1(int32_t id, const std::string& t1);
std::string FormatMessageText2(int32_t id, const std::string& t1, const std::string& t2);
// Message 24087 with "%1".."%3" filled.
std::string FormatTrackingErrorText(const std::string& t1, const std::string& t2, const std::string& t3);
