/*
 * Queues analytics records in memory and writes them as JSON lines from one background thread.
 * record() adds to the queue and to a short history; writerLoop() swaps the queue for an empty
 * batch under the mutex, formats and writes it unlocked, then raises writtenCount_, which flush()
 * compares with queuedCount_. The mutex guards the queue, the history, both counters and the stop
 * flag, while out_ is opened before the thread starts and closed after it ends.
 */
#include "platform/sdk/analytics_recorder.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

#include "platform/core/log.h"

namespace rh {

namespace {
// A batch this large wakes the writer at once; smaller ones wait for its tick.
constexpr size_t kWakeBatch = 4096;
constexpr auto kTick = std::chrono::milliseconds(200);
}  // namespace

AnalyticsRecorder::AnalyticsRecorder(std::filesystem::path file, size_t kept, Log& log)
    : path_(std::move(file)), kept_(kept) {
  std::error_code ec;
  if (!path_.parent_path().empty()) std::filesystem::create_directories(path_.parent_path(), ec);
  out_ = std::fopen(path_.c_str(), "ab");
  if (!out_) log.error("analytics: cannot open " + path_.string() + " (" + std::strerror(errno) + "); events are kept in memory only");
  // The thread starts last because writerLoop() reads out_ without the lock.
  writer_ = std::thread([this] { writerLoop(); });
}

AnalyticsRecorder::~AnalyticsRecorder() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  // Joining before the close lets the loop drain the queue while out_ is still open.
  writer_.join();
  if (out_) std::fclose(out_);
}

void AnalyticsRecorder::record(AnalyticsRecord r) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    recent_.push_back(r);
    if (recent_.size() > kept_) recent_.pop_front();
    queue_.push_back(std::move(r));
    ++queuedCount_;
    wake = queue_.size() >= kWakeBatch;
  }
  if (wake) wake_.notify_one();
}

void AnalyticsRecorder::flush() {
  std::unique_lock lock(mutex_);
  // The target is fixed here, so records added during the wait do not prolong it: with 10 queued
  // and 7 written, the wait ends once 10 are written.
  const uint64_t target = queuedCount_;
  wake_.notify_one();
  written_.wait(lock, [&] { return writtenCount_ >= target || stop_; });
}

uint64_t AnalyticsRecorder::recorded() const {
  std::lock_guard lock(mutex_);
  return queuedCount_;
}

std::vector<Json> AnalyticsRecorder::lastEvents(size_t n) const {
  std::lock_guard lock(mutex_);
  std::vector<Json> out;
  const size_t first = recent_.size() > n ? recent_.size() - n : 0;
  for (size_t i = first; i < recent_.size(); ++i) out.push_back(toJson(recent_[i]));
  return out;
}

std::string AnalyticsRecorder::utcText(double utc) {
  // Floor keeps the fraction non-negative even before 1970: -0.25 becomes second -1 plus 750 ms.
  const double whole = std::floor(utc);
  const std::time_t t = std::time_t(whole);
  int ms = int(std::lround((utc - whole) * 1000.0));
  std::tm tm{};
  gmtime_r(&t, &tm);
  // A fraction such as 0.9996 rounds to 1000 ms, which would need a fourth digit; it is held at
  // 999 rather than carried into the seconds.
  if (ms >= 1000) ms = 999;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  return buf;
}

Json AnalyticsRecorder::toJson(const AnalyticsRecord& r) {
  Json params = Json::array();
  for (const EventParam& p : r.params) {
    if (const std::string* s = std::get_if<std::string>(&p.value)) params.push_back(Json::array({p.name, *s}));
    else params.push_back(Json::array({p.name, std::get<double>(p.value)}));
  }
  return Json{{"time", r.time}, {"utc", utcText(r.utc)}, {"sdk", r.sdk}, {"kind", r.kind}, {"name", r.name},
              {"params", std::move(params)}};
}

void AnalyticsRecorder::writerLoop() {
  std::vector<AnalyticsRecord> batch;
  std::string text;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait_for(lock, kTick, [&] { return stop_ || queue_.size() >= kWakeBatch || writtenCount_ < queuedCount_; });
    const bool stopping = stop_;
    batch.swap(queue_);
    lock.unlock();
    text.clear();
    for (const AnalyticsRecord& r : batch) {
      // Fixed key order: readers of the file see time, utc, sdk, kind, name, params.
      const Json j = toJson(r);
      text += "{\"time\":" + j["time"].dump() + ",\"utc\":" + j["utc"].dump() + ",\"sdk\":" + j["sdk"].dump() +
              ",\"kind\":" + j["kind"].dump() + ",\"name\":" + j["name"].dump(-1, ' ', false, Json::error_handler_t::replace) +
              ",\"params\":" + j["params"].dump(-1, ' ', false, Json::error_handler_t::replace) + "}\n";
    }
    if (out_ && !text.empty()) {
      std::fwrite(text.data(), 1, text.size(), out_);
      std::fflush(out_);
    }
    const size_t n = batch.size();
    batch.clear();
    lock.lock();
    // Counted even when out_ is null, so flush() also returns when there is no file.
    writtenCount_ += n;
    written_.notify_all();
    // A record that arrived while this batch was being written gets another round before the
    // thread ends.
    if (stopping && queue_.empty()) return;
  }
}

}  // namespace rh
