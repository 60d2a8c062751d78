/*
 * Turns messages into single stamped lines and appends them to a text file in the device's data
 * folder. Logger::write checks the on/off switch, builds the line and passes it whole to
 * appendBytes; ensureFile takes the same path with no bytes and does not ask the switch.
 * appendBytes hands back an error text, and both callers turn a non-empty one into a logged error
 * and false.
 */
#include "framework/event_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/device/device.h"

namespace rh::Pv_Logger {

namespace {

// Appends `bytes` with one write on a descriptor opened for appending, and
// closes it on every way out. "" when it worked, else the reason.
std::string appendBytes(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  std::string reason;
  size_t done = 0;
  // One write may take only part of the bytes, so the loop goes on from done; with no bytes it is
  // skipped and the open alone creates the file.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      reason = n < 0 ? std::strerror(errno) : "nothing was written";
      break;
    }
    done += size_t(n);
  }
  // close can report an error too; a reason found earlier is kept over it.
  if (::close(fd) != 0 && reason.empty()) reason = std::strerror(errno);
  return reason;
}

void reportFailure(const std::filesystem::path& path, const std::string& reason) {
  engine().log().error("EventLog: cannot write '" + path.string() + "': " + reason);
}

}  // namespace

std::filesystem::path Logger::filePath() { return engine().device().dataFolder() / "EventLog.txt"; }

std::string Logger::line(std::string_view tag, std::string_view message) {
  const LocalDateTime t = engine().device().localDateTime();
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "[%04d-%02d-%02d %02d:%02d:%02d]", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  std::string out;
  out.reserve(std::strlen(stamp) + tag.size() + 3 + message.size() + 1);
  out += stamp;
  out += tag;
  out += " - ";
  for (size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n') continue;  // "\r\n" is one break
    out += (c == '\n' || c == '\r') ? ' ' : c;
  }
  out += '\n';
  return out;
}

bool Logger::write(std::string_view tag, std::string_view message) {
  // A switched-off log counts as success, so false keeps meaning a failed write.
  if (!IsActivated.get()) return true;
  const std::filesystem::path path = filePath();
  const std::string reason = appendBytes(path, line(tag, message));
  if (reason.empty()) return true;
  reportFailure(path, reason);
  return false;
}

bool Logger::ensureFile() {
  const std::filesystem::path path = filePath();
  const std::string reason = appendBytes(path, {});
  if (reason.empty()) return true;
  reportFailure(path, reason);
  return false;
}

}  // namespace rh::Pv_Logger
