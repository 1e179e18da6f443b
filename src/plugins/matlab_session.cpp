/*
 * Runs Octave as a child process and exchanges statements and replies with it, over a socket for
 * its input and pipes for its output and errors. Put, Get and Evaluate start the session if needed
 * and pass one statement to Request, which reads until a marker line, made from a per-start nonce
 * and a rising number, completes the reply. Values themselves travel as MAT files in a temporary
 * folder. A timeout, a closed stream, an unexpected marker or too much output ends the child, and
 * its variables are lost with it.
 */
#include "plugins/matlab_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "core/strings.h"
#include "pipeline/output_paths.h"
#include "platform/files_read.h"

// POSIX leaves this declaration to the program; Start passes it on so that the child gets this
// process's environment.
extern char** environ;

namespace kw::plugins {

namespace {

// Not owned here; while it is null, MatlabSession() falls back to its own OctaveSession.
IMatlabSession* g_installedSession = nullptr;

// The variable that carries a value through the MAT file. The name asked for may be a path such as
// s.a, which is an expression in the session and not the name of a variable in a file.
constexpr const char* kValueVariable = "kestrova_value";
constexpr size_t kReadChunk = 64 * 1024;

// Both markers share this prefix, so ParseSessionReply can also recognize a marker line that does
// not belong to the current request.
std::string MarkerPrefix(std::string_view nonce) { return "kestrova-reply-" + std::string(nonce) + "-"; }

// Sixteen hex digits that differ from start to start, so that text printed by evaluated code is
// very unlikely to look like a marker.
std::string NewNonce() {
  std::random_device device;
  std::mt19937_64 generator((static_cast<uint64_t>(device()) << 32) ^ device());
  return FormatStdString("%016llx", static_cast<unsigned long long>(generator()));
}

// Resetting to -1 makes a second call do nothing, which Stop and the failure path of Start rely
// on.
void CloseDescriptor(int& descriptor) {
  if (descriptor >= 0) ::close(descriptor);
  descriptor = -1;
}

// Appends what the descriptor holds now (up to the limit); false at its end or on an error.
bool ReadAvailable(int descriptor, std::string& into) {
  char buffer[kReadChunk];
  const ssize_t n = ::read(descriptor, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<size_t>(n));
    return true;
  }
  // An interrupted or empty read is not the end of the stream, so it counts as success with
  // nothing appended.
  return n < 0 && (errno == EINTR || errno == EAGAIN);
}

bool SendAll(int descriptor, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that could end
    // this process. send works on sockets alone, so the child's input has to be a socketpair and
    // not a pipe.
    const ssize_t n = ::send(descriptor, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// Returns the session installed before, so that the caller can put it back; null brings back the
// built-in one.
IMatlabSession* SetMatlabSession(IMatlabSession* session) {
  IMatlabSession* previous = g_installedSession;
  g_installedSession = session;
  return previous;
}

IMatlabSession& MatlabSession() {
  if (g_installedSession != nullptr) return *g_installedSession;
  // Constructing it starts no program; that waits for the first call that needs the session. Its
  // destructor ends the child at program exit.
  static OctaveSession programSession;
  return programSession;
}

// Checks the pieces between the dots one by one, so "s.a" needs both s and a to be names. Put and
// Get paste the path unquoted into a statement and therefore refuse one that fails here.
bool IsMatlabPath(const std::string& path) {
  size_t start = 0;
  while (true) {
    const size_t dot = path.find('.', start);
    if (!IsMatlabName(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start))) return false;
    if (dot == std::string::npos) return true;
    start = dot + 1;
  }
}

// Builds an expression that stays on one line, since Request sends a statement as a single line.
// Printable runs are quoted with inner quotes doubled, and control characters become char(n): a,
// line feed, b gives ['a' char(10) 'b'].
std::string MatlabTextLiteral(const std::string& text) {
  std::vector<std::string> pieces;
  std::string quoted;
  bool open = false;
  // Read as unsigned, bytes from 0x80 up stay in the quoted text; as negative values they would
  // pass for control characters.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) {
      if (open) pieces.push_back(quoted + "'");
      open = false;
      pieces.push_back(FormatStdString("char(%u)", static_cast<unsigned>(c)));
      continue;
    }
    if (!open) {
      quoted = "'";
      open = true;
    }
    quoted += c == '\'' ? std::string("''") : std::string(1, static_cast<char>(c));
  }
  if (open) pieces.push_back(quoted + "'");
  if (pieces.empty()) return "''";
  if (pieces.size() == 1) return pieces.front();
  std::string joined = "[";
  for (size_t i = 0; i < pieces.size(); ++i) joined += (i ? " " : "") + pieces[i];
  return joined + "]";
}

// The number ties a marker to one request, so a marker with another number does not complete this
// one.
std::string ReplyDoneMarker(std::string_view nonce, uint64_t sequence) {
  return MarkerPrefix(nonce) + std::to_string(sequence) + "-done";
}

std::string ReplyErrorMarker(std::string_view nonce, uint64_t sequence) {
  return MarkerPrefix(nonce) + std::to_string(sequence) + "-error";
}

// Goes through complete lines looking for markers. Text before the first marker is the output;
// text between the error and done markers is the error message. reply is written just when the
// result is Complete, so a caller can try again with more output.
ReplyState ParseSessionReply(std::string_view output, std::string_view nonce, uint64_t sequence, SessionReply& reply) {
  const std::string prefix = MarkerPrefix(nonce);
  const std::string done = ReplyDoneMarker(nonce, sequence);
  const std::string failed = ReplyErrorMarker(nonce, sequence);
  size_t errorLine = std::string_view::npos;
  size_t errorText = std::string_view::npos;
  size_t start = 0;
  while (start < output.size()) {
    const size_t end = output.find('\n', start);
    if (end == std::string_view::npos) return ReplyState::Incomplete;  // a line still arriving
    const std::string_view line = output.substr(start, end - start);
    if (line.substr(0, prefix.size()) == prefix) {
      // One error marker is accepted; a second falls through to Garbage.
      if (line == failed && errorLine == std::string_view::npos) {
        errorLine = start;
        errorText = end + 1;
      } else if (line == done) {
        // After its done marker the session waits for the next statement, so further output means
        // that the two sides are out of step.
        if (end + 1 != output.size()) return ReplyState::Garbage;
        // Request prints a line break before a marker so that it starts a line even after
        // unfinished output. That extra break is dropped here: "ans = 2" with its own line end
        // keeps that line end.
        auto withoutLineEnd = [](std::string_view text) {
          if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
          return std::string(text);
        };
        if (errorLine != std::string_view::npos) {
          reply.ok = false;
          reply.output = withoutLineEnd(output.substr(0, errorLine));
          reply.error = withoutLineEnd(output.substr(errorText, start - errorText));
        } else {
          reply.ok = true;
          reply.output = withoutLineEnd(output.substr(0, start));
          reply.error.clear();
        }
        return ReplyState::Complete;
      } else {
        return ReplyState::Garbage;
      }
    }
    start = end + 1;
  }
  return ReplyState::Incomplete;
}

OctaveSession::OctaveSession() : OctaveSession(Options{}) {}

OctaveSession::OctaveSession(Options options) : options_(std::move(options)) {}

OctaveSession::~OctaveSession() {
  // The child is ended before its folder is removed, so it can no longer write there. The error
  // code overload keeps a failed removal from throwing out of the destructor.
  Stop();
  if (!folder_.empty()) {
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }
}

bool OctaveSession::ProgramAvailable(const std::string& program) {
  // A name with a slash is a path and is not looked up in PATH, as posix_spawnp treats it too.
  if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    const size_t colon = folders.find(':', start);
    std::string folder = folders.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    // An empty PATH entry stands for the current folder.
    if (folder.empty()) folder = ".";
    const std::string candidate = folder + "/" + program;
    struct stat status {};
    // Folders can pass the X_OK test as well, so stat must also show a regular file.
    if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return true;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return false;
}

void OctaveSession::Stop() {
  // The test matters: kill with pid -1 would signal every process this user may signal.
  if (child_ > 0) {
    ::kill(child_, SIGKILL);
    int status = 0;
    // Waiting collects the exit status, without which the ended child would stay as a zombie; a
    // wait interrupted by a signal is repeated.
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  child_ = -1;
  CloseDescriptor(input_);
  CloseDescriptor(output_);
  CloseDescriptor(errors_);
}

bool OctaveSession::EnsureFolder(std::string& error) {
  // The folder outlives a restart of the session and is made anew if something has removed it.
  if (!folder_.empty() && std::filesystem::is_directory(folder_)) return true;
  const char* temporary = std::getenv("TMPDIR");
  std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/kestrova-session-XXXXXX";
  // mkdtemp replaces the X characters in pattern itself and creates the folder with access for its
  // owner alone.
  if (::mkdtemp(pattern.data()) == nullptr) {
    error = "no private folder could be made for the session's values";
    return false;
  }
  folder_ = pattern;
  return true;
}

bool OctaveSession::Start(std::string& error) {
  Stop();
  if (!EnsureFolder(error)) return false;
  int input[2] = {-1, -1};
  int output[2] = {-1, -1};
  int errors[2] = {-1, -1};
  // Close-on-exec keeps these descriptors out of the started program; the copies that dup2 places
  // on 0, 1 and 2 do not inherit the flag.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0 || ::pipe2(output, O_CLOEXEC) != 0 ||
      ::pipe2(errors, O_CLOEXEC) != 0) {
    for (int* pair : {input, output, errors}) {
      CloseDescriptor(pair[0]);
      CloseDescriptor(pair[1]);
    }
    error = "the session's pipes could not be made";
    return false;
  }
  std::vector<std::string> arguments = {options_.program, "--norc", "--no-history", "--quiet", "--no-window-system"};
  std::vector<char*> argv;
  // argv points into the strings of arguments, so that vector must stay unchanged until the spawn.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child's ends are closed here because, with a write end still open in this process, reading
  // would never report the end of the stream after the child's death.
  CloseDescriptor(input[1]);
  CloseDescriptor(output[1]);
  CloseDescriptor(errors[1]);
  // Stored before rc is examined, so that Stop closes them if the spawn failed.
  input_ = input[0];
  output_ = output[0];
  errors_ = errors[0];
  if (rc != 0) {
    Stop();
    error = "octave-cli could not be started: " + std::string(std::strerror(rc));
    return false;
  }
  child_ = pid;
  // Nonce and number must be set before the first Request, which builds its markers from them.
  nonce_ = NewNonce();
  sequence_ = 0;
  // A session that dies on a signal saves its variables into its own folder, never into the
  // folder the program was started in.
  std::string core = folder_ + "/octave-workspace";
  // Doubles the quotes for the literal below; moving on by 2 skips the pair just made, or the loop
  // would not end.
  for (size_t at = core.find('\''); at != std::string::npos; at = core.find('\'', at + 2)) core.insert(at, 1, '\'');
  // This first request also proves that the program answers. Paging is turned off because a pager
  // would hold back output while waiting for a key.
  const SessionReply ready = Request("more off; page_screen_output(false); octave_core_file_name('" + core + "')");
  if (!ready.ok) {
    error = "octave-cli did not start: " + ready.error;
    Stop();
    return false;
  }
  return true;
}

bool OctaveSession::EnsureStarted(std::string& error) { return IsRunning() || Start(error); }

SessionReply OctaveSession::Request(const std::string& statement) {
  SessionReply reply;
  const uint64_t sequence = ++sequence_;
  const std::string done = ReplyDoneMarker(nonce_, sequence);
  // The catch branch prints the error marker and message, while the done marker follows in either
  // case. stderr is flushed before the done marker is printed, so the diagnostics are already in
  // their pipe when the reply completes.
  const std::string line = "try, " + statement + "; catch kestrova_error, fprintf('\\n%s\\n%s\\n', '" +
                           ReplyErrorMarker(nonce_, sequence) + "', kestrova_error.message); clear kestrova_error; end; " +
                           "fflush(stderr); fprintf('\\n%s\\n', '" + done + "'); fflush(stdout);\n";
  if (!SendAll(input_, line)) {
    Stop();
    reply.error = "the session ended unexpectedly (its input was closed)";
    return reply;
  }
  // Set once for the whole request, so output that trickles in does not extend the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.timeoutMilliseconds);
  std::string output;
  std::string& diagnostics = reply.diagnostics;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      Stop();
      // Rounded up to whole seconds: 1500 ms is reported as 2 s.
      reply.error = FormatStdString("the session did not answer within %d s and was ended",
                                    (options_.timeoutMilliseconds + 999) / 1000);
      return reply;
    }
    pollfd descriptors[2] = {{output_, POLLIN, 0}, {errors_, POLLIN, 0}};
    // Once the error stream is closed just the first descriptor is polled, and the second keeps
    // the zero revents it was given above.
    const int ready = ::poll(descriptors, errors_ >= 0 ? 2 : 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      Stop();
      reply.error = "the session's output could not be read";
      return reply;
    }
    // The end of the error stream does not end the session. It is closed here because poll would
    // otherwise report it again at once on each round.
    if (descriptors[1].revents != 0 && !ReadAvailable(errors_, diagnostics)) CloseDescriptor(errors_);
    const size_t before = output.size();
    if (descriptors[0].revents != 0) {
      if (!ReadAvailable(output_, output)) {
        Stop();
        reply.error = "the session ended unexpectedly";
        return reply;
      }
    }
    // Too much is too much, even when the reply is complete.
    if (output.size() + diagnostics.size() > options_.maxReplyBytes) {
      Stop();
      reply.error = FormatStdString("the session answered with more than %zu bytes and was ended", options_.maxReplyBytes);
      return reply;
    }
    if (descriptors[0].revents != 0) {
      // Looks back a full marker length, so a marker split between two reads is found: with 100
      // bytes before and a marker of 40, the search starts at 60. It also finds again a marker
      // whose line end had not arrived in the last round.
      const size_t from = before > done.size() ? before - done.size() : 0;
      if (output.find(done, from) != std::string::npos) {
        // Finding the text is a cheap first test; the parser decides. On Incomplete the loop reads
        // on.
        const ReplyState state = ParseSessionReply(output, nonce_, sequence, reply);
        if (state == ReplyState::Complete) break;
        if (state == ReplyState::Garbage) {
          Stop();
          reply.ok = false;
          reply.error = "the session answered with output it should not give; it was ended";
          return reply;
        }
      }
    }
  }
  // What the error stream still holds of this request.
  while (errors_ >= 0) {
    pollfd descriptor = {errors_, POLLIN, 0};
    // A zero timeout takes what is already there without waiting for more.
    if (::poll(&descriptor, 1, 0) <= 0 || descriptor.revents == 0) break;
    if (!ReadAvailable(errors_, diagnostics) || diagnostics.size() > options_.maxReplyBytes) break;
  }
  if (!diagnostics.empty() && diagnostics.back() == '\n') diagnostics.pop_back();
  return reply;
}

bool OctaveSession::Put(const std::string& name, const MatlabValue& value, std::string& error) {
  if (!IsMatlabPath(name)) {
    error = "\"" + name + "\" is not a MATLAB variable name";
    return false;
  }
  if (!EnsureStarted(error)) return false;
  const std::string path = folder_ + "/put.mat";
  {
    // The session's exchange file is written again for every value put.
    const kw::pipeline::ScopedExchangeFile exchange(path);
    if (!WriteMatFile(path, {{kValueVariable, value}}, error)) return false;
  }
  // The file's variable is loaded, assigned to the real name and cleared. The file is removed
  // whether or not this succeeds.
  const SessionReply reply = Request("load(" + MatlabTextLiteral(path) + "); " + name + " = " + kValueVariable +
                                     "; clear " + kValueVariable);
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  if (!reply.ok) error = reply.error;
  return reply.ok;
}

bool OctaveSession::Get(const std::string& name, MatlabValue& value, std::string& error) {
  if (!IsMatlabPath(name)) {
    error = "\"" + name + "\" is not a MATLAB variable name";
    return false;
  }
  if (!EnsureStarted(error)) return false;
  const std::string path = folder_ + "/get.mat";
  std::error_code ignored;
  // An earlier file is removed first, so that its old value cannot be read as the answer to this
  // request.
  std::filesystem::remove(path, ignored);
  // Assigning first lets name be a struct field; -v6 selects the uncompressed MAT format.
  const SessionReply reply = Request(std::string(kValueVariable) + " = " + name + "; save('-v6', " +
                                     MatlabTextLiteral(path) + ", '" + kValueVariable + "'); clear " + kValueVariable);
  if (!reply.ok) {
    error = reply.error;
    return false;
  }
  MatFileReader reader;
  const kw::platform::ScopedReadKind exchange(kw::pipeline::kExchangeFileKind);
  const bool read = reader.Open(path, error) && reader.Read(kValueVariable, value, error);
  std::filesystem::remove(path, ignored);
  return read;
}

SessionReply OctaveSession::Evaluate(const std::string& text) {
  SessionReply reply;
  if (!EnsureStarted(reply.error)) return reply;
  // Sent as a literal to eval, a syntax error in the text is raised inside the request's try and
  // comes back as an error reply. Pasted in directly, it would spoil the whole line, and no marker
  // would be printed.
  return Request("eval(" + MatlabTextLiteral(text) + ")");
}

}  // namespace kw::plugins
