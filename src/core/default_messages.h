// The default English message table that CTextCatalogue is built from.
#pragma once

#include <cstddef>
#include <cstdint>

struct DefaultMessage {
  int32_t id;
  int32_t severity;
  const char* text;
};

// The rows, sorted by id.
extern const DefaultMessage kDefaultMessages[];
extern const std::size_t kDefaultMessageCount;

// Deployment addresses used inside the table (web site base with a trailing slash, the C3D
// format's web site, the support e-mail address).
extern const char* const kMakerWebSite;
extern const char* const kC3DFormatWebSite;
extern const char* const kSupportEmail;
