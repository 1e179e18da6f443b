#include "realtime/ui/server_stream_dialog.h"

#include <QPushButton>

#include "dialogs/dialog_template.h"
#include "realtime/realtime_engine.h"
#include "realtime/streaming_client.h"

namespace kw::realtime::ui {

CKestrovaServerStream::CKestrovaServerStream(QWidget* parent, CStreamingClient* client, CRealTimeEngine* engine)
    : QDialog(parent), client_(client), engine_(engine) {
  setObjectName(DialogObjectName(kServerStreamTemplate));
  setWindowTitle("Kestrova Server Realtime Stream");
  setModal(false);
  const DialogTemplateLayout layout(*this, 316, 183);
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  layout.Place(*ok, 1, 205, 162, 50, 14);
  auto* cancel = new QPushButton("Cancel", this);
  layout.Place(*cancel, 2, 259, 162, 50, 14);
  connect_ = new QPushButton("Connect to Kestrova Server", this);
  layout.Place(*connect_, kConnectToServerButton, 73, 54, 166, 14);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(connect_, &QPushButton::clicked, this, &CKestrovaServerStream::OnConnectToServer);
}

void CKestrovaServerStream::OnConnectToServer() {
  CStreamingClient* client = client_ != nullptr ? client_ : StreamingClient();
  if (client == nullptr) return;
  CRealTimeEngine* engine = engine_ != nullptr ? engine_ : RealTimeEngine();
  if (client->IsConnected()) {
    client->Disconnect();
    // The last streamed targets do not stay on screen.
    if (engine != nullptr) engine->currentTargets.records.clear();
    return;
  }
  // A new connection starts the live data (and the live table) anew.
  if (engine != nullptr) engine->Reset();
  client->Connect(kServerAddress, kServerPipelineScript);
}

}  // namespace kw::realtime::ui
