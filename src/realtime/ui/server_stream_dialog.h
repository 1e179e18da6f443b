// "Kestrova Server Realtime Stream": the modeless window whose one button connects the streaming
// client to the server on this computer, or disconnects it.
#pragma once

#include <QDialog>

class QPushButton;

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

  // Connects when the client is not connected, else disconnects and empties the live targets.
  void OnConnectToServer();
  QPushButton* ConnectButton() const { return connect_; }

 private:
  CStreamingClient* client_;
  CRealTimeEngine* engine_;
  QPushButton* connect_;
};

inline constexpr int kServerStreamTemplate = 503;
inline constexpr int kConnectToServerButton = 5346;
inline constexpr const char* kServerAddress = "127.0.0.1";

}  // namespace kw::realtime::ui
