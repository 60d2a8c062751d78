#include "platform/data/json_reader.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace rh {

namespace {

// A plain character iterator that publishes how far the parser has read, so
// the SAX handler can give line numbers (the parser reports positions only
// with its own errors).
class TrackedIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackedIterator() = default;
  TrackedIterator(const char* p, const char** cursor) : p_(p), cursor_(cursor) {}
  reference operator*() const { return *p_; }
  TrackedIterator& operator++() {
    ++p_;
    if (cursor_) *cursor_ = p_;
    return *this;
  }
  TrackedIterator operator++(int) {
    TrackedIterator old = *this;
    ++*this;
    return old;
  }
  friend bool operator==(const TrackedIterator& a, const TrackedIterator& b) { return a.p_ == b.p_; }

 private:
  const char* p_ = nullptr;
  const char** cursor_ = nullptr;
};

size_t lineOf(std::string_view text, size_t offset) {
  if (offset > text.size()) offset = text.size();
  size_t line = 1;
  for (size_t i = 0; i < offset; ++i) line += text[i] == '\n';
  return line;
}

std::string where(std::string_view text, size_t offset) {
  if (offset > text.size()) offset = text.size();
  size_t line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// Builds the document like the library's own DOM parser, refusing duplicate
// keys and deep nesting as they are met.
class StrictSax {
 public:
  StrictSax(std::string_view text, const char* const* cursor) : text_(text), cursor_(cursor) {}

  bool null() { return put(Json(nullptr)); }
  bool boolean(bool v) { return put(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return put(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return put(Json(v)); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return put(Json(v)); }
  bool string(Json::string_t& v) { return put(Json(std::move(v))); }
  bool binary(Json::binary_t& v) { return put(Json::binary(std::move(v))); }

  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(Json::string_t& k) {
    Json& object = *stack_.back();
    if (object.contains(k)) {
      // The cursor stands just after the key's closing quote; a key never spans lines.
      error_ = "line " + std::to_string(lineOf(text_, size_t(*cursor_ - text_.data()))) + ": duplicate key '" + k + "'";
      return false;
    }
    slot_ = &object[k];
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    // Drop the library's "[json.exception.parse_error.101] parse error at line 1, column 2: "
    // prefix: the position is given below in the same form as the other errors.
    std::string what = ex.what();
    if (what.rfind("[json.exception.", 0) == 0 && what.find("] ") != std::string::npos)
      what.erase(0, what.find("] ") + 2);
    if (what.rfind("parse error", 0) == 0 && what.find(": ") != std::string::npos) what.erase(0, what.find(": ") + 2);
    const size_t offset = position > 0 ? position - 1 : 0;
    error_ = where(text_, offset) + " (byte " + std::to_string(offset) + "): " + what;
    return false;
  }

  Json& result() { return root_; }
  const std::string& error() const { return error_; }

 private:
  Json* place(Json&& v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Json& top = *stack_.back();
    if (top.is_array()) {
      top.push_back(std::move(v));
      return &top.back();
    }
    *slot_ = std::move(v);
    return slot_;
  }
  bool put(Json&& v) {
    place(std::move(v));
    return true;
  }
  bool open(Json&& container) {
    if (int(stack_.size()) >= kMaxJsonDepth) {
      const size_t offset = size_t(*cursor_ - text_.data());
      error_ = where(text_, offset > 0 ? offset - 1 : 0) + ": nesting deeper than " + std::to_string(kMaxJsonDepth) +
               " levels";
      return false;
    }
    stack_.push_back(place(std::move(container)));
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }

  std::string_view text_;
  const char* const* cursor_;
  Json root_;
  std::vector<Json*> stack_;
  Json* slot_ = nullptr;
  std::string error_;
};

}  // namespace

bool readJsonString(std::string_view text, Json& out, std::string& error) {
  if (text.size() > kMaxJsonBytes) {
    error = "input of " + std::to_string(text.size()) + " bytes is over the limit of " + std::to_string(kMaxJsonBytes);
    return false;
  }
  const char* cursor = text.data();
  StrictSax sax(text, &cursor);
  const TrackedIterator first(text.data(), &cursor);
  const TrackedIterator last(text.data() + text.size(), nullptr);
  bool ok = false;
  try {
    ok = Json::sax_parse(first, last, &sax);
  } catch (const Json::exception& e) {
    // The SAX path reports through parse_error; this is only a safety net.
    error = e.what();
    return false;
  }
  if (!ok) {
    error = sax.error().empty() ? std::string("malformed JSON") : sax.error();
    return false;
  }
  out = std::move(sax.result());
  return true;
}

bool readJsonFile(const std::filesystem::path& file, Json& out, std::string& error) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status)) {
    error = "file not found";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = "not a regular file";
    return false;
  }
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = "cannot read the file size: " + ec.message();
    return false;
  }
  if (size > kMaxJsonBytes) {
    error = "file of " + std::to_string(size) + " bytes is over the limit of " + std::to_string(kMaxJsonBytes);
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return false;
  }
  // A file that grew after the size check is refused rather than read in part.
  std::string text(size_t(size), '\0');
  in.read(text.data(), std::streamsize(size));
  text.resize(size_t(in.gcount()));
  if (in.peek() != std::char_traits<char>::eof()) {
    error = "the file changed while it was read";
    return false;
  }
  return readJsonString(text, out, error);
}

}  // namespace rh
