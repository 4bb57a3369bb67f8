/*
 * Reads the data files one line at a time and hands out their numbers in order. read_text_line
 * splits the raw stream at any line end; next_line counts the line and resets the scan position
 * and any pending repeat; next_item walks the buffer, splits at blanks and single commas, and
 * expands "r*v" items before next_value parses them. Every error is built as "Read error in file
 * <name>, line <n>: <what>" and passes through data_file_fatal. The line counter and buffer are
 * references to the caller's storage, so next_line and rewind change them in place.
 */
#include "input/data_file.h"

#include <istream>
#include <string>

#include "core/messages.h"
#include "input/value_forms.h"

namespace lotrema {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

// Takes characters straight from the stream buffer so that a lone CR also ends a line. At the end
// of the file, a last line without a line end still returns true with only eofbit set; failbit is
// added only when nothing was left to read.
bool read_text_line(std::istream& in, std::string& line) {
  line.clear();
  if (!in.good()) {
    in.setstate(std::ios::failbit);
    return false;
  }
  std::streambuf* buf = in.rdbuf();
  if (buf == nullptr) {
    in.setstate(std::ios::badbit);
    return false;
  }
  constexpr auto eof = std::char_traits<char>::eof();
  for (;;) {
    const auto c = buf->sbumpc();
    if (c == eof) {
      in.setstate(line.empty() ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
      return !line.empty();
    }
    if (c == '\n') return true;
    if (c == '\r') {
      // For CR LF the LF is consumed here, so the next call does not return it as an empty line.
      if (buf->sgetc() == '\n') buf->sbumpc();
      return true;
    }
    line.push_back(std::char_traits<char>::to_char_type(c));
  }
}

void data_file_fatal(SimulationState& s, std::string_view text) {
  console_line(s, text);
  print_line(s, text);
  fatal(text);
}

std::string_view trimmed_name(const std::string& name) {
  std::string_view v = name;
  while (!v.empty() && is_blank(v.back())) v.remove_suffix(1);
  return v;
}

DataFile::DataFile(SimulationState& s, std::istream& in, std::string_view name, long& line_number,
                   std::string& buffer)
    : s_(s), in_(in), name_(name), line_(line_number), buffer_(buffer) {}

bool DataFile::next_line() {
  if (!read_text_line(in_, buffer_)) {
    if (in_.bad()) {
      // The counter moves on before the error, so the message names the line that failed to read
      // and not the last good one.
      ++line_;
      read_error("the file cannot be read");
    }
    buffer_.clear();
    pos_ = 0;
    repeat_left_ = 0;
    return false;
  }
  ++line_;
  if (line_ == 1) remove_byte_order_mark(buffer_);
  if (!buffer_.empty() && buffer_.back() == '\r') buffer_.pop_back();  // DOS line ends
  pos_ = 0;
  repeat_left_ = 0;
  return true;
}

bool DataFile::next_item(std::string_view& item) {
  // Copies still owed by an "r*v" item are handed out before the line is scanned further.
  if (repeat_left_ > 0) {
    --repeat_left_;
    item = repeat_item_;
    return true;
  }
  const std::string_view text = buffer_;
  while (pos_ < text.size() && is_blank(text[pos_])) ++pos_;
  if (pos_ >= text.size()) return false;
  // A comma where an item should begin is an empty item: in "1,,2" the separator after 1 takes one
  // comma, which leaves the second comma here.
  if (text[pos_] == ',') read_error("a comma without a number before it");
  const std::size_t start = pos_;
  while (pos_ < text.size() && !is_blank(text[pos_]) && text[pos_] != ',') ++pos_;
  item = text.substr(start, pos_ - start);
  // The separator: blanks with at most one comma among them.
  while (pos_ < text.size() && is_blank(text[pos_])) ++pos_;
  if (pos_ < text.size() && text[pos_] == ',') ++pos_;

  // r*v: r copies of v.
  const std::size_t star = item.find('*');
  if (star != std::string_view::npos) {
    int r = 0;
    if (!parse_integer(item.substr(0, star), r) || r < 1) {
      read_error("\"" + std::string(item.substr(0, 20)) + "\" is not a valid repeat count");
    }
    repeat_item_ = item.substr(star + 1);
    if (repeat_item_.empty()) {
      read_error("\"" + std::string(item.substr(0, 20)) + "\" repeats no value");
    }
    repeat_left_ = r - 1;
    item = repeat_item_;
  }
  return true;
}

bool DataFile::next_value(int& v) {
  std::string_view item;
  if (!next_item(item)) return false;
  if (!parse_integer(item, v)) bad_number(item, "a whole number");
  return true;
}

bool DataFile::next_value(float& v) {
  std::string_view item;
  if (!next_item(item)) return false;
  if (!parse_real(item, v)) bad_number(item, "a number");
  return true;
}

bool DataFile::next_value(double& v) {
  std::string_view item;
  if (!next_item(item)) return false;
  if (!parse_real(item, v)) bad_number(item, "a number");
  return true;
}

bool DataFile::rest_is_blank() {
  // A line of only blanks and commas counts as blank; the loop reads on to the end, so the line
  // counter finishes at the last line.
  while (next_line()) {
    for (char c : buffer_) {
      if (!is_blank(c) && c != ',') return false;
    }
  }
  return true;
}

void DataFile::rewind() {
  // Clears the flags left by earlier reads, such as eofbit and failbit after the last line; with
  // them still set the seek would fail.
  in_.clear();
  in_.seekg(0);
  if (in_.fail()) {
    data_file_fatal(s_, "Read error in file " + std::string(name_) +
                            ": the file cannot be read again from its start");
  }
  line_ = 0;
  buffer_.clear();
  pos_ = 0;
  repeat_left_ = 0;
}

void DataFile::read_error_at(long line, std::string_view what) const {
  std::string text = "Read error in file ";
  text.append(name_);
  text.append(", line ");
  text.append(std::to_string(line));
  text.append(": ");
  text.append(what);
  data_file_fatal(s_, text);
}

void DataFile::end_of_file_error(std::string_view expected) const {
  std::string text = "Read error in file ";
  text.append(name_);
  text.append(", line ");
  // The next line after the last one read, where the expected line would have been.
  text.append(std::to_string(line_ + 1));
  text.append(": the file ends where ");
  text.append(expected);
  text.append(" was expected");
  data_file_fatal(s_, text);
}

void DataFile::missing_value(std::string_view item) const {
  read_error(std::string(item) + " is missing");
}

void DataFile::bad_number(std::string_view item, std::string_view type) const {
  std::string what = "\"";
  what.append(item.substr(0, 20));
  // Long items are cut to 20 characters and marked with "...".
  if (item.size() > 20) what.append("...");
  what.append("\" is not ");
  what.append(type);
  read_error(what);
}

}  // namespace lotrema
