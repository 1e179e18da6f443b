// Programs started as fresh processes by a benchmark, timed by their own user and system time and
// wall time (wait4), with their standard output kept.
//
// Children are started by a small launcher process forked when the benchmark program starts (make
// one Launcher as a global), before the benchmark allocates its fixture: a child's peak resident
// size as wait4 gives it starts from the size of the process that started it. Programs that report
// their own peak print "peak_kb N" on their standard output, and may add "anon_kb N anon_huge_kb N"
// (data_c3d/peak_memory.h).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace kw::bench {

// Maps `bytes` of large pages, writes them and gives them back, so that the next process to take
// large pages takes pages the host backs. On a virtual machine that hands free memory back to its
// host (free page reporting: this machine's kernel reports free blocks of 8 MiB), a large page
// taken from memory handed back costs a host fault for each of its small pages: a fresh run
// taking 50 MB so paid 140 ms more for the clearing alone (the system's page clearing: 2,909
// samples against 72), in about one run of ten, with or without the work timed. A machine of its
// own pays none of it. Called before each timed run of a pair, ours and the anchor's alike; the
// pages freed lie first in the free lists, where the next large pages come from.
inline void BackFreeLargePages(std::size_t bytes = std::size_t{256} << 20) {
  constexpr std::size_t kLarge = std::size_t{2} << 20;
  void* map = mmap(nullptr, bytes + kLarge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) return;
  auto* first = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(map) + kLarge - 1) & ~(kLarge - 1));
  madvise(first, bytes, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  if (madvise(first, bytes, MADV_POPULATE_WRITE) != 0)
#endif
    for (std::size_t at = 0; at < bytes; at += 4096) first[at] = 1;
  munmap(map, bytes + kLarge);
}

struct ChildRun {
  bool ok = false;
  double wallSeconds = 0.0;
  double cpuSeconds = 0.0;  // user and system time
  long maxResidentKb = 0;   // wait4's figure
  long peakKb = -1;         // what the child printed as "peak_kb N", or -1
  long anonKb = -1;         // "anon_kb N": its anonymous memory at that point
  long anonHugeKb = -1;     // "anon_huge_kb N": how much of it was in large pages
};

class Launcher {
 public:
  Launcher() {
    int request[2], reply[2];
    if (pipe(request) != 0 || pipe(reply) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
      close(request[1]);
      close(reply[0]);
      Serve(request[0], reply[1]);
      _exit(0);
    }
    close(request[0]);
    close(reply[1]);
    if (pid > 0) {
      requests_ = request[1];
      replies_ = reply[0];
      pid_ = pid;
    }
  }
  ~Launcher() {
    if (pid_ <= 0) return;
    close(requests_);
    close(replies_);
    waitpid(pid_, nullptr, 0);
  }
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;

  // Runs args[0] with the arguments after it, its standard error sent to /dev/null, and waits.
  // The child's environment is the launcher's with the changes: "NAME=value" sets a variable,
  // "NAME" removes it (so that no program such as env stands between the launcher and the child).
  ChildRun Run(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) {
    ChildRun run;
    if (pid_ <= 0 || args.empty()) return run;
    std::string message;
    for (const auto& a : args) message += a + '\0';
    const uint32_t counts[2] = {static_cast<uint32_t>(args.size()), static_cast<uint32_t>(environment.size())};
    for (const auto& e : environment) message += e + '\0';
    const uint32_t length = static_cast<uint32_t>(message.size());
    if (!WriteAll(requests_, counts, sizeof counts) || !WriteAll(requests_, &length, sizeof length) ||
        !WriteAll(requests_, message.data(), length))
      return run;
    ReadAll(replies_, &run, sizeof run);
    return run;
  }

 private:
  static bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
      const ssize_t n = write(fd, p, size);
      if (n <= 0) return false;
      p += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  static bool ReadAll(int fd, void* data, std::size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
      const ssize_t n = read(fd, p, size);
      if (n <= 0) return false;
      p += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  // The launcher's environment with the changes (see Run).
  static std::vector<char*> Environment(const std::vector<char*>& changes) {
    std::vector<char*> environment;
    for (char** e = environ; *e != nullptr; ++e) environment.push_back(*e);
    for (char* change : changes) {
      const char* equals = std::strchr(change, '=');
      const std::size_t name = equals != nullptr ? static_cast<std::size_t>(equals - change) : std::strlen(change);
      std::erase_if(environment, [&](const char* e) { return std::strncmp(e, change, name) == 0 && e[name] == '='; });
      if (equals != nullptr) environment.push_back(change);
    }
    environment.push_back(nullptr);
    return environment;
  }

  static void Serve(int requests, int replies) {
    for (;;) {
      uint32_t counts[2] = {0, 0};
      uint32_t length = 0;
      if (!ReadAll(requests, counts, sizeof counts) || !ReadAll(requests, &length, sizeof length)) return;
      std::string message(length, '\0');
      if (!ReadAll(requests, message.data(), length)) return;
      std::vector<char*> argv, changes;
      for (std::size_t at = 0; at < message.size(); at = message.find('\0', at) + 1)
        (argv.size() < counts[0] ? argv : changes).push_back(&message[at]);
      argv.push_back(nullptr);
      const std::vector<char*> environment = Environment(changes);
      ChildRun run;
      int output[2];
      if (pipe(output) != 0) return;
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
      posix_spawn_file_actions_addclose(&actions, output[0]);
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
      const auto start = std::chrono::steady_clock::now();
      pid_t child = 0;
      const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environment.data());
      posix_spawn_file_actions_destroy(&actions);
      close(output[1]);
      // The child's output is read as it comes (a full pipe would stop it), the first part kept.
      std::string text;
      char buffer[4096];
      for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;)
        if (text.size() < 4096) text.append(buffer, static_cast<std::size_t>(n));
      close(output[0]);
      int status = 0;
      rusage usage{};
      if (spawned == 0 && wait4(child, &status, 0, &usage) == child) {
        run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        run.maxResidentKb = usage.ru_maxrss;
        const auto figure = [&text](const char* name, long& kb) {
          const std::size_t at = text.find(name);
          if (at != std::string::npos) kb = std::atol(text.c_str() + at + std::strlen(name));
        };
        figure("peak_kb ", run.peakKb);
        figure("anon_kb ", run.anonKb);
        figure("anon_huge_kb ", run.anonHugeKb);
      }
      if (!WriteAll(replies, &run, sizeof run)) return;
    }
  }

  int requests_ = -1;
  int replies_ = -1;
  pid_t pid_ = -1;
};

}  // namespace kw::bench
