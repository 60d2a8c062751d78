/*
 * Turns a file descriptor into whole lines, with a size cap and an optional non-blocking mode.
 * Bytes go from read() through fill() into buf_; next() cuts lines off at pos_, and quitArrived()
 * looks at the line at pos_ without taking it. End of input, a read error and an interrupt all set
 * eof_, after which nothing more is read. The interrupt flag is shared by the whole process and
 * ends a read only once installInterruptHandler() has run.
 */
#include "app/script_input.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace rh {

namespace {

constexpr size_t kChunkBytes = 64 * 1024;

// A signal handler may portably write only this type of object. Nothing here sets it back to 0, so
// one Ctrl-C holds for the rest of the process.
volatile std::sig_atomic_t gInterrupted = 0;

void onInterrupt(int) { gInterrupted = 1; }

bool readable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  // A hang-up or error also makes poll() return above zero, so a closed pipe counts as readable
  // and the following read() reports its end.
  return ::poll(&p, 1, timeoutMs) > 0;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

void installInterruptHandler() {
  struct sigaction sa {};
  sa.sa_handler = onInterrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a read waiting for input returns, so Ctrl-C ends the run
  sigaction(SIGINT, &sa, nullptr);
}

bool interruptRequested() { return gInterrupted != 0; }

ScriptInput::ScriptInput(int fd) : fd_(fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0) live_ = S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode);
}

ScriptInput::~ScriptInput() {
  if (ownsFd_) ::close(fd_);
}

std::unique_ptr<ScriptInput> ScriptInput::open(const std::filesystem::path& file, std::string& error) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open script " + file.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    error = "cannot open script " + file.string() + ": " + (S_ISDIR(st.st_mode) ? "it is a folder" : std::strerror(errno));
    ::close(fd);
    return nullptr;
  }
  auto in = std::make_unique<ScriptInput>(fd);
  in->ownsFd_ = true;
  return in;
}

bool ScriptInput::haveLine() const {
  return pos_ < buf_.size() && std::memchr(buf_.data() + pos_, '\n', buf_.size() - pos_) != nullptr;
}

bool ScriptInput::fill(bool wait) {
  if (eof_) return false;
  // Regular files skip this check and are read even when the caller does not wait.
  if (live_ && !wait && !readable(fd_, 0)) return false;
  char chunk[kChunkBytes];
  const ssize_t n = ::read(fd_, chunk, sizeof chunk);
  if (n > 0) {
    buf_.append(chunk, size_t(n));
    return true;
  }
  if (n == 0) {
    eof_ = true;
    return false;
  }
  // True with no bytes added means "try again": a signal other than the requested interrupt must
  // not end the input. The interrupt itself drops the buffered text, so no partial line is run.
  if (errno == EINTR) {
    if (interruptRequested()) {
      eof_ = true;
      buf_.clear();
      pos_ = 0;
      return false;
    }
    return true;
  }
  if (errno == EAGAIN || errno == EWOULDBLOCK) {
    if (!wait) return false;
    readable(fd_, -1);
    return true;
  }
  error_ = std::strerror(errno);
  eof_ = true;
  return false;
}

ScriptInput::Read ScriptInput::next(std::string& line, bool wait) {
  // Past `scanned` the buffer has been searched for a line end already, so a
  // long line arriving in chunks is not searched again from its start.
  size_t scanned = pos_;
  for (;;) {
    const char* found = scanned < buf_.size()
                            ? static_cast<const char*>(std::memchr(buf_.data() + scanned, '\n', buf_.size() - scanned))
                            : nullptr;
    if (found) {
      const size_t end = size_t(found - buf_.data());
      const bool over = skipping_ || end - pos_ > kMaxLineBytes;
      if (!over) line.assign(buf_, pos_, end - pos_);
      pos_ = end + 1;
      skipping_ = false;
      // Taken text is erased only when the buffer is used up or over 1 MiB (16 chunks of 64 KiB)
      // has been taken, so short lines do not each shift the rest.
      if (pos_ >= buf_.size() || pos_ > kChunkBytes * 16) {
        buf_.erase(0, pos_);
        pos_ = 0;
      }
      nextWasThere_ = haveLine();
      return over ? Read::TooLong : Read::Line;
    }
    scanned = buf_.size();
    if (skipping_ || buf_.size() - pos_ > kMaxLineBytes) {
      // Keep nothing of an oversized line but the fact that it is one.
      skipping_ = true;
      buf_.clear();
      pos_ = scanned = 0;
    }
    if (eof_) {
      nextWasThere_ = false;
      if (skipping_) {
        skipping_ = false;
        return Read::TooLong;
      }
      // A last line with no line end still counts; the call after it reports the end or the
      // failure.
      if (pos_ < buf_.size()) {
        line.assign(buf_, pos_, std::string::npos);
        buf_.clear();
        pos_ = 0;
        return Read::Line;
      }
      return error_.empty() ? Read::End : Read::Failed;
    }
    // When fill() has just set eof_, the loop goes round once more to hand out what is left.
    if (!fill(wait) && !eof_ && !wait) return Read::NotYet;
  }
}

bool ScriptInput::quitArrived() {
  if (!live_ || nextWasThere_ || skipping_) return false;
  while (!haveLine() && !eof_ && buf_.size() - pos_ <= kMaxLineBytes && fill(false)) {
  }
  // An unfinished "quit" does not count until its line end arrives.
  if (!haveLine()) return false;
  // Whatever the next line is, it has now arrived: later checks need not look again.
  nextWasThere_ = true;
  const char* begin = buf_.data() + pos_;
  const char* end = static_cast<const char*>(std::memchr(begin, '\n', buf_.size() - pos_));
  return trimmed(std::string_view(begin, size_t(end - begin))) == "quit";
}

}  // namespace rh
