// The small dialogs of the Force menu: origin correction (205), object height on the platforms
// (208), minimum force platform value (229) and centre-of-pressure distance to segment (230).
// Callers set the members, run the dialog and read the members back on OK.
#pragma once

#include <string>

#include "dialogs/dialog_template.h"
#include "dialogs/init_dialog.h"
#include "workspace/document/brevant_doc.h"

class QCheckBox;
class QLabel;
class QLineEdit;

inline constexpr const char* kCorrectOriginCaption = "Use correct FORCE_PLATFORM:ORIGIN vector";
inline constexpr const char* kObjectHeightCaption =
    "Set the Vertical Height of Objects on the Force platform";
inline constexpr const char* kCopDistanceCaption =
    "Set the distance of FP Center of Force Presure to nearest segment";
inline constexpr const char* kMinimumForceCaption = "Modify Minimum Force Platform Value";

class CRidureMetricsCorrectionDlg : public CInitDialog {
 public:
  explicit CRidureMetricsCorrectionDlg(QWidget* parent = nullptr);
  bool correctOrigin = true;
  void OnOK() override;

 protected:
  void OnInitDialog() override;

 private:
  QCheckBox* check_;
};

// A dialog with one labelled number edit (id 1000); OK refuses text that is not a number.
class CSingleValueDlg : public CInitDialog {
 public:
  CSingleValueDlg(int resource, const std::string& caption, const std::string& label,
                  QWidget* parent = nullptr);
  double value = 0.0;
  void OnOK() override;

 protected:
  void OnInitDialog() override;
  QLabel* AddNote(const std::string& text);

 private:
  DialogTemplateLayout layout_;
  QLineEdit* edit_;
};

class CfpOffset : public CSingleValueDlg {
 public:
  explicit CfpOffset(QWidget* parent = nullptr);
};

class CFP_COFP_DISTANCE : public CSingleValueDlg {
 public:
  explicit CFP_COFP_DISTANCE(QWidget* parent = nullptr);
};

class CFPMinValue : public CInitDialog {
 public:
  explicit CFPMinValue(QWidget* parent = nullptr);
  // The texts shown, the edit's start value and the check box; newMinimum and makeDefault are
  // read back on OK.
  MinimumForceDialog values;
  void OnOK() override;

 protected:
  void OnInitDialog() override;

 private:
  QLabel* defaultValue_;
  QLabel* currentValue_;
  QLineEdit* newMinimum_;
  QCheckBox* makeDefault_;
};
