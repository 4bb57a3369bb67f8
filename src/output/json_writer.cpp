#include "output/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace lotrema {

namespace {

// Length of the UTF-8 sequence that starts at text[i], 0 when it is none.
std::size_t utf8_length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  std::size_t n = 0;
  // The range of the second byte: narrower after E0 (no overlong forms), ED
  // (no surrogates D800..DFFF), F0 (no overlong forms) and F4 (nothing above
  // U+10FFFF), so that only well-formed UTF-8 passes unescaped.
  unsigned char lo = 0x80, hi = 0xBF;
  // C0 and C1 are rejected as lead bytes because they could only start overlong two-byte forms. F5
  // and above would exceed U+10FFFF.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is rejected, so its lead byte is escaped on its own.
  if (i + n > text.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  return n;
}

void append_escape(std::string& out, unsigned code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", code);
  out += buf;
}

}  // namespace

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          if (c < 0x20 || c == 0x7F)
            append_escape(out, c);
          else
            out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    const std::size_t n = utf8_length(text, i);
    if (n == 0) {
      append_escape(out, c);  // a Latin-1 byte
      ++i;
    } else {
      // A valid sequence is copied as raw bytes, since JSON needs no escape for it.
      out.append(text.substr(i, n));
      i += n;
    }
  }
  out += '"';
  return out;
}

void JsonWriter::newline_indent(std::size_t depth) {
  out_ += '\n';
  out_.append(2 * depth, ' ');
}

// container is true for begin_object and begin_array. At the root, with an empty stack, nothing is
// written.
void JsonWriter::before_value(bool container) {
  // key has already written the comma and indentation for this member.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (stack_.empty()) return;
  Level& level = stack_.back();
  if (level.count > 0) out_ += ',';
  // Arrays of numbers stay on one line; an array of objects or arrays puts
  // each element on a line of its own.
  if (container && level.count == 0) level.multiline = true;
  if (level.multiline)
    newline_indent(stack_.size());
  else if (level.count > 0)
    out_ += ' ';
  ++level.count;
}

// Must follow begin_object. Each member starts on its own line, indented two spaces per open
// level.
void JsonWriter::key(std::string_view name) {
  Level& level = stack_.back();
  if (level.count > 0) out_ += ',';
  newline_indent(stack_.size());
  ++level.count;
  out_ += json_string(name);
  out_ += ": ";
  after_key_ = true;
}

void JsonWriter::begin_object() {
  before_value(true);
  out_ += '{';
  // The level fields are array, multiline and count. Objects start multiline, so each member takes
  // a line.
  stack_.push_back({false, true, 0});
}

void JsonWriter::end_object() {
  const Level level = stack_.back();
  stack_.pop_back();
  // An empty object closes as {} on the line it opened on.
  if (level.count > 0) newline_indent(stack_.size());
  out_ += '}';
  // A trailing newline is written only after the outermost object.
  if (stack_.empty()) out_ += '\n';
}

void JsonWriter::begin_array() {
  before_value(true);
  out_ += '[';
  stack_.push_back({true, false, 0});
}

void JsonWriter::end_array() {
  const Level level = stack_.back();
  stack_.pop_back();
  // A one-line array closes right after its last element.
  if (level.multiline && level.count > 0) newline_indent(stack_.size());
  out_ += ']';
}

void JsonWriter::value(std::string_view text) {
  before_value(false);
  out_ += json_string(text);
}

void JsonWriter::value(bool b) {
  before_value(false);
  out_ += b ? "true" : "false";
}

void JsonWriter::null() {
  before_value(false);
  out_ += "null";
}

void JsonWriter::raw_number(const char* first, const char* last) {
  before_value(false);
  out_.append(first, last);
}

void JsonWriter::value(long long v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  raw_number(buf, r.ptr);
}

void JsonWriter::value(unsigned long long v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  raw_number(buf, r.ptr);
}

void JsonWriter::value(float v) {
  // NaN and the infinities have no JSON form, so they are written as null.
  if (!std::isfinite(v)) return null();
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest round trip
  raw_number(buf, r.ptr);
}

void JsonWriter::value(double v) {
  if (!std::isfinite(v)) return null();
  char buf[64];
  // Shortest text that reads back as the same double.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  raw_number(buf, r.ptr);
}

}  // namespace lotrema
