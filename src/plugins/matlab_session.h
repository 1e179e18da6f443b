// A live MATLAB-language session: values put into it and taken from it by name, and text
// evaluated in it. The program's session is octave-cli, started without a shell or init files as
// a child process whose input and output are pipes; each request ends on a marker line of our
// own and is bounded in time and output. A session that dies, hangs or answers garbage is ended
// and starts again at its next use. Tests install a fake with SetMatlabSession.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "plugins/mat_file.h"

namespace kw::plugins {

struct SessionReply {
  bool ok = false;
  std::string output;       // what the evaluated text printed
  std::string error;        // why it failed (the session's message or ours)
  std::string diagnostics;  // what the session wrote to its error stream (warnings)
};

class IMatlabSession {
 public:
  virtual ~IMatlabSession() = default;
  // name is a variable name or a field path ("item.field"); false with the reason.
  virtual bool Put(const std::string& name, const MatlabValue& value, std::string& error) = 0;
  virtual bool Get(const std::string& name, MatlabValue& value, std::string& error) = 0;
  virtual SessionReply Evaluate(const std::string& text) = 0;
};

// Installs a session (not owned; null: the program's own); returns the previous one.
IMatlabSession* SetMatlabSession(IMatlabSession* session);
// The installed session, else the program's octave-cli session (made at first use).
IMatlabSession& MatlabSession();

// A variable name, or names joined by "." (a field of a struct variable).
bool IsMatlabPath(const std::string& path);
// The text as a MATLAB-language character expression: quoted pieces joined with char(n) for
// line ends and other control characters, so that any text crosses as one line.
std::string MatlabTextLiteral(const std::string& text);

// What the reply parser made of the output a request has read so far.
enum class ReplyState { Incomplete, Complete, Garbage };
// The markers of request `sequence` of the session with this nonce.
std::string ReplyDoneMarker(std::string_view nonce, uint64_t sequence);
std::string ReplyErrorMarker(std::string_view nonce, uint64_t sequence);
// Reads the output: lines up to the done marker line are the request's output, those after an
// error marker line its error message. A marker line of this session that is not the request's,
// a second error marker or anything after the done marker is garbage.
ReplyState ParseSessionReply(std::string_view output, std::string_view nonce, uint64_t sequence, SessionReply& reply);

class OctaveSession : public IMatlabSession {
 public:
  struct Options {
    std::string program = "octave-cli";
    int timeoutMilliseconds = 60000;       // per request
    size_t maxReplyBytes = 16u << 20;      // output and error stream of one request
  };
  OctaveSession();
  explicit OctaveSession(Options options);
  ~OctaveSession() override;
  OctaveSession(const OctaveSession&) = delete;
  OctaveSession& operator=(const OctaveSession&) = delete;

  bool Put(const std::string& name, const MatlabValue& value, std::string& error) override;
  bool Get(const std::string& name, MatlabValue& value, std::string& error) override;
  SessionReply Evaluate(const std::string& text) override;

  bool IsRunning() const { return child_ > 0; }
  // The session's private folder (empty before the first start); it goes with the session.
  const std::string& Folder() const { return folder_; }
  pid_t ProcessId() const { return child_; }
  Options& Settings() { return options_; }
  // Ends the child (the next request starts a new one).
  void Stop();

  // True when the program can be found on PATH (or is a path to an executable file).
  static bool ProgramAvailable(const std::string& program = "octave-cli");

 private:
  bool EnsureStarted(std::string& error);
  bool Start(std::string& error);
  // Sends the statement (one line of our own) wrapped so that its errors are caught and the
  // reply ends on the markers, and reads the reply.
  SessionReply Request(const std::string& statement);
  bool EnsureFolder(std::string& error);

  Options options_;
  pid_t child_ = -1;
  int input_ = -1;
  int output_ = -1;
  int errors_ = -1;
  std::string nonce_;
  uint64_t sequence_ = 0;
  std::string folder_;  // private folder of the MAT files that carry values
};

}  // namespace kw::plugins
