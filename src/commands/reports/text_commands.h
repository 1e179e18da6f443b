// The report commands that place text: the text-command base (a report font held in eight
// parameters, with its check and the conversions both ways) and Make_Text_Annotation, the text
// balloon found by its identifier anywhere in the report or added.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pipeline/command_base.h"
#include "reports/report_table.h"

class CCommandWithFontBase : public CCommandBase {
 public:
  CCommandWithFontBase();
  // ALIGNMENT must be LEFT, CENTER, RIGHT (any case) or 0, 1, 2; FONT_SIZE a size by the font
  // size rule. Both checks run.
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::string GetCategory() const override { return "Reports/Interactive Graphs"; }

  // The font from the parameters into `font`.
  void ReadFontSettings();
  // A font into the parameters.
  void WriteFontSettings(const CFontItem& description);

  CFontItem font;
};

// The values of the "Edit Balloon Text Item" dialog (469): the balloon being edited and the texts
// of its position fields (an empty text shows the position itself).
struct BalloonTextValues {
  int32_t page = 1;
  int32_t column = 0;
  int32_t row = 0;
  int32_t columnSpan = 1;
  int32_t rowSpan = 1;
  std::string identifier;
  std::string text;
  std::string xText;
  std::string yText;
  float xPercent = 0.0f;
  float yPercent = 0.0f;
  bool drawBox = true;
  CFontItem font;
  bool operator==(const BalloonTextValues&) const = default;
};

class CCommandReportMakeBalloonText : public CCommandWithFontBase {
 public:
  // X_POS and Y_POS, in percent of the page: what the command and its dialog take, within the
  // places a stored balloon keeps.
  static kw::pipeline::NumberRule PlaceRule() { return kw::pipeline::RealNumber().AtLeast(1).AtMost(100); }

  CCommandReportMakeBalloonText();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandReportMakeBalloonText>();
  }
  // Replaces the base's check: identifier, page, positions, text and size.
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  // Dialog 469 through the command-dialog seam (the text editor without one).
  bool EditParameters() override;

  BalloonTextValues DialogValues();
  void ApplyDialogValues(const BalloonTextValues& values);
};
