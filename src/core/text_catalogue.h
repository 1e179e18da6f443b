// The message catalogue: every message the program logs or shows, by numeric id, with its
// severity code. Texts hold the placeholders "%1" to "%4", which the Format operations fill.
// Lookups of an absent id insert it (empty text, severity 0) and never fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

class CTextCatalogue {
 public:
  // Holds every default message (see default_messages.h), with the language module's texts.
  CTextCatalogue();

  // How many ids the catalogue holds, and whether it holds one (the default messages and every id
  // looked up or set since).
  size_t Size() const;
  bool Holds(int32_t id) const;
  // Gives the id its text, and its severity code (held from then on; an id the default messages
  // lack reads severity 0 until one is given).
  void SetText(int32_t id, std::string text);
  void SetMessage(int32_t id, std::string text, int32_t severity);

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

 private:
  friend void SetMessageTextOverrides(const std::map<int32_t, std::string>* texts);
  // The id's text, the id inserted (empty text) when it is not held.
  std::string_view Text(int32_t id);
  // The current language module's texts on the ids held.
  void ApplyOverrides();

  // The messages that differ from the process's default table (the language module's texts), and
  // the ids the table lacks; every other id reads the table's row, which no catalogue copies.
  struct Message {
    std::string text;
    int32_t severity = 0;
  };
  Message& Changed(int32_t id);
  std::unordered_map<int32_t, Message> changed_;
  size_t added_ = 0;  // the ids of changed_ the table lacks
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
