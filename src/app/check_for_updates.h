// The update server request: one GET of the checkup path on the host named in the settings,
// asynchronous, with a timeout and a second attempt when the first one connected but brought no
// answer. The request never uses a proxy and reads at most kUpdateAnswerLimit bytes.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <functional>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;

namespace kw::app {

// How an attempt failed: before a connection stood (no retry) or after it (one retry).
enum class UpdateAttemptFailure { Connect, Read };
inline constexpr int kUpdateAttempts = 2;
// True when another attempt follows a failed one.
bool RetryUpdateAttempt(UpdateAttemptFailure failure, int attemptsMade);

// "https://<host>:443/php/checkup.php?prod=<label>&ver=<major>"; empty when the host is not a
// plain host name.
QUrl UpdateCheckUrl(const std::string& host, const std::string& releaseLabel, int runningMajor);

}  // namespace kw::app

class CUpdateAnswerRequest : public QObject {
  Q_OBJECT
 public:
  explicit CUpdateAnswerRequest(QObject* parent = nullptr);

  // Starts the request; Finished follows once, from the event loop, also for an empty URL.
  void Start(const QUrl& url, int timeoutMs);
  bool Pending() const { return pending_; }
  int Attempts() const { return attempts_; }

 Q_SIGNALS:
  // answered: an answer was read (cut to kUpdateAnswerLimit bytes).
  void Finished(bool answered, const QByteArray& answer);

 private:
  void Attempt();
  void OnReply(QNetworkReply* reply);
  void Finish(bool answered, const QByteArray& answer);

  QNetworkAccessManager* network_ = nullptr;
  QUrl url_;
  int timeoutMs_ = 0;
  int attempts_ = 0;
  bool pending_ = false;
};

namespace kw::app {
// The whole check: the request to the host of the "Settings" "UpdateCheckHost" setting for the
// running major version, with the standard timeout. done runs once from the event loop; with the
// check off (no valid host) it gets no answer. The request belongs to owner.
CUpdateAnswerRequest* StartUpdateCheck(QObject* owner,
                                       std::function<void(bool answered, const std::string& answer)> done);
}  // namespace kw::app
