// The model-template loader of the calibration devices (the tester's and the locator's device
// models). Unlike the hybrid model's own loader it keeps the model's segments (the template's
// statements are added to them), runs even when the file cannot be loaded (an empty pipeline),
// and leaves the model builder's windows as they are apart from the two pages it brings forward.
#pragma once

#include <string>

#include "core/processing_log.h"

class LinkModel_Hybrid;

namespace kw::calibration {

// True when the log holds a line beyond the runner's own trace of what it ran (separators,
// command names and command texts).
bool HasTemplateMessages(const CProcessingLog& log);

// Runs the template at path against the model: its results shown (titled) when its commands or
// its loading wrote a line; the model built unless a model metric was given no value. False when
// the model builder's bar does not exist; otherwise the bar's Segments page is refreshed and
// brought forward for the active model, and its Subject Data page when a metric value is missing.
bool LoadDeviceModelFile(LinkModel_Hybrid& model, const std::string& path);

}  // namespace kw::calibration
