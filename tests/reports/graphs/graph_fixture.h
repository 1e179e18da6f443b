// A workspace of hand-made motion files and signals for the 2D graph tests, and a graph laid out
// in a 10000 x 6000 rectangle.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/data_table.h"
#include "reports/graphs/graph2d.h"
#include "reports/recording_surface.h"
#include "reports/report_fixture.h"
#include "workspace/workspace_fixture.h"

class GraphTest : public ::testing::Test, public WorkspaceFixture {
 protected:
  GraphTest() {
    g_pDataTable = new CDataTable;
    graph.rect = {0, 0, 10000, -6000};
  }

  // A motion file of the workspace with its signal-table entry.
  ZIdCapDataFile* File(const std::string& name, int32_t frames = 100, float rate = 100.0f, int32_t ratio = 10,
                       std::vector<std::string> tags = {}) {
    ZIdCapDataFile* file = Add(name, std::move(tags));
    file->m_FrameCount = frames;
    file->m_PointRate = rate;
    file->m_AnalogSamplesPerFrame = static_cast<uint16_t>(ratio);
    file->m_AnalogRate = rate * static_cast<float>(ratio);
    g_pDataTable->AddFileEntry(name);
    return file;
  }
  CRow* Row(const std::string& file, const std::string& name, SignalType type, int32_t components,
            std::vector<float> values, float rate) {
    auto* row = new CRow(file, name, "", type, 0);
    row->componentsStored = components;
    row->componentsUsed = components;
    row->samples = std::move(values);
    row->rate = rate;
    EXPECT_TRUE(g_pDataTable->AddSignal(row));
    return row;
  }
  // Times (frame - 1) / rate of frames 1 .. frames.
  CRow* Time(const std::string& file, int32_t frames, float rate, const std::string& name = "TIME") {
    std::vector<float> values;
    for (int32_t f = 1; f <= frames; ++f) values.push_back(name == "FRAMES" ? static_cast<float>(f) : (f - 1) / rate);
    return Row(file, name, SignalTypes::FRAME_NUMBERS, 1, values, rate);
  }
  static std::vector<float> Ramp(int32_t n, float from, float step) {
    std::vector<float> values;
    for (int32_t i = 0; i < n; ++i) values.push_back(from + step * static_cast<float>(i));
    return values;
  }
  // A curve of the graph against TIME.
  void Curve(const std::string& file, const std::string& name, SignalType type, int32_t frames, int32_t component = 0) {
    std::string x = "TIME";
    std::string y = name;
    graph.AddTrace(file, x, SignalTypes::FRAME_NUMBERS, 0, "", 0, file, y, type, 0, "", component, 1, frames, true);
  }

  ReportGlobals globals{kModeReport};
  Graph2D graph;
};
