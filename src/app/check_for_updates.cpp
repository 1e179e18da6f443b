/*
 * Asks the update server for its answer and reports the outcome exactly once per started request.
 * StartUpdateCheck builds the URL and calls Start; each Attempt ends in OnReply, which finishes,
 * or tries again when RetryUpdateAttempt allows it. Every outcome passes through Finish, whose
 * pending_ flag guards the single signal.
 */
#include "app/check_for_updates.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "app/program_version.h"
#include "app/update_check.h"

namespace kw::app {

bool RetryUpdateAttempt(UpdateAttemptFailure failure, int attemptsMade) {
  // After the first attempt a Read failure gives 1 < 2 and is retried; after the second, 2 < 2
  // ends it. Connect failures end at once.
  return failure == UpdateAttemptFailure::Read && attemptsMade < kUpdateAttempts;
}

QUrl UpdateCheckUrl(const std::string& host, const std::string& releaseLabel, int runningMajor) {
  // The empty URL returned here is what Start turns into an unanswered finish.
  if (!IsValidUpdateHost(host)) return QUrl();
  QUrl url;
  url.setScheme("https");
  url.setHost(QString::fromStdString(host));
  url.setPort(kUpdatePort);
  url.setPath("/php/checkup.php");
  url.setQuery(QString("prod=%1&ver=%2").arg(QString::fromStdString(releaseLabel)).arg(runningMajor));
  return url;
}

}  // namespace kw::app

namespace {

// Failures before a connection to the server stood.
kw::app::UpdateAttemptFailure FailureOf(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
      return kw::app::UpdateAttemptFailure::Connect;
    // All other errors count as Read, among them a transfer timeout, which Qt reports as a
    // cancelled operation, and HTTP error replies.
    default:
      return kw::app::UpdateAttemptFailure::Read;
  }
}

}  // namespace

CUpdateAnswerRequest::CUpdateAnswerRequest(QObject* parent) : QObject(parent) {}

void CUpdateAnswerRequest::Start(const QUrl& url, int timeoutMs) {
  url_ = url;
  timeoutMs_ = timeoutMs;
  attempts_ = 0;
  pending_ = true;
  if (!url_.isValid() || url_.isEmpty()) {
    // Deferred to the event loop so that a caller can still connect to Finished after Start
    // returns. With this as context, the timer does nothing if the request is destroyed first.
    QTimer::singleShot(0, this, [this] { Finish(false, QByteArray()); });
    return;
  }
  if (!network_) {
    network_ = new QNetworkAccessManager(this);
    network_->setProxy(QNetworkProxy::NoProxy);
  }
  Attempt();
}

void CUpdateAnswerRequest::Attempt() {
  ++attempts_;
  QNetworkRequest request(url_);
  request.setHeader(QNetworkRequest::UserAgentHeader,
                    QString::fromStdString(kw::app::ApplicationName() + " update check"));
  // Set on each request, so a second attempt gets the full timeout again.
  request.setTransferTimeout(timeoutMs_);
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  QNetworkReply* reply = network_->get(request);
  connect(reply, &QNetworkReply::finished, this, [this, reply] { OnReply(reply); });
}

void CUpdateAnswerRequest::OnReply(QNetworkReply* reply) {
  // The reply is still emitting its signal, so it may only be deleted later; it stays readable
  // below.
  reply->deleteLater();
  if (reply->error() == QNetworkReply::NoError) {
    // Bytes past the limit are dropped, and an empty body still counts as answered.
    Finish(true, reply->read(static_cast<qint64>(kw::app::kUpdateAnswerLimit)));
    return;
  }
  if (kw::app::RetryUpdateAttempt(FailureOf(reply->error()), attempts_)) {
    Attempt();
    return;
  }
  Finish(false, QByteArray());
}

void CUpdateAnswerRequest::Finish(bool answered, const QByteArray& answer) {
  if (!pending_) return;
  // Cleared before the signal, so a handler sees Pending() false and may call Start again.
  pending_ = false;
  emit Finished(answered, answer);
}

namespace kw::app {

CUpdateAnswerRequest* StartUpdateCheck(QObject* owner,
                                       std::function<void(bool answered, const std::string& answer)> done) {
  auto* request = new CUpdateAnswerRequest(owner);
  // Connected before Start. The request is not deleted when it finishes; it lives until its owner
  // goes.
  QObject::connect(request, &CUpdateAnswerRequest::Finished, request,
                   [done = std::move(done)](bool answered, const QByteArray& answer) {
                     if (done) done(answered, answer.toStdString());
                   });
  const ProductVersion version = ParseProductVersion(ProductVersionText());
  request->Start(UpdateCheckUrl(UpdateCheckHost(), kReleaseLabel, version.Major()), kUpdateTimeoutMs);
  return request;
}

}  // namespace kw::app
