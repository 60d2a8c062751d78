#pragma once
// Automation lines from a file descriptor: a script file or standard input.
// It reads in chunks of its own (no stdio buffer in between), so a pipe or a
// terminal can be looked at between frames without blocking, and it caps the
// length of a line, so one huge line cannot take the memory.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/data/json_reader.h"

namespace rh {

class ScriptInput {
 public:
  // A line holds a command and at most one JSON value of the loader's size cap.
  static constexpr size_t kMaxLineBytes = kMaxJsonBytes + 4096;

  enum class Read {
    Line,     // `line` holds the next line, without its end
    TooLong,  // the line was over kMaxLineBytes and has been skipped
    NotYet,   // (only when not waiting) no whole line has arrived yet
    End,      // end of the input
    Failed,   // a read error: see error()
  };

  // Reads `fd`, which stays open and belongs to the caller.
  explicit ScriptInput(int fd);
  ~ScriptInput();
  ScriptInput(const ScriptInput&) = delete;
  ScriptInput& operator=(const ScriptInput&) = delete;

  // A script file; null with `error` when it is missing, unreadable or a folder.
  static std::unique_ptr<ScriptInput> open(const std::filesystem::path& file, std::string& error);

  // The next line. Without `wait` it answers NotYet instead of blocking.
  Read next(std::string& line, bool wait = true);

  // True when the line after the one last taken is `quit` and it arrived
  // after that line was taken: someone typed or sent it while the command
  // ran. Looks without blocking; a regular file never counts (its lines are
  // all there from the start).
  bool quitArrived();

  const std::string& error() const { return error_; }

 private:
  // Reads what is there into the buffer; false at the end or on an error.
  bool fill(bool wait);
  bool haveLine() const;

  int fd_ = -1;
  bool ownsFd_ = false;
  bool live_ = false;  // a pipe, terminal or socket: input can arrive while a command runs
  bool eof_ = false;
  bool skipping_ = false;      // inside a line over the cap, dropping bytes to its end
  bool nextWasThere_ = false;  // the line after the last one taken was already whole then
  std::string buf_;
  size_t pos_ = 0;
  std::string error_;
};

// Ctrl-C for the headless run: the handler only sets a flag, which the
// frame loop and the line reader look at.
void installInterruptHandler();
bool interruptRequested();

}  // namespace rh
