#pragma once
// Where the local analytics SDKs put what they receive: one JSON line per
// event in <data folder>/analytics.jsonl, written by a thread of its own (the
// frame thread only appends to a queue), plus the last few events in memory
// for the automation `events` command.
//   {"time":12.5,"utc":"2024-06-01T12:00:12.500Z","sdk":"Lumen","kind":"event",
//    "name":"MainMenu_Screen_Opened","params":[["key","value"], ...]}
// Parameters stay in the order they were given.
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/automation_hooks.h"
#include "platform/sdk/analytics_sdk.h"

namespace rh {

class Log;

struct AnalyticsRecord {
  double time = 0;  // run time, s (unscaled)
  double utc = 0;   // seconds since 1970, UTC
  const char* sdk = "";   // "Lumen", "Quill", "Attribution", "Mediation"
  const char* kind = "";  // "event", "progression", "custom", "ad", "revenue", "collection"
  std::string name;
  EventParams params;
};

class AnalyticsRecorder final : public EventSink {
 public:
  // Appends to `file`; when it cannot be opened, events stay in memory and
  // one error line says so.
  AnalyticsRecorder(std::filesystem::path file, size_t kept, Log& log);
  ~AnalyticsRecorder() override;  // writes everything still queued, then stops the thread
  AnalyticsRecorder(const AnalyticsRecorder&) = delete;
  AnalyticsRecorder& operator=(const AnalyticsRecorder&) = delete;

  void record(AnalyticsRecord r);
  // Blocks until every record so far is in the file.
  void flush();
  std::vector<Json> lastEvents(size_t n) const override;
  const std::filesystem::path& file() const { return path_; }
  uint64_t recorded() const;

  static Json toJson(const AnalyticsRecord& r);
  static std::string utcText(double utcSeconds);

 private:
  void writerLoop();

  std::filesystem::path path_;
  size_t kept_;
  std::FILE* out_ = nullptr;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable written_;
  std::vector<AnalyticsRecord> queue_;
  std::deque<AnalyticsRecord> recent_;
  uint64_t queuedCount_ = 0;
  uint64_t writtenCount_ = 0;
  bool stop_ = false;
  std::thread writer_;
};

}  // namespace rh
