#include "commands/event_creation/event_services.h"

#include "commands/event_creation/event_sequences.h"
#include "data/motionfile/motion_file.h"
#include "data/motionfile/motion_file_services.h"
#include "data/row_statistics.h"

namespace {

// The windows of the window statistics: from an occurrence of the start event to the following
// end event, as the motion file pairs them.
class MotionFileWindowSearch : public IEventWindowSearch {
 public:
  bool GetEventBoundedTimes(const std::string& endEvent, float& startTime, IMotionFileInfo& file,
                            const std::string& startEvent, float& endTime) override {
    auto* motion = dynamic_cast<ZIdCapDataFile*>(&file);
    return motion != nullptr && motion->GetEventBoundedTimes(startEvent, endEvent, startTime, endTime);
  }
};

MotionFileWindowSearch g_windowSearch;

bool SearchSequence(int32_t /*mode*/, float& start, const std::vector<std::string>& names, const std::string& filePath,
                    const std::vector<std::string>& exclusions, float& end, float endOfFileTime) {
  return FindEventSequenceRanges(names, start, filePath, exclusions, end, endOfFileTime);
}

}  // namespace

namespace kw::events {

void InstallEventSearches() {
  kw::motionfile::SetEventSequenceSearch(SearchSequence);
  kw::data::SetEventWindowSearch(&g_windowSearch);
}

void RemoveEventSearches() {
  kw::motionfile::SetEventSequenceSearch(nullptr);
  kw::data::SetEventWindowSearch(nullptr);
}

}  // namespace kw::events
