// Writers of pressure-insole texts in the layouts the insole readers take (importers/
// insole_readers.h): the output file of both insoles or of one, the sole definition file, and a
// plantar-pressure text (importers/parotec_reader.h).
// Shared by the reader and import tests, the fuzz seeds and the benchmark.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace kw::test {

// The pressure of sensor s (0-based) of one insole at frame f.
using InsolePressureFn = std::function<float(int32_t sensor, int32_t frame)>;

inline std::string InsoleNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The "total times" line: the total time at the 20th character of the first field, the interval at
// the 23rd of the second.
inline std::string InsoleTotalTimesLine(double total, double interval) {
  return "total times [secs]:" + InsoleNumber(total) + "\tsample interval[secs]:" + InsoleNumber(interval) + "\n";
}

inline std::string InsoleHeaderLine(const std::string& insole, int32_t sensors) {
  return insole + " insole: pedar,sole 2," + std::to_string(sensors) + ",\n";
}

// A combined output file: the left sensors then the right ones in each row, each row ended by a
// tab before its line feed.
inline std::string CombinedInsoleText(int32_t leftSensors, int32_t rightSensors, int32_t frames, int32_t rate,
                                      const InsolePressureFn& left, const InsolePressureFn& right) {
  const double interval = 1.0 / rate;
  std::string text = "pedar ascii output\n" + InsoleTotalTimesLine((frames + 0.5) * interval, interval);
  text += InsoleHeaderLine("left", leftSensors) + InsoleHeaderLine("right", rightSensors);
  text += "dropped after the insole lines\n";
  text += "time[secs]\tsensors\n(units)\n";
  for (int32_t f = 0; f < frames; ++f) {
    text += InsoleNumber(f * interval) + "\t";
    for (int32_t s = 0; s < leftSensors; ++s) text += InsoleNumber(left(s, f)) + "\t";
    for (int32_t s = 0; s < rightSensors; ++s) text += InsoleNumber(right(s, f)) + "\t";
    text += "\n";
  }
  return text;
}

// A one-insole output file of insole ("left" or "right").
inline std::string SingleInsoleText(const std::string& insole, int32_t sensors, int32_t frames, int32_t rate,
                                    const InsolePressureFn& pressure) {
  const double interval = 1.0 / rate;
  std::string text = "pedar ascii output\n" + InsoleTotalTimesLine((frames + 0.5) * interval, interval);
  text += InsoleHeaderLine(insole, sensors);
  text += "dropped after the insole line\n";
  text += "time[secs]\tsensors\n";
  for (int32_t f = 0; f < frames; ++f) {
    text += InsoleNumber(f * interval);
    for (int32_t s = 0; s < sensors; ++s) text += "\t" + InsoleNumber(pressure(s, f));
    text += "\n";
  }
  return text;
}

// One sensor of a sole definition as its outline is stored: corners 1 to 4 (x, y) and the centre.
struct InsoleOutlineSpec {
  int32_t area = 0;
  int32_t corners[4][2] = {};
  int32_t centre[2] = {};
};

// A sole definition file: each point y then x, the file's third and fourth points the outline's
// fourth and third corners.
inline std::string SoleDefinitionText(const std::vector<InsoleOutlineSpec>& sensors) {
  std::string text;
  for (size_t i = 0; i < sensors.size(); ++i) {
    const InsoleOutlineSpec& s = sensors[i];
    text += "sensor " + std::to_string(i + 1) + " area " + std::to_string(s.area) + "  \n";
    for (int corner : {0, 1, 3, 2})
      text += std::to_string(s.corners[corner][1]) + " " + std::to_string(s.corners[corner][0]) + "  ";
    text += std::to_string(s.centre[1]) + " " + std::to_string(s.centre[0]) + "\n";
  }
  return text;
}

// Sensor i of a grid sole: a 10 x 10 square at column i % 7, row i / 7, area 100 + i.
inline std::vector<InsoleOutlineSpec> GridSole(int32_t sensors) {
  std::vector<InsoleOutlineSpec> sole(static_cast<size_t>(sensors));
  for (int32_t i = 0; i < sensors; ++i) {
    InsoleOutlineSpec& s = sole[static_cast<size_t>(i)];
    const int32_t x = 12 * (i % 7), y = 12 * (i / 7);
    s.area = 100 + i;
    const int32_t corners[4][2] = {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}};
    for (int c = 0; c < 4; ++c) {
      s.corners[c][0] = corners[c][0];
      s.corners[c][1] = corners[c][1];
    }
    s.centre[0] = x + 5;
    s.centre[1] = y + 5;
  }
  return sole;
}

// A plantar-pressure text: three sensors per insole (blank runs, tabs, a lower-case keyword), a
// static line and dynamic frames 1 and 3; extra stands after the last right value.
inline std::string ParotecText(const std::string& keyword = "parotec", const std::string& extra = "") {
  std::string text = keyword + "  \t export\n";
  text += "Frequency \t Dynamic  [Hz]\t 50\n";
  text += "Insole Data\nSensor\n  1\t2  3 | 1 2 3 |\n";
  text += "Koord. X(mm)\t1 2 3 | 1 2 3 |\nKoord. Y(mm)\t1 2 3 | 1 2 3 |\nArea\t1 1 1 | 1 1 1 |\nunits\n";
  text += "Initial Values\na\nb\nc\n";
  text += "Static Pressure Values\n1\n2\n3\n4\n";
  text += "1\t0.00\t5 6 7 | 8 9 10 |\n";
  text += "Dynamic Pressure Values\n1\n2\n3\n4\n";
  text += "1\t0.00\t11 12 13 | 14 15 16 |\n";
  text += "3\t0.04\t31 32 33 | 34 35 36 " + extra + "|\n";
  return text;
}

}  // namespace kw::test
