// The analog, EMG and event file readers over hand-made texts: per format its rate rule, its
// labels, units and scales, where its samples come from, and the files it refuses.
#include "importers/analog_readers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "importers/event_readers.h"
#include "importers/lab_text_readers.h"

namespace {

using kw::importers::AnalogFileRead;

std::vector<std::string> Labels(const AnalogFileRead& read) {
  std::vector<std::string> labels;
  for (const auto& channel : read.channels) labels.push_back(channel.label);
  return labels;
}

std::vector<std::string> Units(const AnalogFileRead& read) {
  std::vector<std::string> units;
  for (const auto& channel : read.channels) units.push_back(channel.units);
  return units;
}

bool Noted(const AnalogFileRead& read, const std::string& part) {
  for (const auto& note : read.notes)
    if (note.text.find(part) != std::string::npos) return true;
  return read.refusal.text.find(part) != std::string::npos;
}

// An Arsalis table: the title line, then rows of rate (column 4), time in ms (column 5) and two
// channels.
std::string ArsalisText(const std::string& rateColumn, double spacingMs, int rows = 10) {
  std::string text = "a\tb\tc\tRate\tTime (ms)\tFx (N)\tDepth (cm)\n";
  for (int i = 0; i < rows; ++i)
    text += "0\t0\t0\t" + rateColumn + "\t" + std::to_string(i * spacingMs) + "\t" + std::to_string(i) + "\t" +
            std::to_string(10 * i) + "\n";
  return text;
}

std::string MicrostrainText(const std::string& counters) {
  return "Port\t3\nNode\t7\nChannel Mask\t3\nTime\tnow\nApplied Filters\tnone\nChannel\t1\nChannel\t2\n"
         "Sweeps\t1\nAcquisition Attempt\t1\n" +
         counters;
}

std::string FsvText(const std::string& gains) {
  return "DESCRIPTION\tplate\nNO_OF_SAMPLES\t2\nTOT_NO_OF_CHAN\t2\nFREQUENCY\t1000\nTIME_STAMP\t0\n"
         "CHANNEL_NAMES\tFx\tFy\nCHANNEL_UNITS\tN\nCHANNEL_GAIN\t" +
         gains + "\n1.0\t2.0\n3.0\t4.0\n";
}

TEST(AnalogReaders, EachFormatGivesItsRateLabelsUnitsAndSamples) {
  const struct Case {
    const char* name;
    std::function<AnalogFileRead()> read;
    double rate;
    std::vector<std::string> labels;
    std::vector<std::string> units;
    std::vector<float> lastChannel;  // the samples of the last channel
  } cases[] = {
      // AMTI: commas (blanks beside them add no field); a short line lacks its last values; no rate
      // of its own.
      {"amti",
       [] { return kw::importers::ReadAmtiAnalogText("0,1.5,2\n0.005,2.5,3\n\n0.01 , 3.5\n"); },
       0.0,
       {"A001", "A002", "A003"},
       {"V", "V", "V"},
       {2.0f, 3.0f, NAN}},
      // Arsalis: the rate from column 4, checked against the times; "name (units)" titles.
      {"arsalis",
       [] { return kw::importers::ReadArsalisAnalogText(ArsalisText("100", 10.0, 4 + 6)); },
       100.0,
       {"Fx", "Depth"},
       {"N", "cm"},
       {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
      // Chart: 1000 / Interval in ms; a line of negative time keeps its place with 0.
      {"chart",
       [] {
         return kw::importers::ReadChartAnalogText(
             "Interval=2 ms\nDateTime=x\nTimeFormat=y\nRange=10\t5\n0\t1\t2\n-1\t7\t7\n0.004\t3\t4\n");
       },
       500.0,
       {"A_1", "A_2"},
       {"V", "V"},
       {2.0f, 0.0f, 4.0f}},
      // DASYLab: 1 / DELTA; titles "name [units]" trimmed, bytes above 0x7F kept; DATA_NOT_FOUND gives
      // 0, as the vendors' imports store it.
      {"dasylab",
       [] {
         return kw::importers::ReadDasylabAnalogText(
             "DASYLab 13\nDELTA : 0.001\nNUMBER OF CHANNELS : 2\n"
             "Elapsed Time [s]\t  EMG 1 [\xC2\xB5V]\tForce [N]\n0.000\t1.5\t2.5\n0.001\t3.5\tdata_not_found\n");
       },
       1000.0,
       {"EMG 1", "Force"},
       {"\xC2\xB5V", "N"},
       {2.5f, 0.0f}},
      // Microstrain: no rate of its own; the sample of counter c lands at c + 1, skipped ones stay 0.
      {"microstrain",
       [] { return kw::importers::ReadMicrostrainAnalogText(MicrostrainText("0\t1\t2\n2\t5\t6\n"), 10); },
       0.0,
       {"Channel_1", "Channel_2"},
       {"V", "V"},
       {0.0f, 2.0f, 0.0f, 6.0f}},
      // FSV: FREQUENCY; the gains become the channels' scale; units topped up with V.
      {"fsv",
       [] { return kw::importers::ReadFsvAnalogText(FsvText("2\t4")); },
       1000.0,
       {"Fx", "Fy"},
       {"N", "V"},
       {2.0f, 4.0f}},
      // Columns: D001 ...; DATA_NOT_FOUND in any case is missing, and so is the value a short line
      // lacks; extra fields are ignored.
      {"derived",
       [] { return kw::importers::ReadDerivedColumnsText("1 2\n3\tdata_not_found\n4\n5\t6\t7\n"); },
       0.0,
       {"D001", "D002"},
       {"", ""},
       {2.0f, NAN, NAN, 6.0f}},
      // Runtech: labels from field 2 on joined by blanks; channel i in field i + 2 of trimmed lines.
      {"runtech",
       [] {
         return kw::importers::ReadRuntechAnalogText("h\nh\nh\nh\nh\nh\nh\nh\nh\n1\tA\tLeft\tQuad\n2\tB\tRight\tQuad\n"
                                                     "x\t#\n\t0\t0\t150\t7\r\n0\t0\t1\t9\n");
       },
       0.0,
       {"Left Quad", "Right Quad"},
       {"", ""},
       {7.0f, 9.0f}},
  };
  for (const Case& c : cases) {
    const AnalogFileRead read = c.read();
    ASSERT_TRUE(read.ok) << c.name << ": " << read.refusal.text;
    EXPECT_EQ(read.rate, c.rate) << c.name;
    EXPECT_EQ(Labels(read), c.labels) << c.name;
    EXPECT_EQ(Units(read), c.units) << c.name;
    const std::vector<float>& samples = read.channels.back().samples;
    ASSERT_EQ(samples.size(), c.lastChannel.size()) << c.name;
    for (size_t i = 0; i < samples.size(); ++i) {
      if (std::isnan(c.lastChannel[i]))
        EXPECT_TRUE(std::isnan(samples[i])) << c.name << " sample " << i;
      else
        EXPECT_FLOAT_EQ(samples[i], c.lastChannel[i]) << c.name << " sample " << i;
    }
  }
  // The FSV gains and the twelve derived columns.
  const AnalogFileRead fsv = kw::importers::ReadFsvAnalogText(FsvText("2\t4"));
  EXPECT_EQ(fsv.channels[0].scale, 2.0f);
  EXPECT_EQ(fsv.channels[1].scale, 4.0f);
  const AnalogFileRead twelve = kw::importers::ReadDerivedColumnsText("1 2 3 4 5 6 7 8 9 10 11 12\n");
  EXPECT_EQ(Labels(twelve)[8], "D009");
  EXPECT_EQ(Labels(twelve)[11], "D012");
}

TEST(AnalogReaders, FilesThatCannotGiveSoundChannelsAreRefused) {
  const struct Case {
    const char* name;
    std::function<AnalogFileRead()> read;
    const char* why;  // in the refusal or a note
  } cases[] = {
      {"arsalis without the time column",
       [] { return kw::importers::ReadArsalisAnalogText("a\tb\tc\td\tTime\tFx (N)\n1\t1\t1\t1\t1\t1\n"); },
       "Time (ms) to be in column 5"},
      {"arsalis rate against its times",
       [] { return kw::importers::ReadArsalisAnalogText(ArsalisText("200", 10.0)); }, "inconsistent"},
      // The rate column is read whole: "100abc" is no rate, not 100.
      {"arsalis rate with letters", [] { return kw::importers::ReadArsalisAnalogText(ArsalisText("100abc", 10.0)); },
       "\"100abc\", is no rate"},
      {"arsalis with too few rows", [] { return kw::importers::ReadArsalisAnalogText(ArsalisText("100", 10.0, 5)); },
       "enough data rows"},
      {"chart interval 0", [] { return kw::importers::ReadChartAnalogText("Interval=0 ms\nRange=1 V\n0\t1\n"); },
       "Interval is not above 0"},
      {"chart negative interval", [] { return kw::importers::ReadChartAnalogText("Interval=-2 ms\nRange=1 V\n"); },
       "Interval is not above 0"},
      {"chart without interval", [] { return kw::importers::ReadChartAnalogText("Range=1 V\n0\t1\n"); },
       "Sampling Frequency was not specified"},
      {"dasylab delta 0",
       [] { return kw::importers::ReadDasylabAnalogText("DASYLab\nDELTA : 0\nNUMBER OF CHANNELS : 1\n"); },
       "DELTA = ZERO"},
      {"dasylab negative delta",
       [] { return kw::importers::ReadDasylabAnalogText("DASYLab\nDELTA : -0.001\nNUMBER OF CHANNELS : 1\n"); },
       "DELTA is not a positive number"},
      {"microstrain counter past the trial",
       [] { return kw::importers::ReadMicrostrainAnalogText(MicrostrainText("0\t1\t2\n11\t5\t6\n"), 10); },
       "counter 11 lies outside 0 to 10"},
      {"microstrain negative counter",
       [] { return kw::importers::ReadMicrostrainAnalogText(MicrostrainText("-1\t1\t2\n"), 10); }, "counter -1"},
      {"fsv gain 0", [] { return kw::importers::ReadFsvAnalogText(FsvText("2\t0")); }, "CHANNEL_GAIN of Fy is 0"},
      {"fsv negative frequency",
       [] {
         std::string text = FsvText("2\t4");
         text.replace(text.find("FREQUENCY\t1000"), 14, "FREQUENCY\t-1000");
         return kw::importers::ReadFsvAnalogText(text);
       },
       "its FREQUENCY \"-1000\" is no rate (a number above 0)"},
      {"runtech short header", [] { return kw::importers::ReadRuntechAnalogText("1\n2\n3\n4\n5\n6\n7\n8\n"); },
       "appropriate header"},
      {"runtech empty label",
       [] { return kw::importers::ReadRuntechAnalogText("h\nh\nh\nh\nh\nh\nh\nh\nh\n1\tA\t\tQuad\nx\t#\n1\t2\t3\n"); },
       "channel 1 of the file has no label"},
      {"delsys in neither layout", [] { return kw::importers::ReadDelsysAnalogText("DEMG\x03binary\n1,2,3\n"); },
       "not recognized"},
      {"delsys without a rate",
       [] { return kw::importers::ReadDelsysAnalogText("Label: EMG1: s->Rate: none X: U: D: V\nX,EMG1\n0,1\n"); },
       "its Sampling frequency \">Rate\" is no rate"},
      // Channels without one line of samples would be channels of zeros.
      {"delsys without a sample line",
       [] {
         return kw::importers::ReadDelsysAnalogText(
             "Label: EMG1: Sensor 1->Sampling frequency: 1000 Number of points: 3 start: 0 Unit: V Domain Unit: s\n"
             "X[s],EMG1\nnone,none\n");
       },
       "no line of the file begins with a number: it holds no sample of its 1 channels"},
  };
  for (const Case& c : cases) {
    const AnalogFileRead read = c.read();
    EXPECT_FALSE(read.ok) << c.name;
    EXPECT_TRUE(read.channels.empty()) << c.name;
    EXPECT_TRUE(Noted(read, c.why)) << c.name << ": " << read.refusal.text;
  }
  // A counter that goes back is kept and warned.
  const AnalogFileRead back = kw::importers::ReadMicrostrainAnalogText(MicrostrainText("3\t1\t2\n1\t5\t6\n"), 10);
  ASSERT_TRUE(back.ok);
  EXPECT_TRUE(Noted(back, "went back 1 time(s), first from 3 to 1"));
  EXPECT_EQ(back.channels[0].samples[2], 5.0f);
}

TEST(AnalogReaders, DelsysReadsBothLayouts) {
  // The header-block layout: labels joined by "_", the system gain carried into the next block.
  const AnalogFileRead header = kw::importers::ReadDelsysAnalogText(
      "FILE ID: 1\nEMGworks 4.0\nSAMPLING FREQUENCY: 1925.926\nNUMBER OF CHANNELS: 2\n"
      "CHANNEL 1\nLABEL: EMG 1\nUNIT: V\nSYSTEM GAIN: 1000\nCHANNEL 2\nLABEL: EMG 2\n"
      "X[s],EMG 1,EMG 2\n0,0.0025,1\n0.0005,DATA_NOT_FOUND,2\n");
  ASSERT_TRUE(header.ok) << header.refusal.text;
  EXPECT_EQ(header.rate, 1926.0);
  EXPECT_EQ(Labels(header), (std::vector<std::string>{"EMG_1", "EMG_2"}));
  EXPECT_EQ(header.channels[0].scale, 1000.0f);
  EXPECT_EQ(header.channels[1].scale, 1000.0f);
  EXPECT_EQ(header.sampleLines, 2u);
  EXPECT_FLOAT_EQ(header.channels[0].samples[0], 0.0025f);
  EXPECT_EQ(header.channels[0].samples[1], 0.0f);  // DATA_NOT_FOUND
  EXPECT_EQ(header.channels[1].samples, (std::vector<float>{1.0f, 2.0f}));

  // The label-line layout: the delimiter chain gives the label, the rate and the units.
  const AnalogFileRead labels = kw::importers::ReadDelsysAnalogText(
      "Label: Left TA: Sensor 1->Sampling frequency: 1000 Number of points: 3 start: 0 Unit: Volts Domain Unit: s\n"
      "Label: Right TA: Sensor 2->Sampling frequency: 2000 Number of points: 3 start: 0 Unit: Volts Domain Unit: s\n"
      "X[s],Left TA,X[s],Right TA\n0,1.5,0,2\n0.001,2.5,0.001,3\n");
  ASSERT_TRUE(labels.ok) << labels.refusal.text;
  EXPECT_EQ(labels.rate, 1000.0);
  EXPECT_TRUE(Noted(labels, "sampling rate is inconsistent. Sampling Rate= 1000.000000"));
  EXPECT_EQ(Labels(labels), (std::vector<std::string>{"Left_TA", "Right_TA"}));
  EXPECT_EQ(Units(labels), (std::vector<std::string>{"Volts", "Volts"}));
  // The time columns before each channel are no channel: Right TA reads its own column.
  EXPECT_EQ(labels.channels[0].samples, (std::vector<float>{1.5f, 2.5f}));
  EXPECT_EQ(labels.channels[1].samples, (std::vector<float>{2.0f, 3.0f}));
}

// A channel a DASYLab or Delsys file leaves unnamed keeps its own column and is named by its number,
// as the other text readers name one: an empty title between tabs, first, among the others or last;
// a Delsys block whose LABEL line has no words or that has none, and a label line without a name.
TEST(AnalogReaders, AnUnnamedChannelIsNamedByItsNumberAndKeepsItsColumn) {
  const std::string dasylab = "DASYLab 13\nDELTA : 0.001\nNUMBER OF CHANNELS : 3\nElapsed Time [s]\t";
  const std::string rows = "0\t1\t2\t3\n0.001\t11\t12\t13\n";
  const std::string delsys = "FILE ID: 1\nEMGworks 4.0\nSAMPLING FREQUENCY: 1000\nNUMBER OF CHANNELS: 3\n";
  const std::string delsysRows = "X[s],A,B,C\n0,1,2,3\n0.001,11,12,13\n";
  const std::string point = " Sensor 1->Sampling frequency: 1000 Number of points: 2 start: 0 Unit: V Domain Unit: s\n";
  const struct {
    const char* what;
    std::function<AnalogFileRead()> read;
    std::vector<std::string> labels;
    std::vector<std::string> units;  // empty: not checked
  } cases[] = {
      {"dasylab, first", [&] { return kw::importers::ReadDasylabAnalogText(dasylab + "\tF2 [N]\tF3 [V]\n" + rows); },
       {"A001", "F2", "F3"}, {"", "N", "V"}},
      {"dasylab, middle", [&] { return kw::importers::ReadDasylabAnalogText(dasylab + "F1 [N]\t\tF3 [V]\n" + rows); },
       {"F1", "A002", "F3"}, {"N", "N", "V"}},
      {"dasylab, two in a row",
       [&] { return kw::importers::ReadDasylabAnalogText(dasylab + "F1 [N]\t\t\tF4 [V]\n" + rows); },
       {"F1", "A002", "A003"}, {"N", "N", "N"}},
      {"dasylab, last", [&] { return kw::importers::ReadDasylabAnalogText(dasylab + "F1 [N]\tF2 [V]\t\n" + rows); },
       {"F1", "F2", "A003"}, {"N", "V", "V"}},
      {"delsys header block",
       [&] {
         return kw::importers::ReadDelsysAnalogText(delsys +
                                                    "CHANNEL 1\nLABEL:\nUNIT: V\nCHANNEL 2\nLABEL: EMG 2\n"
                                                    "CHANNEL 3\nUNIT: V\n" +
                                                    delsysRows);
       },
       {"A001", "EMG_2", "A003"}, {}},
      {"delsys label lines",
       [&] {
         return kw::importers::ReadDelsysAnalogText("Label: :" + point + "Label: Sol:" + point + "Label: Gas:" + point +
                                                    delsysRows);
       },
       {"A001", "Sol", "Gas"}, {}},
  };
  for (const auto& c : cases) {
    const AnalogFileRead read = c.read();
    ASSERT_TRUE(read.ok) << c.what << ": " << read.refusal.text;
    EXPECT_EQ(Labels(read), c.labels) << c.what;
    if (!c.units.empty()) EXPECT_EQ(Units(read), c.units) << c.what;
    if (read.channels.size() != 3) continue;
    for (size_t k = 0; k < 3; ++k)
      EXPECT_EQ(read.channels[k].samples, (std::vector<float>{k + 1.0f, k + 11.0f})) << c.what << ", channel " << k + 1;
  }
}

// Numbers taken from what the file says of them: unit words, decimal separators, the titles of
// its columns; each case gave other numbers before.
TEST(AnalogReaders, NumbersComeFromTheFilesOwnFields) {
  const struct Case {
    const char* name;
    std::function<AnalogFileRead()> read;
    double rate;
    std::vector<std::string> labels;
    std::vector<float> lastChannel;
  } cases[] = {
      // A range entry holds its unit word: two channels, not four.
      {"chart ranges with units",
       [] { return kw::importers::ReadChartAnalogText("Interval=1 ms\nRange=10.000 V\t2.000 V\n0\t1\t2\n0.001\t3\t4\n"); },
       1000.0, {"A_1", "A_2"}, {2.0f, 4.0f}},
      {"chart ranges with units, blanks between", [] { return kw::importers::ReadChartAnalogText("Interval=1 ms\nRange=10 V 5 V\n0\t1\t2\n"); },
       1000.0, {"A_1", "A_2"}, {2.0f}},
      // An interval in seconds is 1000 Hz, not 1,000,000.
      {"chart interval in seconds", [] { return kw::importers::ReadChartAnalogText("Interval=0.001 s\nRange=10\n0\t1\n"); },
       1000.0, {"A_1"}, {1.0f}},
      // Decimal commas: the comma is the point, not a field separator.
      {"dasylab decimal commas",
       [] {
         return kw::importers::ReadDasylabAnalogText(
             "DASYLab 13\nDELTA : 0,001\nNUMBER OF CHANNELS : 2\nElapsed Time [s]\tEMG [V]\tForce [N]\n"
             "0,000\t1,5\t2,25\n0,001\t3,5\t-4,75\n");
       },
       1000.0, {"EMG", "Force"}, {2.25f, -4.75f}},
      {"dasylab decimal commas, semicolons",
       [] {
         return kw::importers::ReadDasylabAnalogText(
             "DASYLab 13\nDELTA : 0.002\nNUMBER OF CHANNELS : 1\nElapsed Time [s]\tEMG [V]\n0,000;1,5\n0,002;3,5\n");
       },
       500.0, {"EMG"}, {1.5f, 3.5f}},
      // Without titles, rows of a time and a value per channel pair them.
      {"delsys untitled pairs",
       [] {
         return kw::importers::ReadDelsysAnalogText(
             "Label: L: S->Sampling frequency: 1000 Number: 2 start: 0 Unit: V Domain Unit: s\n"
             "Label: R: S->Sampling frequency: 1000 Number: 2 start: 0 Unit: V Domain Unit: s\n"
             "0,10,0,20\n0.001,11,0.001,21\n");
       },
       1000.0, {"L", "R"}, {20.0f, 21.0f}},
  };
  for (const Case& c : cases) {
    const AnalogFileRead read = c.read();
    ASSERT_TRUE(read.ok) << c.name << ": " << read.refusal.text;
    EXPECT_EQ(read.rate, c.rate) << c.name;
    EXPECT_EQ(Labels(read), c.labels) << c.name;
    ASSERT_FALSE(read.channels.empty()) << c.name;
    EXPECT_EQ(read.channels.back().samples, c.lastChannel) << c.name;
  }
  // Channels without a name between named ones keep their place, under a default label.
  kw::importers::QuenvarFile quenvar;
  std::string error;
  ASSERT_TRUE(kw::importers::ParseQuenvarText("head\nhead\nhead\nNAME\tFx\t\tFz\nRATE\t1000\nRANGE\t1\n1\t1\t2\t3\n", 10,
                                              quenvar, error))
      << error;
  EXPECT_EQ(quenvar.names, (std::vector<std::string>{"Fx", "A002", "Fz"}));
  ASSERT_EQ(quenvar.samples.size(), 3u);
  EXPECT_EQ(quenvar.samples[2], std::vector<float>{3.0f});
}

// Another laboratory's export of the same recording: its own field separators and decimal mark,
// numbers between quotes (as spreadsheets write them), a byte-order mark and CR LF ends, a trailing
// field, a last row cut by the end of the file (inside a number, short of its fields) or whole
// without its line end, and more rows than 16 bits count. Every variant gives the same rate,
// channels and samples in Chart, DASYLab, Delsys, Arsalis, Microstrain, Runtech, AMTI and
// headerless column text.
struct Locale {
  std::string separator;  // between fields
  char decimal;
  bool quoted = false;    // the samples' numbers between double quotes
};

std::string Number(double value, char decimal) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4f", value);
  std::string text(buffer);
  if (decimal == ',') std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

// A sample's number as the locale writes it.
std::string Sample(double value, const Locale& l) {
  const std::string text = Number(value, l.decimal);
  return l.quoted ? "\"" + text + "\"" : text;
}

// The channels of row i: 1.5 + i and -0.25 (i + 1).
std::string Channels(int i, const Locale& l) {
  return Sample(1.5 + i, l) + l.separator + Sample(-0.25 * (i + 1), l);
}

// Row i: the time i / 1000 s and the channels.
std::string DataRow(int i, const Locale& l) { return Sample(i * 0.001, l) + l.separator + Channels(i, l); }

std::string NoHeader(const Locale&, const std::string& = "\n") { return {}; }

// The separator of header lines: a blank-separated locale still writes its titles between tabs.
std::string HeaderSeparator(const Locale& l) { return l.separator == " " ? "\t" : l.separator; }

std::string ChartHeader(const Locale& l, const std::string& end = "\n") {
  const std::string s = HeaderSeparator(l);
  // A spreadsheet that quotes the numbers quotes each range too.
  const std::string range = l.quoted ? "\"" + Number(10.0, l.decimal) + " V\"" : Number(10.0, l.decimal) + " V";
  // The header lines after Range= (units, top and bottom values) are no samples.
  return "Interval=" + s + "1 ms" + end + "ExcelDateTime=" + s + "44000" + end + "TimeFormat=" + s +
         "StartOfBlock" + end + "ChannelTitle=" + s + "Fx" + s + "Fy" + end + "Range=" + s + range + s +
         range + end + "UnitName=" + s + "V" + s + "V" + end + "TopValue=" + s + "10" + s + "10" + end +
         "BottomValue=" + s + "-10" + s + "-10" + end;
}

std::string DasylabHeader(const Locale& l, const std::string& end = "\n") {
  return "DASYLab 13" + end + "DELTA : " + Number(0.001, l.decimal) + end + "NUMBER OF CHANNELS : 2" + end +
         "Elapsed Time [s]" + l.separator + "Fx [N]" + l.separator + "Fy [N]" + end;
}

std::string DelsysHeader(const Locale& l, const std::string& end = "\n") {
  const std::string label =
      " Sensor 1->Sampling frequency: 1000 Number of points: 3 start: 0 Unit: V Domain Unit: s";
  return "Label: Fx:" + label + end + "Label: Fy:" + label + end + "X[s]" + l.separator + "Fx" + l.separator +
         "Fy" + end;
}

// Arsalis: three columns of any text, the rate, the time in milliseconds, then the channels.
std::string ArsalisHeader(const Locale& l, const std::string& end = "\n") {
  const std::string s = HeaderSeparator(l);
  return "Subject" + s + "Trial" + s + "Plate" + s + "Rate" + s + "Time (ms)" + s + "Fx (N)" + s + "Fy (N)" + end;
}
std::string ArsalisRow(int i, const Locale& l) {
  const std::string& s = l.separator;
  return "S1" + s + "walk" + s + "P1" + s + "1000" + s + Number(i, l.decimal) + s + Channels(i, l);
}

// Microstrain: keyword lines, two channel lines, then sample counters from 0 (counter c at c + 1).
std::string MicrostrainHeader(const Locale& l, const std::string& end = "\n") {
  const std::string s = HeaderSeparator(l);
  return "Port" + s + "3" + end + "Node" + s + "7" + end + "Channel Mask" + s + "3" + end + "Time" + s + "now" +
         end + "Applied Filters" + s + "none" + end + "Channel" + s + "1" + end + "Channel" + s + "2" + end +
         "Sweeps" + s + "1" + end + "Acquisition Attempt" + s + "1" + end;
}
std::string MicrostrainRow(int i, const Locale& l) { return std::to_string(i) + l.separator + Channels(i, l); }

// Runtech: nine header lines, the tab-separated channel lines, then two unused fields and the
// channels.
std::string RuntechHeader(const Locale&, const std::string& end = "\n") {
  std::string text;
  for (int k = 0; k < 9; ++k) text += "header " + std::to_string(k + 1) + end;
  return text + "1\tA\tFx" + end + "2\tB\tFy" + end + "x\t#" + end;
}
std::string RuntechRow(int i, const Locale& l) { return DataRow(i, l).insert(0, "T" + l.separator); }

TEST(AnalogReaders, OtherLaboratoriesSeparatorsDecimalsAndCutRowsGiveTheFilesNumbers) {
  struct Reader {
    const char* name;
    AnalogFileRead (*read)(std::string_view);
    std::string (*header)(const Locale&, const std::string&);
    std::string (*row)(int, const Locale&);
    std::vector<std::string> labels;
    double rate;
    int first;                   // the index of row 0's sample
    bool trailingSeparator;      // the trailing field: an empty one (the rows' last fields or all are channels)
    size_t channel0 = 0;         // the channel that holds 1.5 + i (the ones before it are times)
    std::string Rows(int count, const Locale& l, const std::string& end = "\n",
                     const std::string& extra = "") const {
      std::string text;
      for (int i = 0; i < count; ++i) text += row(i, l) + extra + end;
      return text;
    }
  };
  const Reader readers[] = {
      {"chart", kw::importers::ReadChartAnalogText, ChartHeader, DataRow, {"A_1", "A_2"}, 1000.0, 0, false},
      {"dasylab", kw::importers::ReadDasylabAnalogText, DasylabHeader, DataRow, {"Fx", "Fy"}, 1000.0, 0, false},
      {"delsys", kw::importers::ReadDelsysAnalogText, DelsysHeader, DataRow, {"Fx", "Fy"}, 1000.0, 0, false},
      {"arsalis", kw::importers::ReadArsalisAnalogText, ArsalisHeader, ArsalisRow, {"Fx", "Fy"}, 1000.0, 0, true},
      {"microstrain",
       [](std::string_view text) { return kw::importers::ReadMicrostrainAnalogText(text, int64_t{1} << 20); },
       MicrostrainHeader, MicrostrainRow, {"Channel_1", "Channel_2"}, 0.0, 1, false},
      {"runtech", kw::importers::ReadRuntechAnalogText, RuntechHeader, RuntechRow, {"Fx", "Fy"}, 0.0, 0, false},
      // Headerless columns: the time is a channel too.
      {"amti", kw::importers::ReadAmtiAnalogText, NoHeader, DataRow, {"A001", "A002", "A003"}, 0.0, 0, true, 1},
      {"derived", kw::importers::ReadDerivedColumnsText, NoHeader, DataRow, {"D001", "D002", "D003"}, 0.0, 0, true,
       1},
  };
  // Arsalis takes its rate from the eighth row: ten rows a file.
  constexpr int kRows = 10;
  const Locale tabs{"\t", '.'};
  // The header, then the rows, each ended by LF.
  const auto plain = [](const Locale& l, const Reader& r) { return r.header(l, "\n") + r.Rows(kRows, l); };
  const struct {
    const char* name;
    Locale locale;
    std::string (*text)(const Locale&, const Reader&);
    int rows;
    const char* warning;  // nullptr: none
  } variants[] = {
      {"tabs and points", tabs, plain, kRows, nullptr},
      {"tabs and decimal commas", {"\t", ','}, plain, kRows, nullptr},
      {"semicolons and decimal commas", {";", ','}, plain, kRows, nullptr},
      {"semicolons and points", {";", '.'}, plain, kRows, nullptr},
      {"commas and points", {",", '.'}, plain, kRows, nullptr},
      {"blanks and decimal commas", {" ", ','}, plain, kRows, nullptr},
      {"byte-order mark and CR LF", tabs,
       [](const Locale& l, const Reader& r) { return "\xEF\xBB\xBF" + r.header(l, "\r\n") + r.Rows(kRows, l, "\r\n"); },
       kRows, nullptr},
      {"a trailing field",
       {";", ','},
       [](const Locale& l, const Reader& r) {
         return r.header(l, "\n") + r.Rows(kRows, l, "\n", l.separator + (r.trailingSeparator ? "" : "9"));
       },
       kRows,
       nullptr},
      {"quoted numbers between commas", {",", '.', true}, plain, kRows, nullptr},
      {"quoted numbers with decimal commas between semicolons", {";", ',', true}, plain, kRows, nullptr},
      {"quoted numbers with decimal commas between commas", {",", ',', true}, plain, kRows, nullptr},
      {"a number cut by the end of the file, short of its fields",
       {";", ','},
       [](const Locale& l, const Reader& r) {
         const std::string last = r.row(kRows, l);
         return r.header(l, "\n") + r.Rows(kRows, l) + last.substr(0, last.size() - 10);
       },
       kRows,
       "without a line end, in the row of sample 11"},
      {"a number cut inside the last field by the end of the file",
       {";", ','},
       [](const Locale& l, const Reader& r) {
         const std::string last = r.row(kRows, l);
         return r.header(l, "\n") + r.Rows(kRows, l) + last.substr(0, last.size() - 5);
       },
       kRows,
       "is written shorter than the row before writes its column"},
      // A whole row that only lacks its line end is kept.
      {"a whole last row without a line end", tabs,
       [](const Locale& l, const Reader& r) { return r.header(l, "\n") + r.Rows(kRows, l) + r.row(kRows, l); },
       kRows + 1, "without a line end, in the row of sample 11"},
      {"more rows than 16 bits count",
       {",", '.'},
       [](const Locale& l, const Reader& r) { return r.header(l, "\n") + r.Rows(70000, l); },
       70000,
       nullptr},
  };
  for (const auto& reader : readers) {
    for (const auto& variant : variants) {
      const std::string what = std::string(reader.name) + ", " + variant.name;
      const AnalogFileRead read = reader.read(variant.text(variant.locale, reader));
      EXPECT_TRUE(read.ok) << what << ": " << read.refusal.text;
      EXPECT_EQ(read.rate, reader.rate) << what;
      EXPECT_EQ(Labels(read), reader.labels) << what;
      const auto rows = static_cast<size_t>(variant.rows + reader.first);
      const size_t c = reader.channel0;
      if (read.channels.size() != c + 2 || read.channels[c].samples.size() != rows ||
          read.channels[c + 1].samples.size() != rows) {
        ADD_FAILURE() << what << ": " << read.channels.size() << " channels of "
                      << (read.channels.size() <= c ? 0 : read.channels[c].samples.size()) << " samples";
        continue;
      }
      for (int i : {0, 1, variant.rows - 1}) {
        const size_t at = static_cast<size_t>(i + reader.first);
        EXPECT_FLOAT_EQ(read.channels[c].samples[at], 1.5f + static_cast<float>(i)) << what << " sample " << i;
        EXPECT_FLOAT_EQ(read.channels[c + 1].samples[at], -0.25f * static_cast<float>(i + 1))
            << what << " sample " << i;
      }
      // A Chart row's field past its Range line's channels is a value left out, and said.
      const bool chartExtra = std::string(reader.name) == "chart" && std::string(variant.name) == "a trailing field";
      if (chartExtra) {
        EXPECT_TRUE(Noted(read, "values past the 2 channels of its Range line")) << what;
      } else if (variant.warning != nullptr) {
        EXPECT_TRUE(Noted(read, variant.warning)) << what;
      } else {
        for (const auto& note : read.notes) EXPECT_NE(note.severity, 10) << what << ": " << note.text;
      }
    }
  }
}

TEST(AnalogReaders, NoraxonSamplesAreSignedLittleEndianWords) {
  const std::string bytes("\x01\x00\xFF\xFF\x00\x80\x7F", 7);
  EXPECT_EQ(kw::importers::ReadNoraxonEmgSamples(bytes), (std::vector<float>{1.0f, -1.0f, -32768.0f}));
  EXPECT_TRUE(kw::importers::ReadNoraxonEmgSamples("").empty());
}

TEST(EventReaders, OrthotrakFramesFromTheStartAndOffsets) {
  const kw::importers::OrthotrakEvents events = kw::importers::ReadOrthotrakEvents(
      "Title\nVersion 3\nStarting   Frame 10\nrhs 1.5 20\nRHS FP 4\nLHS -2.5\nlhs fp 8\nRTO 12 FP\nLTO 30\n");
  ASSERT_EQ(events.outcome, kw::importers::OrthotrakEvents::Outcome::read);
  EXPECT_EQ(events.version, 3);
  EXPECT_EQ(events.startFrame, 11);
  // S + round(v) + 1, halves away from zero; FP on a toe-off line reads as 0.
  EXPECT_EQ(events.rhs, (std::vector<int32_t>{14, 32}));
  EXPECT_EQ(events.ron, (std::vector<int32_t>{16}));
  EXPECT_EQ(events.lhs, (std::vector<int32_t>{9}));
  EXPECT_EQ(events.lon, (std::vector<int32_t>{20}));
  EXPECT_EQ(events.rto, (std::vector<int32_t>{24, 12}));
  EXPECT_EQ(events.lto, (std::vector<int32_t>{42}));

  using Outcome = kw::importers::OrthotrakEvents::Outcome;
  EXPECT_EQ(kw::importers::ReadOrthotrakEvents("Starting Frame 1\nRHS 1\n").outcome, Outcome::badVersion);
  EXPECT_EQ(kw::importers::ReadOrthotrakEvents("Version 1\nRHS 1\n").outcome, Outcome::badStart);
  const kw::importers::OrthotrakEvents far =
      kw::importers::ReadOrthotrakEvents("Version 1\nStarting Frame 1\nRHS 3 1e12\n");
  EXPECT_EQ(far.outcome, Outcome::badOffset);
  EXPECT_EQ(far.badOffset, "1e12");
  EXPECT_TRUE(far.rhs.empty());
}

}  // namespace

// A Quenvar file's rate comes from the times of its first two rows, each read whole.
TEST(LabTextReaders, QuenvarTimesAreReadWhole) {
  kw::importers::QuenvarFile file;
  std::string error;
  ASSERT_TRUE(kw::importers::ParseQuenvarText("time\tA\n0\t1\n0.01\t2\n0.02\t3\n", 10, file, error)) << error;
  EXPECT_NEAR(file.rate, 100.0, 1e-9);
  EXPECT_FALSE(kw::importers::ParseQuenvarText("time\tA\n0\t1\n0.01abc\t2\n0.02\t3\n", 10, file, error));
  EXPECT_NE(error.find("its time \"0.01abc\" is no number"), std::string::npos) << error;
}
