// Line-oriented reading of the data files (cell widths, shorelines, wave and
// water level files).
//
// A DataFile reads one line at a time and hands out the numbers on it in
// order. Numbers are separated by blanks (or tabs) and at most one comma;
// "r*v" stands for r copies of v. Numbers are read as in the configuration
// file (value_forms.h): an integer is a sign and digits, a real may carry an
// E or D exponent. Anything else where a number belongs (a word, "1.2.3",
// "nan", a slash, an empty item between two commas) is a read error, and so
// is a number too large for its type.
//
// A UTF-8 byte-order mark at the start of the first line is skipped.
//
// A read error is fatal and names the file and the line:
//   "Read error in file <name>, line <n>: <what>"
// The whole message is written to the console and the print file first, so
// that the file name and line number are visible even when the fatal line
// (cut at 73 characters) is not long enough to hold them.
//
// The reader does not own the stream, the line counter or the line buffer: a
// wave file stays open for the whole run, and its counter and buffer live in
// the simulation state, so that a read during a time step allocates nothing
// once the buffer has grown to the longest line.
#pragma once

#include <istream>
#include <string>
#include <string_view>

#include "core/state.h"

namespace lotrema {

// Reads the next line of a text file into line, without its line end: a line
// ends at LF, CR LF or a lone CR (files written by old Macintosh editors), so
// that every input file reads the same whatever editor wrote it. Returns false
// at the end of the file when no character is left, like std::getline.
bool read_text_line(std::istream& in, std::string& line);

// Writes text to the console and the print file, then stops the run with it.
[[noreturn]] void data_file_fatal(SimulationState& s, std::string_view text);

// A file name as kept from the configuration, without trailing blanks.
std::string_view trimmed_name(const std::string& name);

class DataFile {
 public:
  // line_number counts the lines read so far (0 before the first line).
  DataFile(SimulationState& s, std::istream& in, std::string_view name, long& line_number,
           std::string& buffer);

  // Reads the next line. Returns false at the end of the file; a failure of
  // the stream other than the end of the file is a read error.
  bool next_line();

  // The next number of the current line. Returns false when the line holds
  // no further number; a text that is not a number of the type is a read error.
  bool next_value(int& v);
  bool next_value(float& v);
  bool next_value(double& v);

  // As next_value, but a line without a further number is a read error that
  // says which item was missing.
  template <class T>
  void require_value(T& v, std::string_view item) {
    if (!next_value(v)) missing_value(item);
  }

  // Reads the remaining lines and returns true when none holds anything but
  // blanks and commas. Used after a short line, to tell a file that simply
  // ends early from one with a malformed line in its middle. The line counter
  // moves on to the end of the file.
  bool rest_is_blank();

  // Goes back to the start of the file.
  void rewind();

  // A read error on the current line, or on the given line.
  [[noreturn]] void read_error(std::string_view what) const { read_error_at(line_, what); }
  [[noreturn]] void read_error_at(long line, std::string_view what) const;
  // A read error for the line after the last one read: the file ended where
  // the named line was expected.
  [[noreturn]] void end_of_file_error(std::string_view expected) const;

  long line_number() const { return line_; }
  std::string_view name() const { return name_; }
  std::string_view line() const { return buffer_; }

 private:
  // The text of the next item (repeat factor resolved); false at the end of the line.
  bool next_item(std::string_view& item);
  [[noreturn]] void missing_value(std::string_view item) const;
  [[noreturn]] void bad_number(std::string_view item, std::string_view type) const;

  SimulationState& s_;
  std::istream& in_;
  std::string_view name_;
  long& line_;
  std::string& buffer_;
  std::size_t pos_ = 0;   // next character of the current line to scan
  long repeat_left_ = 0;  // copies of repeat_item_ still to hand out
  std::string_view repeat_item_;
};

}  // namespace lotrema
