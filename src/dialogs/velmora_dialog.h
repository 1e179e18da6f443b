// "Velmora Module" (353): a modeless dialog that hands a units value to the loaded data-capture
// plug-in. The slider (-6 .. 6) sends its position times 0.1; the button sends 0.1 when the
// plug-in's factor to metres is above 0.11 and 0.2 otherwise. Only a loaded plug-in of the
// data-capture type code is called; one without KestrovaPluginDataCaptureGetUnitConversionToMeters
// is sent nothing by the button. The main frame makes it hidden; nothing shows it.
#pragma once

#include <functional>

#include <QDialog>

#include "plugins/data_capture.h"

class QLabel;
class QSlider;

class CModelCommandVelmoraDlg : public QDialog {
 public:
  // exports gives the loaded data-capture plug-in's exports at each use (by default those of the
  // process-wide plug-in host).
  explicit CModelCommandVelmoraDlg(QWidget* parent = nullptr,
                                   std::function<kw::plugins::DataCaptureExports()> exports = {});

  void OnSliderMoved(int position);
  void OnSendFixedUnits();

 private:
  std::function<kw::plugins::DataCaptureExports()> exports_;
  QSlider* slider_;
  QLabel* value_;
};
