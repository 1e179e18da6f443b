/*
 * Connects the report's temporal-distance tables to the gait computation of the event commands by
 * registering a callback that fills a results structure from a request. The callback captures
 * nothing and builds a new CTemporalDistance for each request, so no values carry over between
 * tables.
 */
#include "commands/reports/temporal_distance_report.h"

#include "commands/event_creation/temporal_distance.h"
#include "reports/items/temporal_distance_item.h"

namespace kw::commands::reports {

void InstallTemporalDistanceComputation() {
  kw::reports::items::SetTemporalDistanceComputation(
      [](const kw::reports::items::TemporalDistanceRequest& request, kw::reports::items::TemporalDistanceResults& out) {
        CTemporalDistance gait;
        gait.Reset();
        // Each file's events are fed in before the single ComputeSummary call below, so the
        // summary follows the last file. The pointers are dereferenced untested and must not be
        // null.
        for (ZIdCapDataFile* file : request.files) {
          gait.ComputeFromEvents(*file, request.rightHeelStrike, request.leftHeelStrike, request.rightToeOff,
                                 request.leftToeOff, request.strictSequence, request.treadmillSpeed,
                                 request.treadmillDirection);
        }
        gait.ComputeSummary();
        out.rightStepLength = gait.rightStepLength;
        out.leftStepLength = gait.leftStepLength;
        out.strideLength = gait.strideLength;
        out.strideWidth = gait.strideWidth;
        out.cycleTime = gait.cycleTime;
        out.rightCycleTime = gait.rightCycleTime;
        out.leftCycleTime = gait.leftCycleTime;
        out.rightStepTime = gait.rightStepTime;
        out.leftStepTime = gait.leftStepTime;
        out.rightStanceTime = gait.rightStanceTime;
        out.leftStanceTime = gait.leftStanceTime;
        out.rightSwingTime = gait.rightSwingTime;
        out.leftSwingTime = gait.leftSwingTime;
        // The double support fields drop the "Time" ending here, and speedInStatures below comes
        // from staturesPerSecond, so these pairs cannot be matched by name alone.
        out.rightTerminalDoubleSupport = gait.rightTerminalDoubleSupportTime;
        out.rightInitialDoubleSupport = gait.rightInitialDoubleSupportTime;
        out.flightTime = gait.flightTime;
        out.leftStepsPerMinute = gait.leftStepsPerMinute;
        out.rightStepsPerMinute = gait.rightStepsPerMinute;
        out.leftStridesPerMinute = gait.leftStridesPerMinute;
        out.rightStridesPerMinute = gait.rightStridesPerMinute;
        out.speed = gait.speed;
        out.speedInStatures = gait.staturesPerSecond;
        out.computedCycleTime = gait.computedCycleTime;
      });
}

}  // namespace kw::commands::reports
