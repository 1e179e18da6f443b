/*
 * Runs a small modeless window that switches the streaming client between connected and not
 * connected and shows its state in words. The button, the client's stateChanged callback and a
 * timer all lead to ShowState, which rebuilds the text from the client. Neither OK, Cancel nor the
 * destructor disconnects, so a connection can outlast the window.
 */
#include "realtime/ui/server_stream_dialog.h"

#include <QHostAddress>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "core/settings.h"
#include "core/strings.h"
#include "dialogs/dialog_template.h"
#include "realtime/realtime_engine.h"
#include "realtime/streaming_client.h"
#include "workspace/live_lock.h"

namespace kw::realtime::ui {

// An empty result is the sign of failure, and error is written only then. A missing or blank
// setting is no failure and gives kServerAddress. QHostAddress parses numeric addresses and looks
// up no names, so a host name such as "server" ends in the error.
std::string ServerAddressFromSettings(std::string& error) {
  const std::string text = TrimmedBlanks(GetProfileStdString(kServerAddressSection, kServerAddressKey));
  if (text.empty()) return kServerAddress;
  const QHostAddress address(QString::fromStdString(text));
  if (!address.isNull()) return text;
  error = std::string("Error! The setting ") + kServerAddressKey + " (section " + kServerAddressSection + ") is \"" +
          text + "\", which is no IP address (such as 192.168.1.20): the streaming server was not connected.";
  return {};
}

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
  state_ = new QLabel(this);
  state_->setAlignment(Qt::AlignCenter);
  state_->setWordWrap(true);
  layout.Place(*state_, kStaticControlId, 23, 76, 266, 28);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(connect_, &QPushButton::clicked, this, &CKestrovaServerStream::OnConnectToServer);
  // The connection's state follows the client (made, stalled, recovered, ended), and what it
  // counted of the stream (frames lost, datagrams refused) twice a second while it is shown.
  if (CStreamingClient* c = Client()) c->stateChanged = [this] { ShowState(); };
  counts_ = new QTimer(this);
  connect(counts_, &QTimer::timeout, this, &CKestrovaServerStream::ShowState);
  counts_->start(kCountsRefreshMs);
  // Fills the label before the window is first shown. It has to follow the creation of counts_:
  // while that is null it equals the null sender() of a direct call, and ShowState would return
  // early for the hidden window.
  ShowState();
}

CKestrovaServerStream::~CKestrovaServerStream() {
  // The callback captured this window, and the client may live longer; left in place, it would run
  // on a destroyed object.
  if (CStreamingClient* c = Client()) c->stateChanged = nullptr;
}

CStreamingClient* CKestrovaServerStream::Client() const { return client_ != nullptr ? client_ : StreamingClient(); }

std::string CKestrovaServerStream::StateText() const {
  const CStreamingClient* client = Client();
  if (client == nullptr || !client->IsConnected()) return kNotConnectedText;
  const std::string stalled = client->StateText();
  const std::string counts = client->CountsText();
  // The stalled text takes the place of "Connected", and the counts follow after a semicolon when
  // there are any.
  return (stalled.empty() ? std::string(kConnectedText) : stalled) + (counts.empty() ? "" : "; " + counts);
}

void CKestrovaServerStream::ShowState() {
  // Only timer ticks are dropped while the window is hidden. A change reported by the client still
  // updates the label, so the text is current when the window shows again.
  if (!isVisible() && sender() == counts_) return;
  const QString text = QString::fromStdString(StateText());
  if (state_->text() != text) state_->setText(text);
}

void CKestrovaServerStream::OnConnectToServer() {
  CStreamingClient* client = Client();
  if (client == nullptr) return;
  CRealTimeEngine* engine = engine_ != nullptr ? engine_ : RealTimeEngine();
  if (client->IsConnected()) {
    client->Disconnect();
    // The last streamed targets do not stay on screen.
    if (engine != nullptr) {
      // The guard covers just the clearing of the shared targets and is released before ShowState
      // runs.
      const kw::workspace::LiveLockGuard live;
      engine->currentTargets.records.clear();
    }
    ShowState();
    return;
  }
  // A new connection starts the live data (and the live table) anew.
  std::string error;
  // The address is checked before the engine is reset, so a bad setting leaves the live data as it
  // was.
  const std::string address = ServerAddressFromSettings(error);
  if (address.empty()) {
    client->Notify(error);
    ShowState();
    return;
  }
  if (engine != nullptr) engine->Reset();
  client->Connect(address, kServerPipelineScript);
  ShowState();
}

}  // namespace kw::realtime::ui
