// The records of a 2D graph. A template (GraphTrace) is one curve description the user made: the
// signals without a file, the file selection, the event range, the styles, the mean and band
// options and the derived mean, band and bar rows. A trace (GraphTemplate) is one curve the graph
// draws: the signals of one named file and a frame range. GraphTemplateBase is what both share.
// Copies share the derived rows (shared pointers), as every copy of a template refers to the same
// summary of its curves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/persistent_object.h"
#include "data/link_model_signal_definition.h"
#include "data/signal_types.h"

class CRow;

// One annotation of a graph or of a template.
struct GraphEventEntry : public KWSerializeObject {
  int32_t style = 0;
  int32_t scope = 0;  // 0 the graph's list, 1 the template's
  bool averageOnly = false;
  std::string text;  // an event label, or "x" / "x,y"
  std::string size;  // "Small", "Normal" or "Large"
  int32_t colour = 0;
};

// One axis's signal; minimum and maximum are working values of the range computations.
struct GraphSignalRef {
  std::string fileName;
  std::string signalName;
  SignalType signalType = 0;
  int32_t processed = 0;
  std::string folder;
  int32_t component = 0;
  float minimum = 1e9f;
  float maximum = -1e9f;
};

struct GraphTemplateBase {
  GraphSignalRef y;
  int32_t firstFrame = 0;
  int32_t lastFrame = 0;
  int32_t frameCount = 0;
  std::string startEvent;
  std::vector<std::string> intermediateEvents;
  std::string endEvent;
  std::vector<std::string> excludedEvents;
  int32_t lineColor = 0;
  bool useColorMap = false;
  int32_t lineStyle = 0;
  bool lineBold = false;
  bool meanStdDevLineBold = false;
  bool showPoints = false;
  std::string filesToGraph;
  bool graphMean = false;
  bool graphStdDev = false;
  int32_t meanStdDevLineColor = 0;
  int32_t stdDevFillStyle = 9;
  int32_t meanStdDevLineStyle = 0;
  std::string legendText;
  bool legendShowFolder = false;
  bool legendShowTag = false;
  bool legendShowSignal = false;
  bool useP2DStdDev = false;
  int32_t stdDevComponent = 0;
  bool useP2DBarGraph = false;
  float barGraphWidth = 1.0f;
  float barGraphPosition = 0.0f;
  std::vector<GraphEventEntry> annotations;
};

struct GraphTemplate : GraphTemplateBase {
  GraphSignalRef x;
  int32_t drawOrder = -1;
};

struct GraphTrace : GraphTemplate {
  GraphTrace() { stdDevComponent = -1; }

  // The band rows from the global P2D signals of the template (both axes P2D, useP2DStdDev).
  void PrepareP2DStdDev();
  // The bar rows from the global P2D signals; clears useP2DBarGraph when a signal is missing.
  bool PrepareP2DBarGraph();
  // Drops the four mean and band rows.
  void ClearMeanRows();

  LinkModelSignalDefinition xDefinition;
  LinkModelSignalDefinition yDefinition;
  std::shared_ptr<CRow> meanX;
  std::shared_ptr<CRow> stdDevX;
  std::shared_ptr<CRow> meanY;
  std::shared_ptr<CRow> stdDevY;
  float meanXMin = 1e9f;
  float meanXMax = -1e9f;
  float meanYMin = 1e9f;
  float meanYMax = -1e9f;
  std::shared_ptr<CRow> barX;
  std::shared_ptr<CRow> barY;
};
