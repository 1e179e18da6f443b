/*
 * Builds a fixed-layout dialog whose slider and button each pass a units value to a data-capture
 * plug-in. The plug-in's exports are fetched anew at each use and never stored, so a plug-in
 * loaded or changed while the dialog exists is picked up. OK and Cancel only close the dialog;
 * values have already been sent by then.
 */
#include "dialogs/velmora_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "dialogs/dialog_template.h"
#include "plugins/plugin_host.h"

namespace {

kw::plugins::DataCaptureExports HostDataCapture() {
  const kw::plugins::CPluginHost* host = kw::plugins::PluginHost();
  return host != nullptr ? host->LoadedDataCapture() : kw::plugins::DataCaptureExports(nullptr);
}

}  // namespace

// An empty function is replaced by the host lookup, so exports_ can be called without a test.
CModelCommandVelmoraDlg::CModelCommandVelmoraDlg(QWidget* parent, std::function<kw::plugins::DataCaptureExports()> exports)
    : QDialog(parent), exports_(exports ? std::move(exports) : HostDataCapture) {
  setObjectName(DialogObjectName(353));
  setWindowTitle("Velmora Module");
  setModal(false);
  const DialogTemplateLayout layout(*this, 220, 90);
  auto* fixed = new QPushButton("Get Fourier Coefficients", this);
  fixed->setAutoDefault(false);
  layout.Place(*fixed, 1805, 7, 7, 100, 14);
  auto* beside = new QLabel("Retrieved from the ACTIVE files", this);
  layout.Place(*beside, kStaticControlId, 112, 10, 100, 8);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setRange(-6, 6);
  slider_->setValue(0);
  layout.Place(*slider_, 1806, 7, 30, 170, 16);
  value_ = new QLabel("0", this);
  layout.Place(*value_, 1807, 184, 34, 30, 8);
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  layout.Place(*ok, 1, 104, 70, 50, 14);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setAutoDefault(false);
  layout.Place(*cancel, 2, 162, 70, 50, 14);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(fixed, &QPushButton::clicked, this, [this] { OnSendFixedUnits(); });
  // Connected after the range and start value are set, so building the dialog sends nothing.
  connect(slider_, &QSlider::valueChanged, this, [this](int position) { OnSliderMoved(position); });
}

void CModelCommandVelmoraDlg::OnSliderMoved(int position) {
  value_->setText(QString::number(position));
  exports_().CallSetUnits(static_cast<float>(position) * 0.1f);
}

void CModelCommandVelmoraDlg::OnSendFixedUnits() {
  // One fetched object serves both calls, so the factor read and the value sent concern the same
  // plug-in.
  const kw::plugins::DataCaptureExports exports = exports_();
  const std::optional<float> factor = exports.UnitConversionToMeters();
  if (!factor) return;
  // A factor of 0.2 sends 0.1, and a factor of 0.1 sends 0.2.
  exports.CallSetUnits(*factor > 0.11f ? 0.1f : 0.2f);
}
