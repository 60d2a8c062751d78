/*
 * Parses JSON text into the library's document type under limits on size, container count and
 * nesting. The size and container checks run before parsing, so costly input is refused while no
 * node exists yet. StrictParser is then a recursive descent over one byte pointer: value picks a
 * reader by the first byte, and object and array call value again for their contents. The first
 * error is kept with its position, and the caller's document changes only when the whole text has
 * parsed.
 */
#include "platform/data/json_reader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace rh {

namespace {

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

size_t lineOf(std::string_view text, size_t offset) {
  size_t line = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) line += text[i] == '\n';
  return line;
}

// Counts the objects and arrays outside strings, stopping at the first one over
// `cap`; returns its offset, or npos. Malformed text is left to the parser.
size_t containerOverCap(std::string_view text, size_t cap) {
  size_t count = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped byte, so the quote in \" does not end the string and the brackets after
      // it are not counted.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if ((c == '{' || c == '[') && ++count > cap) {
      return i;
    }
  }
  return std::string_view::npos;
}

// RFC 8259 JSON straight into the document, refusing duplicate keys and deep
// nesting as they are met. Written for data files: one pass over the bytes,
// each value built in its final place (the library's own parser spends more
// than half of a level load on per-character bookkeeping).
class StrictParser {
 public:
  // Keeps a view of the text, which must outlive the parser.
  StrictParser(std::string_view text, int maxDepth)
      : text_(text), p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

  bool parse(Json& out) {
    if (end_ - p_ >= 3 && std::string_view(p_, 3) == "\xEF\xBB\xBF") p_ += 3;  // a UTF-8 byte order mark
    skipSpace();
    if (!value(out, 0)) return false;
    skipSpace();
    if (p_ != end_) return syntax("unexpected text after the document");
    return true;
  }
  const std::string& error() const { return error_; }

 private:
  size_t offset() const { return size_t(p_ - text_.data()); }

  // The first message stays. Callers pass the false upwards without wrapping it, so the innermost
  // failure is what the user sees.
  bool failAt(size_t offset, const std::string& what) {
    if (error_.empty()) error_ = where(text_, offset) + " (byte " + std::to_string(offset) + "): " + what;
    return false;
  }
  // At the end of the input the given text is dropped for the "unexpected end" message, which is
  // why some callers pass an empty one.
  bool syntax(const std::string& what) {
    return failAt(offset(), p_ == end_ ? "syntax error: unexpected end of input" : "syntax error: " + what);
  }

  void skipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\t' || *p_ == '\r')) ++p_;
  }

  bool literal(std::string_view word) {
    if (size_t(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) {
      // Point at the first byte that differs, as a reader would look for it.
      while (p_ != end_ && !word.empty() && *p_ == word.front()) {
        ++p_;
        word.remove_prefix(1);
      }
      return syntax("invalid literal");
    }
    // What follows the word is not looked at here: in "truex" the x is refused by the caller,
    // which expects a comma, a closing bracket or the end.
    p_ += word.size();
    return true;
  }

  bool value(Json& out, int depth) {
    if (p_ == end_) return syntax("");
    switch (*p_) {
      case '{': return object(out, depth + 1);
      case '[': return array(out, depth + 1);
      case '"': {
        std::string s;
        if (!string(s)) return false;
        out = std::move(s);
        return true;
      }
      // Set before the word is checked; on a mismatch the parse fails and readJsonString drops the
      // whole document.
      case 't': out = true; return literal("true");
      case 'f': out = false; return literal("false");
      case 'n': out = nullptr; return literal("null");
      default:
        if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) return number(out);
        return syntax("invalid value");
    }
  }

  // Enters a container whose bracket is at p_. The outermost has depth 1, so with a limit of 64
  // the 65th nested bracket is refused. This also bounds how deep value, object and array can call
  // each other.
  bool open(int depth) {
    if (depth > maxDepth_) {
      if (error_.empty()) error_ = where(text_, offset()) + ": nesting deeper than " + std::to_string(maxDepth_) + " levels";
      return false;
    }
    ++p_;
    skipSpace();
    return true;
  }

  bool object(Json& out, int depth) {
    if (!open(depth)) return false;
    out = Json::object();
    auto& members = out.get_ref<Json::object_t&>();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    for (;;) {
      if (p_ == end_ || *p_ != '"') return syntax("expected a string as the key");
      const size_t keyAt = offset();
      std::string key;
      if (!string(key)) return false;
      // Adds a null value under the key, to be filled in place below. Parsing that value grows
      // only containers inside it, so the iterator stays valid.
      auto [it, fresh] = members.try_emplace(std::move(key));
      if (!fresh) {
        if (error_.empty()) error_ = "line " + std::to_string(lineOf(text_, keyAt)) + ": duplicate key '" + it->first + "'";
        return false;
      }
      skipSpace();
      if (p_ == end_ || *p_ != ':') return syntax("expected ':' after the key");
      ++p_;
      skipSpace();
      if (!value(it->second, depth)) return false;
      skipSpace();
      // After a comma the loop demands another key, so a trailing comma as in {"a":1,} is an
      // error.
      if (p_ != end_ && *p_ == ',') {
        ++p_;
        skipSpace();
        continue;
      }
      if (p_ != end_ && *p_ == '}') {
        ++p_;
        return true;
      }
      return syntax("expected ',' or '}'");
    }
  }

  bool array(Json& out, int depth) {
    if (!open(depth)) return false;
    out = Json::array();
    auto& items = out.get_ref<Json::array_t&>();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      // The element is added as null and then parsed in place. Nested values grow their own
      // containers and not this one, so the reference from back() holds during the call.
      items.emplace_back();
      if (!value(items.back(), depth)) return false;
      skipSpace();
      if (p_ != end_ && *p_ == ',') {
        ++p_;
        skipSpace();
        continue;
      }
      if (p_ != end_ && *p_ == ']') {
        ++p_;
        return true;
      }
      return syntax("expected ',' or ']'");
    }
  }

  // string() works on a local pointer and leaves p_ at the opening quote, so p_ is moved to the
  // faulty byte here for the position to be right.
  bool invalidString(const char* at, const char* what) {
    p_ = at;
    return failAt(offset(), p_ == end_ ? "syntax error: unexpected end of input" : std::string("invalid string: ") + what);
  }

  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool hex4(const char*& q, uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i, ++q) {
      // The end of the input counts as a bad digit, which invalidString then reports as an
      // unexpected end.
      const int h = q == end_ ? -1 : hex(*q);
      if (h < 0) return invalidString(q, "'\\u' must be followed by 4 hex digits");
      out = out << 4 | uint32_t(h);
    }
    return true;
  }

  // Encodes one code point in one to four bytes. 0x20AC takes the three-byte branch: 0xE0|2,
  // 0x80|2 and 0x80|0x2C give E2 82 AC.
  static void putUtf8(std::string& s, uint32_t cp) {
    if (cp < 0x80) {
      s += char(cp);
    } else if (cp < 0x800) {
      s += char(0xC0 | cp >> 6);
      s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += char(0xE0 | cp >> 12);
      s += char(0x80 | (cp >> 6 & 0x3F));
      s += char(0x80 | (cp & 0x3F));
    } else {
      s += char(0xF0 | cp >> 18);
      s += char(0x80 | (cp >> 12 & 0x3F));
      s += char(0x80 | (cp >> 6 & 0x3F));
      s += char(0x80 | (cp & 0x3F));
    }
  }

  // One UTF-8 sequence starting at q (RFC 3629: no overlongs, no surrogates).
  bool utf8(const char*& q) {
    // Bytes past the end read as 0, which no tail range accepts, so a sequence cut off by the end
    // of the input is ill-formed without any read beyond it.
    const auto b = [&](ptrdiff_t i) { return q + i < end_ ? uint8_t(q[i]) : 0u; };
    const auto tail = [&](ptrdiff_t i, unsigned lo = 0x80, unsigned hi = 0xBF) { return b(i) >= lo && b(i) <= hi; };
    const unsigned c = b(0);
    int n = 0;
    // The second byte has tighter bounds after some lead bytes: E0 and F0 would otherwise allow
    // overlong forms, ED the surrogates, and F4 values above 0x10FFFF. Lead bytes C0, C1 and F5
    // upwards match no branch and leave n at 0.
    if (c >= 0xC2 && c <= 0xDF) n = tail(1) ? 2 : 0;
    else if (c == 0xE0) n = tail(1, 0xA0) && tail(2) ? 3 : 0;
    else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) n = tail(1) && tail(2) ? 3 : 0;
    else if (c == 0xED) n = tail(1, 0x80, 0x9F) && tail(2) ? 3 : 0;
    else if (c == 0xF0) n = tail(1, 0x90) && tail(2) && tail(3) ? 4 : 0;
    else if (c >= 0xF1 && c <= 0xF3) n = tail(1) && tail(2) && tail(3) ? 4 : 0;
    else if (c == 0xF4) n = tail(1, 0x80, 0x8F) && tail(2) && tail(3) ? 4 : 0;
    if (n == 0) return invalidString(q, "ill-formed UTF-8");
    q += n;
    return true;
  }

  // Appends the decoded text to s and leaves p_ after the closing quote. On failure s may hold a
  // part of it.
  bool string(std::string& s) {
    const char* q = p_ + 1;
    for (;;) {
      // Plain bytes go in as one run.
      const char* run = q;
      while (q != end_ && *q != '"' && *q != '\\' && uint8_t(*q) >= 0x20 && uint8_t(*q) < 0x80) ++q;
      s.append(run, size_t(q - run));
      if (q == end_) return invalidString(q, "");
      const uint8_t c = uint8_t(*q);
      if (c == '"') {
        p_ = q + 1;
        return true;
      }
      if (c < 0x20) return invalidString(q, "control characters must be escaped");
      if (c >= 0x80) {
        const char* start = q;
        if (!utf8(q)) return false;
        s.append(start, size_t(q - start));
        continue;
      }
      ++q;  // the backslash
      if (q == end_) return invalidString(q, "");
      switch (*q++) {
        case '"': s += '"'; break;
        case '\\': s += '\\'; break;
        case '/': s += '/'; break;
        case 'b': s += '\b'; break;
        case 'f': s += '\f'; break;
        case 'n': s += '\n'; break;
        case 'r': s += '\r'; break;
        case 't': s += '\t'; break;
        case 'u': {
          uint32_t cp = 0;
          if (!hex4(q, cp)) return false;
          // q is already past the four digits, so q - 6 is the backslash that began the escape.
          if (cp >= 0xDC00 && cp <= 0xDFFF) return invalidString(q - 6, "a low surrogate without a high one");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            uint32_t low = 0;
            if (end_ - q < 2 || q[0] != '\\' || q[1] != 'u') return invalidString(q, "a high surrogate without a low one");
            q += 2;
            if (!hex4(q, low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return invalidString(q - 6, "a high surrogate without a low one");
            // Joins the two halves: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          putUtf8(s, cp);
          break;
        }
        default: return invalidString(q - 1, "unknown escape");
      }
    }
  }

  bool number(Json& out) {
    const char* start = p_;
    const char* q = p_;
    const bool negative = *q == '-';
    if (negative) ++q;
    // Moves q over a run of digits and tells whether there was at least one, so "1." and "1e" are
    // refused.
    const auto digits = [&] {
      const char* d = q;
      while (q != end_ && *q >= '0' && *q <= '9') ++q;
      return q != d;
    };
    const auto bad = [&](const char* at) {
      p_ = at;
      return syntax("invalid number");
    };
    if (q == end_ || *q < '0' || *q > '9') return bad(q);
    // A leading zero stands alone: "012" ends the number after the 0, and the caller then refuses
    // the 1.
    if (*q == '0') ++q;
    else digits();
    bool integral = true;
    if (q != end_ && *q == '.') {
      ++q;
      integral = false;
      if (!digits()) return bad(q);
    }
    if (q != end_ && (*q == 'e' || *q == 'E')) {
      ++q;
      integral = false;
      if (q != end_ && (*q == '+' || *q == '-')) ++q;
      if (!digits()) return bad(q);
    }
    p_ = q;
    if (integral) {
      // Like the library: non-negative whole numbers are unsigned, negative
      // ones signed, and either falls back to a double when it does not fit.
      if (negative) {
        // -9223372036854775809 is one below the range, so from_chars reports an error and the
        // number goes on to the double path below.
        int64_t v = 0;
        if (std::from_chars(start, q, v).ec == std::errc()) {
          out = v;
          return true;
        }
      } else {
        uint64_t v = 0;
        if (std::from_chars(start, q, v).ec == std::errc()) {
          out = v;
          return true;
        }
      }
    }
    // strtod needs a terminating zero, which the view into the text does not promise, hence the
    // copy.
    const std::string token(start, q);
    const double d = std::strtod(token.c_str(), nullptr);
    // A number too large for a double, such as 1e999, comes back as infinity and is refused.
    if (!std::isfinite(d)) return failAt(size_t(start - text_.data()), "number overflow: '" + token + "'");
    out = d;
    return true;
  }

  std::string_view text_;
  const char* p_;
  const char* end_;
  int maxDepth_;
  std::string error_;
};

}  // namespace

bool readJsonString(std::string_view text, Json& out, std::string& error, const JsonLimits& limits) {
  if (text.size() > limits.maxBytes) {
    error = "input of " + std::to_string(text.size()) + " bytes is over the limit of " + std::to_string(limits.maxBytes);
    return false;
  }
  // The max keeps a bytesPerContainer of 0 from dividing by zero. With the default limits, 800
  // bytes may hold 800 / 8 + 4096 = 4196 objects and arrays.
  const size_t cap = text.size() / std::max<size_t>(limits.bytesPerContainer, 1) + limits.containerAllowance;
  if (const size_t at = containerOverCap(text, cap); at != std::string_view::npos) {
    error = where(text, at) + ": more than " + std::to_string(cap) + " objects and arrays in " +
            std::to_string(text.size()) + " bytes (at most one per " + std::to_string(limits.bytesPerContainer) +
            " bytes, plus " + std::to_string(limits.containerAllowance) + ")";
    return false;
  }
  Json doc;
  StrictParser parser(text, limits.maxDepth);
  if (!parser.parse(doc)) {
    error = parser.error();
    return false;
  }
  out = std::move(doc);
  return true;
}

bool readJsonFile(const std::filesystem::path& file, Json& out, std::string& error, const JsonLimits& limits) {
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
  if (size > limits.maxBytes) {
    error = "file of " + std::to_string(size) + " bytes is over the limit of " + std::to_string(limits.maxBytes);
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
  // Cuts the text to what was really read, so a file that became shorter leaves no zero bytes at
  // the end.
  text.resize(size_t(in.gcount()));
  if (in.peek() != std::char_traits<char>::eof()) {
    error = "the file changed while it was read";
    return false;
  }
  return readJsonString(text, out, error, limits);
}

}  // namespace rh
