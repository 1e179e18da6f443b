// A watch on the lines one processing log stores, as it stores them (the batch program prints
// each line as it is made). One log is watched at a time: a watch made while another lives
// replaces it until it ends.
#pragma once

class CProcessingLog;

namespace kw::core {

// Called after each line the watched log stores, with that log.
using LogLineWatcher = void (*)(const CProcessingLog& log, void* context);

class LogLineWatch {
 public:
  LogLineWatch(const CProcessingLog& log, LogLineWatcher watcher, void* context);
  ~LogLineWatch();
  LogLineWatch(const LogLineWatch&) = delete;
  LogLineWatch& operator=(const LogLineWatch&) = delete;

 private:
  const CProcessingLog* previousLog_;
  LogLineWatcher previousWatcher_;
  void* previousContext_;
};

}  // namespace kw::core
