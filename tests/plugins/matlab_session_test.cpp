// The octave-cli session: values put and taken, text evaluated, and the failures that end the
// child (an error is only an error; a hang, a death, too much output end it) with the next
// request served by a new one. One child serves the suite; without octave-cli the suite is skipped.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "core/scratch_folder.h"

#include "plugins/matlab_session.h"

namespace {

using kw::plugins::MatlabValue;
using kw::plugins::OctaveSession;
using kw::plugins::ReplyState;
using kw::plugins::SessionReply;

class OctaveSessionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (OctaveSession::ProgramAvailable()) session = new OctaveSession;
  }
  static void TearDownTestSuite() {
    delete session;
    session = nullptr;
  }
  void SetUp() override {
    if (session == nullptr) GTEST_SKIP() << "octave-cli is not installed; the session tests are skipped";
    session->Settings() = OctaveSession::Options{};
  }
  // A request that must work (the session is usable again).
  static void ExpectWorking() {
    const SessionReply reply = session->Evaluate("disp(6 * 7)");
    EXPECT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.output, "42\n");
  }
  static OctaveSession* session;
};
OctaveSession* OctaveSessionTest::session = nullptr;

TEST_F(OctaveSessionTest, ValuesGoInAndComeBack) {
  std::string error;
  ASSERT_TRUE(session->Put("x", MatlabValue::Matrix(2, 2, {1, 3, 2, 4}), error)) << error;
  const SessionReply reply = session->Evaluate("x = 2 * x; disp(x(2, 1))");
  ASSERT_TRUE(reply.ok) << reply.error;
  EXPECT_EQ(reply.output, "6\n");
  MatlabValue value;
  ASSERT_TRUE(session->Get("x", value, error)) << error;
  EXPECT_EQ(value.numbers, (std::vector<double>{2, 6, 4, 8}));
  ASSERT_TRUE(session->Put("trial.labels", MatlabValue::Texts({"LFHD", "R'FHD"}), error)) << error;
  ASSERT_TRUE(session->Get("trial.labels", value, error)) << error;
  EXPECT_EQ(value.text, (std::vector<std::string>{"LFHD ", "R'FHD"}));
  // Text with line ends and quotes crosses as one request.
  EXPECT_TRUE(session->Evaluate("s = 'a''b';\ndisp(s)").ok);
  EXPECT_FALSE(session->Get("no_such_variable", value, error));
  EXPECT_FALSE(session->Put("a b", MatlabValue::Matrix(1, 1, {1}), error));
}

TEST_F(OctaveSessionTest, EachFailureIsAnErrorAndTheNextRequestIsServed) {
  const struct {
    const char* text;
    int timeoutMilliseconds;
    size_t maxReplyBytes;
    const char* error;  // part of the reply's error
    bool restarts;      // the child is ended
  } cases[] = {
      {"x = (1", 60000, 16u << 20, "parse error", false},
      {"error('kestrova:test', 'the boom')", 60000, 16u << 20, "the boom", false},
      {"pause(30)", 800, 16u << 20, "did not answer within 1 s", true},
      {"disp(repmat('a', 1, 5000))", 60000, 1000, "more than 1000 bytes", true},
      {"exit(3)", 60000, 16u << 20, "ended unexpectedly", true},
  };
  for (const auto& c : cases) {
    ExpectWorking();
    const pid_t before = session->ProcessId();
    session->Settings().timeoutMilliseconds = c.timeoutMilliseconds;
    session->Settings().maxReplyBytes = c.maxReplyBytes;
    const SessionReply reply = session->Evaluate(c.text);
    EXPECT_FALSE(reply.ok) << c.text;
    EXPECT_NE(reply.error.find(c.error), std::string::npos) << c.text << ": " << reply.error;
    EXPECT_EQ(session->IsRunning(), !c.restarts) << c.text;
    session->Settings() = OctaveSession::Options{};
    ExpectWorking();
    EXPECT_EQ(session->ProcessId() != before, c.restarts) << c.text;
  }
  // A child killed from outside.
  ::kill(session->ProcessId(), SIGKILL);
  EXPECT_FALSE(session->Evaluate("1;").ok);
  ExpectWorking();
}

// A session killed by a terminate signal saves its variables (Octave's crash file) into its own
// folder, not into the folder the program runs in.
TEST(OctaveSessionCrashTest, TheCrashFileGoesToTheSessionsFolder) {
  if (!OctaveSession::ProgramAvailable()) GTEST_SKIP() << "octave-cli is not installed";
  ScratchFolder scratch;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(scratch.path());
  {
    OctaveSession session;
    const SessionReply reply = session.Evaluate("kept = 42;");
    ASSERT_TRUE(reply.ok) << reply.error;
    const std::string crash = session.Folder() + "/octave-workspace";
    ::kill(session.ProcessId(), SIGTERM);
    // A child waiting for its next line takes the signal when the line comes.
    session.Evaluate("pause(1);");
    for (int i = 0; i < 200 && !std::filesystem::exists(crash); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(std::filesystem::exists(crash));
    EXPECT_FALSE(std::filesystem::exists(scratch.File("octave-workspace")));
  }
  std::filesystem::current_path(before);
}

TEST(OctaveSessionStartTest, AProgramThatCannotStartIsAnError) {
  OctaveSession::Options options;
  options.program = "/nonexistent/octave-cli";
  OctaveSession session(options);
  const SessionReply reply = session.Evaluate("1;");
  EXPECT_FALSE(reply.ok);
  EXPECT_NE(reply.error.find("could not be started"), std::string::npos) << reply.error;
  EXPECT_FALSE(OctaveSession::ProgramAvailable("/nonexistent/octave-cli"));
}

TEST(SessionReplyTest, TheRepliesMarkersDecideWhatWasRead) {
  const std::string nonce = "n1";
  const std::string done = kw::plugins::ReplyDoneMarker(nonce, 3) + "\n";
  const std::string failed = kw::plugins::ReplyErrorMarker(nonce, 3) + "\n";
  const struct {
    std::string output;
    ReplyState state;
    bool ok;
    const char* text;   // output, or error when not ok
  } cases[] = {
      {"42\n\n" + done, ReplyState::Complete, true, "42\n"},
      {"\n" + failed + "boom\n\n" + done, ReplyState::Complete, false, "boom\n"},
      {"42\n", ReplyState::Incomplete, false, ""},
      {"42\n" + done.substr(0, 5), ReplyState::Incomplete, false, ""},
      {done + "more\n", ReplyState::Garbage, false, ""},
      {kw::plugins::ReplyDoneMarker(nonce, 2) + "\n" + done, ReplyState::Garbage, false, ""},
      {failed + failed + done, ReplyState::Garbage, false, ""},
      {"kestrova-reply-other-3-done\n", ReplyState::Incomplete, false, ""},
  };
  for (const auto& c : cases) {
    SessionReply reply;
    EXPECT_EQ(kw::plugins::ParseSessionReply(c.output, nonce, 3, reply), c.state) << c.output;
    if (c.state != ReplyState::Complete) continue;
    EXPECT_EQ(reply.ok, c.ok) << c.output;
    EXPECT_EQ(c.ok ? reply.output : reply.error, c.text) << c.output;
  }
}

TEST(SessionReplyTest, TextLiteralsCarryAnyText) {
  EXPECT_EQ(kw::plugins::MatlabTextLiteral(""), "''");
  EXPECT_EQ(kw::plugins::MatlabTextLiteral("it's"), "'it''s'");
  EXPECT_EQ(kw::plugins::MatlabTextLiteral("a\nb"), "['a' char(10) 'b']");
  for (const char* path : {"x", "trial.LANK", "a_1.b2"}) EXPECT_TRUE(kw::plugins::IsMatlabPath(path)) << path;
  for (const char* path : {"", "1x", "a..b", "a.", "a b", "a(1)"}) EXPECT_FALSE(kw::plugins::IsMatlabPath(path)) << path;
}

}  // namespace
