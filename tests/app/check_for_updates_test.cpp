// The update request against a local server on 127.0.0.1 (never the network), and the Check for
// Updates dialog with the check off or failing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <deque>
#include <functional>

#include "app/about_dialogs.h"
#include "app/check_for_updates.h"
#include "app/program_version.h"
#include "app/update_check.h"
#include "support/shell_test_support.h"

namespace {

using namespace kw::app;

// Runs the event loop until done() or ms have passed; false on the time limit.
bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
  // done() is asked before the clock is read, so a condition that already holds succeeds whatever
  // the limit.
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    // The server and the request both live in this thread, so neither gets any further unless
    // events are handled here. A plain sleep would stall both sides until the time limit.
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// A server on 127.0.0.1 that answers each connection as its script says: an HTTP body, "close"
// (hang up after the request) or "silent" (keep the connection without answering).
class LocalServer : public QObject {
 public:
  // Port 0 lets the system choose a free port, which Url() then reads back. A fixed port may be
  // taken, so listening has to be checked before the server is used.
  explicit LocalServer(quint16 port = 0) {
    listening = server.listen(QHostAddress::LocalHost, port);
    QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
      // One signal may stand for several waiting connections, so the loop takes them until none is
      // left.
      while (QTcpSocket* socket = server.nextPendingConnection()) {
        ++connections;
        sockets.push_back(socket);
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnRequest(socket); });
      }
    });
  }
  QUrl Url() const {
    // Starts from the real address builder so that path and query are the ones the program sends,
    // then swaps in plain HTTP, the loopback address and the chosen port. The host name passed in
    // is a placeholder, but an empty one would give an empty address.
    QUrl url = UpdateCheckUrl("localhost", kReleaseLabel, 2);
    url.setScheme("http");
    url.setHost("127.0.0.1");
    url.setPort(server.serverPort());
    return url;
  }
  void OnRequest(QTcpSocket* socket) {
    QByteArray& buffer = received[socket];
    buffer += socket->readAll();
    // A request can arrive in pieces, so the bytes are gathered for each socket until the blank
    // line that ends the HTTP headers. Until then no script entry is used up.
    if (!buffer.contains("\r\n\r\n")) return;
    requestLines.push_back(buffer.left(buffer.indexOf("\r\n")));
    // Once the script has run out, further requests are hung up on, so an unexpected retry ends
    // quickly instead of waiting for a timeout.
    const std::string action = script.empty() ? "close" : script.front();
    if (!script.empty()) script.pop_front();
    if (action == "silent") return;
    if (action != "close") {
      socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                    QByteArray::number(static_cast<int>(action.size())) + "\r\n\r\n" + QByteArray::fromStdString(action));
      socket->flush();
    }
    // Reached both for "close", with nothing written, and after a full answer. disconnectFromHost
    // lets written data go out before it closes, so the body is not cut off.
    socket->disconnectFromHost();
  }

  QTcpServer server;
  bool listening = false;
  // Counts accepted connections, while requestLines grows when a request's headers are complete. A
  // client that connects without sending a full HTTP request shows up here alone.
  int connections = 0;
  std::deque<std::string> script;
  std::vector<QByteArray> requestLines;
  std::vector<QTcpSocket*> sockets;
  std::map<QTcpSocket*, QByteArray> received;
};

// finished tells a request that ended without an answer from one that has not reported yet;
// answered is false in both cases.
struct Outcome {
  bool finished = false;
  bool answered = false;
  std::string answer;
};

class UpdateRequestTest : public ShellTest {
 protected:
  // Runs one request to its end and returns what it reported. The handler is connected before
  // Start, and the request must still be pending right after it, so the result has to come later
  // from the event loop. The wait of 8000 ms leaves room for two attempts at the default 3000 ms.
  Outcome Request(const QUrl& url, int timeoutMs = 3000) {
    Outcome outcome;
    QObject::connect(&request, &CUpdateAnswerRequest::Finished, &request,
                     [&outcome](bool answered, const QByteArray& answer) {
                       outcome = {true, answered, answer.toStdString()};
                     });
    request.Start(url, timeoutMs);
    EXPECT_TRUE(request.Pending());
    EXPECT_TRUE(WaitFor([&] { return outcome.finished; }, 8000));
    EXPECT_FALSE(request.Pending());
    return outcome;
  }
  CUpdateAnswerRequest request;
};

TEST(UpdateCheckUrlTest, FixedPathQueryAndPortOnThePlainHostOnly) {
  EXPECT_EQ(UpdateCheckUrl("updates.kestrova.example", "Production", 3).toString(),
            "https://updates.kestrova.example:443/php/checkup.php?prod=Production&ver=3");
  // Without a host there is no address at all. A host text that carries a path or query is refused
  // as a whole, so it cannot change the fixed path.
  EXPECT_TRUE(UpdateCheckUrl("", "Production", 3).isEmpty());
  EXPECT_TRUE(UpdateCheckUrl("evil.example/x?y=", "Production", 3).isEmpty());
}

TEST(UpdateCheckUrlTest, OnlyAFailureAfterConnectingIsTriedAgainAndOnlyOnce) {
  EXPECT_TRUE(RetryUpdateAttempt(UpdateAttemptFailure::Read, 1));
  EXPECT_FALSE(RetryUpdateAttempt(UpdateAttemptFailure::Read, 2));
  EXPECT_FALSE(RetryUpdateAttempt(UpdateAttemptFailure::Connect, 1));
}

TEST_F(UpdateRequestTest, AnAnswerIsReadAndShownAsTheLatestVersion) {
  LocalServer server;
  ASSERT_TRUE(server.listening);
  server.script = {"<html><body>1.02.3 2020-01-31</body></html>"};
  const Outcome outcome = Request(server.Url());
  EXPECT_TRUE(outcome.answered);
  EXPECT_EQ(request.Attempts(), 1);
  ASSERT_EQ(server.requestLines.size(), 1u);
  EXPECT_TRUE(server.requestLines[0].startsWith("GET /php/checkup.php?prod=Production&ver=2 HTTP/1."))
      << server.requestLines[0].toStdString();
  // The body is split into version and date, which appear in different places of the text.
  EXPECT_EQ(LatestVersionText(outcome.answered, outcome.answer),
            "version 1.02.3 Production\n\nReleased: [2020-01-31]");
}

TEST_F(UpdateRequestTest, AHangUpIsTriedOnceMore) {
  LocalServer server;
  ASSERT_TRUE(server.listening);
  // The first request is hung up on and the second is answered. A body that reports a failure
  // still counts as an answer; it is the displayed text that turns it into the failure message.
  server.script = {"close", "<body>Failed: no such product</body>"};
  const Outcome outcome = Request(server.Url());
  EXPECT_TRUE(outcome.answered);
  EXPECT_LE(request.Attempts(), 2);  // the network layer may resend a GET on its own
  EXPECT_EQ(server.requestLines.size(), 2u);
  EXPECT_EQ(LatestVersionText(outcome.answered, outcome.answer),
            "Check failed.  Check " + MakerWebSite() + " for latest version availability.\n\nReleased: []");
}

TEST_F(UpdateRequestTest, ASilentServerTimesOutTwiceAndShowsUnavailable) {
  LocalServer server;
  ASSERT_TRUE(server.listening);
  server.script = {"silent", "silent"};
  // The short limit of 200 ms keeps the test quick, since both attempts have to run into it.
  const Outcome outcome = Request(server.Url(), 200);
  EXPECT_FALSE(outcome.answered);
  EXPECT_EQ(request.Attempts(), 2);
  EXPECT_GE(server.connections, 2);
  EXPECT_EQ(LatestVersionText(outcome.answered, outcome.answer), "Unavailable\n\nReleased: [Unavailable]");
}

TEST_F(UpdateRequestTest, ARefusedConnectionIsNotTriedAgain) {
  quint16 port = 0;
  {
    // Takes a free port and gives it up again at the end of the block. Nothing listens there
    // afterwards, so the connection is refused at once rather than timing out.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    port = probe.serverPort();
  }
  QUrl url("http://127.0.0.1/php/checkup.php?prod=Production&ver=2");
  url.setPort(port);
  const Outcome outcome = Request(url);
  EXPECT_FALSE(outcome.answered);
  EXPECT_EQ(request.Attempts(), 1);
}

TEST_F(UpdateRequestTest, ALongAnswerIsCut) {
  LocalServer server;
  ASSERT_TRUE(server.listening);
  // The body is 6 + 3000 + 7 = 3013 characters long. The answer is cut at the limit and still
  // counts as answered.
  server.script = {"<body>" + std::string(3000, 'x') + "</body>"};
  const Outcome outcome = Request(server.Url());
  EXPECT_TRUE(outcome.answered);
  EXPECT_EQ(outcome.answer.size(), kUpdateAnswerLimit);
}

TEST_F(UpdateRequestTest, NoHostFinishesWithoutAnswerFromTheEventLoop) {
  // With no host set the address is empty and no attempt is made, yet the request still reports
  // its end. Request() also checks that it does so after Start has returned.
  const Outcome outcome = Request(UpdateCheckUrl(UpdateCheckHost(), kReleaseLabel, 2));
  EXPECT_FALSE(outcome.answered);
  EXPECT_EQ(request.Attempts(), 0);
}

TEST_F(UpdateRequestTest, TheWholeCheckIsOffByDefault) {
  QObject owner;
  Outcome outcome;
  CUpdateAnswerRequest* started = StartUpdateCheck(&owner, [&](bool answered, const std::string& answer) {
    outcome = {true, answered, answer};
  });
  ASSERT_NE(started, nullptr);
  EXPECT_FALSE(outcome.finished);  // never from inside the call
  ASSERT_TRUE(WaitFor([&] { return outcome.finished; }));
  EXPECT_FALSE(outcome.answered);
  EXPECT_EQ(started->Attempts(), 0);
  EXPECT_EQ(LatestVersionText(outcome.answered, outcome.answer), "Unavailable\n\nReleased: [Unavailable]");
}

// The dialog with the check off, and with a host that does not answer in TLS.
TEST_F(UpdateRequestTest, DialogShowsUnavailableWhenOffOrFailingAndNeverWaits) {
  {
    CCheckForUpdatesDlg dialog;
    EXPECT_EQ(dialog.objectName(), "IDD_434");
    EXPECT_EQ(dialog.windowTitle(), "Check for Updates");
    dialog.show();
    EXPECT_EQ(dialog.AvailableText(), "Unavailable\n\nReleased: [Unavailable]");
    EXPECT_EQ(dialog.InstalledText().toStdString(), InstalledVersionText());
    dialog.findChild<QPushButton*>("IDC_2")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }

  if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS backend";
  // The dialog builds its own address with the fixed port, so the server has to listen on exactly
  // that one. The port may be in use or need extra rights, and then the test is skipped rather
  // than failed.
  LocalServer server(kUpdatePort);
  if (!server.listening) GTEST_SKIP() << "port 443 on 127.0.0.1 is not available";
  server.script = {"silent", "silent"};
  // Storing a host is what turns the check on, so it has to happen before the second dialog starts
  // its request.
  WriteProfileStdString(kUpdateHostSection, kUpdateHostKey, "127.0.0.1");
  CCheckForUpdatesDlg dialog;
  dialog.show();  // returns at once: the request runs while the window is up
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.RequestPending());
  ASSERT_TRUE(WaitFor([&] { return server.connections > 0; }));
  EXPECT_TRUE(dialog.RequestPending());
  // Dropping the connections makes the TLS handshake fail right away. A further attempt may still
  // follow, so the wait below is long enough for one to time out.
  for (QTcpSocket* socket : server.sockets) socket->abort();
  ASSERT_TRUE(WaitFor([&] { return !dialog.RequestPending(); }, 12000));
  EXPECT_EQ(dialog.AvailableText(), "Unavailable\n\nReleased: [Unavailable]");
}

}  // namespace
