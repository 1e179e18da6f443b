// What the two force-platform editors (291 for every platform of a file, 491 for one platform)
// share without widgets: the number texts they show and read back, the sizes and captions of a
// platform type, the control ids of the calibration-matrix grid and the other per-platform edits,
// and the file they edit.
#pragma once

#include <array>
#include <string>

class ZIdCapDataFile;

namespace kw::dialogs {

// "%0.5f" with the trailing '0' characters removed: 0 shows as "0.", 2.5 as "2.5".
std::string TrimmedNumber(double value);
// A corner text as shown: a number (the whole text, by the number rule) times scale, "%0.3f" above
// 10 and "%0.5f" otherwise, trailing '0' characters removed; any other text (an expression such as
// "400-2") unchanged.
std::string CornerShownText(const std::string& stored, double scale);
// A shown corner text stored back: a number divided by scale, trimmed; any other text unchanged.
std::string CornerStoredText(const std::string& shown, double scale);
// The number of an edit its field's rule took (the whole text, by the number rule); 0 for an empty
// text or one that is no plain number.
double FieldNumber(const std::string& text);
// Rounded half away from zero.
int RoundHalfAway(double value);

// What a platform type uses: channel edits, calibration-matrix rows and columns (0 without a
// matrix: types up to 3), and whether the Kistler section applies.
struct PlatformTypeSizes {
  int channels = 6;
  int rows = 0;
  int columns = 0;
  bool cop = false;
};
PlatformTypeSizes SizesOfPlatformType(int type);
// The captions of the 12 matrix rows (the type's channel labels; empty when the type has none).
std::array<std::string, 12> PlatformRowCaptions(int type);

// Control ids.
extern const std::array<int, 144> kCalMatrixCellIds;  // row-major
extern const std::array<int, 12> kChannelEditIds;
extern const std::array<int, 12> kRowCaptionIds;
extern const std::array<int, 12> kCopCellIds;  // X coefficients 1 to 6, then Y 1 to 6
extern const std::array<std::array<int, 3>, 4> kCornerEditIds;
extern const std::array<int, 4> kCornerOrderIds;
extern const std::array<int, 3> kOriginEditIds;

// The file a force-platform editor works on: the active file's calibration file when
// editCalibrationFile is set or the program is in its model-builder mode, else the active file.
ZIdCapDataFile* ForcePlatformEditedFile(bool editCalibrationFile);
// The file's point-unit scale in metres per unit (1, 0.01 or 0.001).
double PointUnitScale(const ZIdCapDataFile& file);

}  // namespace kw::dialogs
