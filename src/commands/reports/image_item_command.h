// Make_Image_Item: a picture from an image file in the page grid, or the image item standing at
// that place moved, resized and given the new file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pipeline/command_base.h"

// The values the "Edit Graphic Image Report Item" dialog shows and returns: the place counted
// from 0 with the spans as extents (span - 1), as the items store them.
struct ImageItemValues {
  std::string imageFile;
  int32_t page = 1;
  int32_t column = 0;
  int32_t row = 0;
  int32_t columnExtent = 0;
  int32_t rowExtent = 0;
  bool operator==(const ImageItemValues&) const = default;
};

class CCommandReportAddBitmap : public CCommandBase {
 public:
  CCommandReportAddBitmap();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandReportAddBitmap>(); }
  std::string GetCategory() const override { return "Reports/Interactive Graphs"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  // The image dialog through the command-dialog seam (the text editor without one).
  bool EditParameters() override;

  ImageItemValues DialogValues() const;
  void ApplyDialogValues(const ImageItemValues& values);
};
