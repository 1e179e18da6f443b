/*
 * Starts a program from a list of arguments and polls until it ends or the caller's callback asks
 * for a cancel. SplitCommandLine makes such a list from a command line, but Run does not call it;
 * that is left to the caller. The process-wide cancel flag is only stored here: a request reaches
 * the wait only through a callback that reads the flag.
 */
#include "pipeline/process_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace kw::pipeline {

namespace {

// Atomic, so one thread can set it while another waits for the program.
std::atomic<bool> g_cancelRequested{false};

// Waits for pid; true when it ended (status filled), false when it is still running.
bool Reap(pid_t pid, int& status, bool block) {
  while (true) {
    // With WNOHANG, waitpid gives 0 while the child still runs; the blocking form waits instead.
    const pid_t r = waitpid(pid, &status, block ? 0 : WNOHANG);
    if (r == pid) return true;
    if (r == 0) return false;
    if (errno != EINTR) return true;  // lost: treat as ended
  }
}

// Gives the child one second to end after SIGTERM, looking every 10 ms. SIGKILL cannot be caught,
// so the blocking wait after it collects the child and leaves no zombie.
void StopChild(pid_t pid, int& status) {
  kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Reap(pid, status, false)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  Reap(pid, status, true);
}

}  // namespace

void RequestProgramCancel() { g_cancelRequested = true; }
void ClearProgramCancel() { g_cancelRequested = false; }
bool ProgramCancelRequested() { return g_cancelRequested; }

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> arguments;
  std::string current;
  // Kept apart from current so that an empty argument counts: a "b c"d "" gives a, then b cd, then
  // an empty string.
  bool inArgument = false;
  bool quoted = false;
  for (char c : commandLine) {
    if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
      if (inArgument) arguments.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  // An unclosed quote is no error; the rest of the line becomes one argument.
  if (inArgument) arguments.push_back(current);
  return arguments;
}

ProcessResult SystemProcessRunner::Run(const std::vector<std::string>& arguments, bool /*showWindow*/,
                                       const std::function<bool()>& cancelled) {
  ProcessResult result;
  if (arguments.empty() || arguments[0].empty()) {
    result.error = "no program named";
    return result;
  }
  std::vector<char*> argv;
  // The pointers borrow from arguments, which outlives the spawn call; posix_spawnp wants the list
  // closed by a null.
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A program that reads its input gets end-of-file at once instead of waiting for the terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (rc != 0) {
    result.error = std::strerror(rc);
    return result;
  }

  int status = 0;
  while (true) {
    // Looked at before the cancel, so a program that has already ended is not reported as
    // cancelled.
    if (Reap(pid, status, false)) break;
    if (cancelled && cancelled()) {
      StopChild(pid, status);
      result.cancelled = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // glibc reports an exec failure of posix_spawnp as exit status 127 of the child.
  result.started = true;
  // A child ended by SIGTERM gives signalled with 15 as exitCode; one that catches the signal and
  // exits gives its own code, with cancelled still set.
  if (WIFSIGNALED(status)) {
    result.signalled = true;
    result.exitCode = WTERMSIG(status);
  } else if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  }
  return result;
}

}  // namespace kw::pipeline
