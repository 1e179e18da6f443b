// "Kestrova Server Realtime Stream": the modeless window whose one button connects the streaming
// client to the server (on this computer, or at the address of the setting StreamServerAddress),
// or disconnects it; below it, the connection's state
// (not connected, connected, or stalled while no frame comes) and what the client counted of the
// stream: frames lost, datagrams refused or of another sender, markers not a number.
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;
class QTimer;

namespace kw::realtime {
class CRealTimeEngine;
class CStreamingClient;
}  // namespace kw::realtime

namespace kw::realtime::ui {

class CKestrovaServerStream : public QDialog {
  Q_OBJECT
 public:
  // client and engine null: the process-wide ones.
  explicit CKestrovaServerStream(QWidget* parent = nullptr, CStreamingClient* client = nullptr,
                                 CRealTimeEngine* engine = nullptr);
  ~CKestrovaServerStream() override;

  // Connects when the client is not connected, else disconnects and empties the live targets.
  void OnConnectToServer();
  QPushButton* ConnectButton() const { return connect_; }
  QLabel* State() const { return state_; }
  // What the state line says.
  std::string StateText() const;

 private:
  CStreamingClient* Client() const;
  void ShowState();
  CStreamingClient* client_;
  CRealTimeEngine* engine_;
  QPushButton* connect_;
  QLabel* state_;
  QTimer* counts_ = nullptr;
};

inline constexpr const char* kNotConnectedText = "Not connected";
inline constexpr const char* kConnectedText = "Connected";
// How often the shown window follows the client's counts.
inline constexpr int kCountsRefreshMs = 500;

inline constexpr int kServerStreamTemplate = 503;
inline constexpr int kConnectToServerButton = 5346;
inline constexpr const char* kServerAddress = "127.0.0.1";
// The setting of the server's address (section, key): a numeric IPv4 or IPv6 address; empty: this
// computer's (kServerAddress).
inline constexpr const char* kServerAddressSection = "Settings";
inline constexpr const char* kServerAddressKey = "StreamServerAddress";
// The server's address the setting gives; empty with the Error! line when it is no IP address.
std::string ServerAddressFromSettings(std::string& error);

}  // namespace kw::realtime::ui
