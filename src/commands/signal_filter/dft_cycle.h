// The frequency parameters of the DFT commands read for one motion file (a plain number, or an
// expression evaluated in that file), and the base frequency of a file's event cycles. Each routine
// logs the value it settles on; an unusable value comes back as a sentinel (-999999, or -1 for the
// number of frequencies).
#pragma once

#include <string>
#include <vector>

class CProcessingLog;

namespace kw::commands {

float EvaluateCutoffFrequency(const std::string& fileName, const std::string& text, CProcessingLog& log);
float EvaluateBaseFrequency(const std::string& fileName, const std::string& text, CProcessingLog& log);
float EvaluateOutputFrequency(const std::string& fileName, const std::string& text, CProcessingLog& log);
int EvaluateNumFrequencies(const std::string& fileName, const std::string& text, CProcessingLog& log);

// The inverse of the mean duration of the event-sequence ranges of a file at the rate (the ranges
// are left in starts and ends); -999999 when no usable range exists.
float ComputeCycleBaseFrequency(const std::string& fileName, float rate, const std::string& startText,
                                const std::string& endText, std::vector<float>& starts,
                                std::vector<float>& ends, const std::vector<std::string>& sequence,
                                const std::vector<std::string>& exclusions, CProcessingLog& log);

}  // namespace kw::commands
