// What the "Modify Force Platform Parameters" dialog (291) does, without widgets: every platform of
// one file in a list, the controls of the shown platform as texts (type, zeros, origin, corners,
// channels, the calibration-matrix grid and the Kistler section), the display scale, adding and
// deleting platforms, the matrix operations (transpose, re-read in the other order, PCS coordinates,
// Kyowa-Dengyo), loading the platforms from the file, and OK. The Qt dialog shows this state and
// forwards the user's edits; the opener runs the command in direct mode.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "commands/force/fix_force_platform.h"

class CForceItem;
class ZIdCapDataFile;

namespace kw::dialogs {

// The texts and states of the controls that show one platform.
struct ForcePlatformControls {
  bool enabled = false;
  int typeIndex = -1;  // combo 1028; -1 none
  std::string typeCaption = "Type                 Zeros             Origin";  // 5200
  std::array<std::string, 2> zeros;                                          // 1494, 1660
  std::array<std::string, 3> origin;
  std::array<std::string, 4> cornerOrder{"1", "2", "3", "4"};
  std::array<std::array<std::string, 3>, 4> corners;
  std::array<std::string, 12> channels;
  std::array<bool, 12> channelEnabled{};
  std::array<std::string, 12> rowCaptions;
  std::array<std::string, 144> cells;
  std::array<bool, 144> cellEnabled{};
  std::array<std::string, 12> cop;  // coefficient edits
  std::array<std::string, 3> copMiscellaneous;  // 1832, 1833, 1834: translation X, Y, rotation Z
  bool copShown = false;               // group 5202 with its coefficients
  bool copMiscellaneousShown = false;  // group 2088 with 1832-1834
  std::string copTranslationCaption = "CoP Translation (Point Units) ( X , Y)";  // 2089
};

// The first field of the platform's edits that holds no plain decimal number (a decimal comma,
// hexadecimal, nan, inf, letters; a corner may hold an expression), as the line the OK refusal
// shows: "Origin X holds "6,5", which is not a number ...; nothing was changed."; "" when every
// field holds one. An empty field is taken as it always was (0).
std::string ForcePlatformFieldsRefusal(const ForcePlatformControls& controls);

// The buttons and captions around them.
struct ForcePlatformFrameState {
  bool scaledBoxShown = false;  // 5196
  bool unitLineShown = false;   // 1381
  std::string unitLine = "Datafile POINT Units";
  std::string storageOrder;  // 5215
  std::string reReadCaption = "Reinterpret CalMatrix BYCOLUMN";  // 5191
  bool reReadShown = false, reReadEnabled = false;
  bool transposeShown = false, transposeEnabled = false;  // 5199
  bool pcsShown = false;                                  // 5204
  bool kyowaShown = false, kyowaEnabled = false;          // 2275
};

class ForcePlatformEditor {
 public:
  // Real-time mode without a real-time engine.
  static constexpr const char* kRealTimeNotAvailable =
      "The real-time force platforms cannot be loaded: the real-time engine is not available. The platforms "
      "are left as they are.";
  static constexpr const char* kInconsistentCount =
      "The C3D parameters are inconsistent with the number of platform defined in this dialog";

  explicit ForcePlatformEditor(ForcePlatformDialogValues values = {});

  ForcePlatformDialogValues values;  // platforms, zero interval, storage order, flags
  int selectedPlatform = -1;         // the platform the controls show
  bool displayScaled = false;        // check box 5196
  std::array<std::string, 2> zeroInterval;  // edits 1544, 1036
  ForcePlatformControls controls;
  ForcePlatformFrameState frame;
  std::vector<std::array<std::string, 6>> listRows;  // list 1488

  // The dialog's opening (OnInitDialog).
  void Open();
  // The list's row changed, by click or keyboard (-1: a click beside the rows): the shown platform
  // is stored, the row shown.
  void SelectRow(int row);
  void AddPlatform();
  void DeletePlatform();
  // Combo 1028 (-1: no selection): the type changes and the stored platform is shown again.
  void SelectType(int index);
  // Edits the user changed; the zero and channel edits store at once, the others at StorePlatform.
  void SetZeroText(int which, const std::string& text);
  void SetChannelText(int k, const std::string& text);
  void SetDisplayScaled(bool on);
  // Button handlers.
  void Transpose();
  void ReReadCalMatrix();
  void ModifyFromPcsCoordinates();
  void ModifyKyowaDengyo();
  void GetCurrentParameters();
  // Done: false, with a message, while a corner-order edit does not hold 1 to 4 (nothing stored);
  // otherwise the shown platform is stored, the zero interval read and the values made final.
  bool Accept();

  // The display scale: 1, or the edited file's point-unit scale while 5196 is checked.
  double DisplayScale() const;
  int TransposeState() const;
  ZIdCapDataFile* EditedFile() const;

  void StorePlatform(int index);
  void ShowPlatform();

 private:
  void ClearPlatformControls(bool enable);
  void FillPlatformList();
  void ShowCalMatrix();
  void StoreCalMatrix(ForcePlatformDialogPlatform& p);
  void UpdateListZeros(int index);

  bool readBackWithPreviousScale_ = false;
  // The texts the controls had when the platform was last shown: a number edit still showing its
  // text stores the value it came from, not the value of the rounded text.
  ForcePlatformControls shown_;
};

// Fills a platform from a force item (metres; no unit conversion): type, origin, corners as "%f"
// texts, channels, matrix and the zero frames as "%d" texts.
void CopyForceItemToRecord(ForcePlatformDialogPlatform& record, const CForceItem& item);
// The real-time platforms replace the values' platforms (nothing unless count is at least 1 and
// the items hold that many). The items hold metres: origins, corners ("%.6g") and the matrices'
// moment elements are divided by pointUnitScale (metres per unit of the entries); the storage
// order is the items' own. Zero texts and centre-of-pressure values stay at their defaults.
void LoadFromRealTimePlatforms(ForcePlatformDialogValues& values, int count, const std::vector<CForceItem>& items,
                               double pointUnitScale = 1.0, bool matricesByColumn = false);

// Direct mode: Modify_Force_Platform_Parameters built from the values as the editor's OK writes
// them; a parameter whose text equals the one the loaded platforms give (baseline) is left empty so
// that the command does not rewrite that record.
void SetForcePlatformDirectParameters(const ForcePlatformDialogValues& values,
                                      const ForcePlatformDialogValues* baseline, CCommandFixForcePlatform& command);
// Builds the command, runs it with log and returns what it returned.
bool RunForcePlatformDirectMode(const ForcePlatformDialogValues& values, const ForcePlatformDialogValues* baseline,
                                CProcessingLog& log);

}  // namespace kw::dialogs
