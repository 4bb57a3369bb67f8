// The value forms of the configuration file, and the number parsing that the
// data-file readers can share.
//
// A configuration value is read in one of four forms:
//
//   text   the first n characters of the value, blank-padded to n; never fails
//   I8     one integer from the first 8 characters; blanks among them are
//          ignored ("2003 01 01" gives 200301), characters beyond them unread
//   L7     a logical from the first 7 characters: the first non-blank
//          character, after an optional period, is T/t (true) or F/f (false)
//   free   list input, read item by item with a FreeReader (below)
//
// Numbers follow list input: an integer item takes an optional sign and
// digits only (3.5 is bad data for an integer); a real item takes an optional
// sign, digits with an optional decimal point (1, 1., .5, -2.25) and an
// optional exponent introduced by E, D or Q in either case (1e3, 1.5D2,
// 2.0E-3). Words, "inf", "nan", a sign alone and values beyond the range of
// the type are bad data. A real too small for its type reads as zero.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lotrema {

// ---- Numbers ---------------------------------------------------------------
// Each takes the whole token (no blanks) and returns false on bad data.
bool parse_integer(std::string_view token, int& out);
bool parse_real(std::string_view token, float& out);
bool parse_real(std::string_view token, double& out);

// ---- Fixed forms -------------------------------------------------------------
// The first n characters of value, blank-padded to n characters.
std::string text_field(std::string_view value, std::size_t n);

// The text without its trailing blanks.
std::string_view trim_right(std::string_view text);

// Removes a UTF-8 byte-order mark from the start of a file's first line: some
// editors write one, and it would otherwise stick to the first keyword or
// number. Returns true when one was removed.
bool remove_byte_order_mark(std::string& first_line);

// A file name given in text form: the first 255 characters of the value. When
// its first character is a double quote, that quote is removed and the next
// double quote becomes a blank (what follows it stays in the field; without a
// closing quote the rest of the field is the name). Trailing blanks are
// removed.
std::string file_name_field(std::string_view value);

// I8 and L7. Both return false on bad data and leave out unchanged then.
bool read_i8(std::string_view value, int& out);
bool read_l7(std::string_view value, bool& out);

// ---- Free form -----------------------------------------------------------------
// Outcome of reading one item:
//   Ok         the item was read into the variable
//   Null       an empty item (two commas in a row, a leading comma, or r*):
//              the variable is unchanged and the item counts as read
//   Slash      a slash ended the values: the variable and every later one are
//              unchanged, and the line counts as read
//   EndOfLine  the text ended before this item: the variable is unchanged and
//              the line has ended early
//   BadData    the item is not a value of the variable's type
enum class FreeStatus { Ok, Null, Slash, EndOfLine, BadData };

// List input over one line of text. Items are separated by blanks or by a
// comma with optional blanks around it; r*v stands for r copies of v and r*
// for r empty items; a text item is either quoted (single or double quotes, a
// doubled quote inside standing for one quote, blanks allowed) or unquoted, in
// which case it ends at the first blank, comma or slash. A slash outside
// quotes ends the values. Whatever follows the last item wanted is not read.
//
// The reader only views the text: the caller keeps it alive while reading.
// Reading numbers allocates nothing, so a data-file reader can use it in the
// time loop.
class FreeReader {
 public:
  explicit FreeReader(std::string_view text) : text_(text) {}

  FreeStatus read(int& v);
  FreeStatus read(float& v);
  FreeStatus read(double& v);
  // A text item, cut to its first max_length characters.
  FreeStatus read(std::string& v, std::size_t max_length = 255);

  // Items taken so far, empty items included (an item that ended the line or
  // met a slash is not counted).
  int items_taken() const { return items_taken_; }

  // True when the last item read was an unquoted text that a slash cut short
  // ("data/waves.dat" reads as "data"): a file name with a slash must be quoted.
  bool cut_at_slash() const { return cut_at_slash_; }

 private:
  struct Item {
    FreeStatus status = FreeStatus::Ok;
    std::string_view token;  // the value's characters (inside the quotes when quoted)
    bool quoted = false;
    char quote = '"';
    bool cut_at_slash = false;  // unquoted, and a slash follows directly
  };
  Item next_item();
  Item scan_value();
  void skip_separator();

  std::string_view text_;
  std::size_t pos_ = 0;
  bool slash_ = false;
  bool broken_ = false;   // an unreadable item was met: everything after it is bad data
  long repeat_left_ = 0;  // further copies of repeat_item_ to hand out
  Item repeat_item_;
  int items_taken_ = 0;
  bool cut_at_slash_ = false;
};

// Outcome of reading a list of items from one line.
//   Complete    every item was taken (values or empty items), or a slash ended
//               the values: the line counts as read
//   EndedEarly  the line ended before the last item: the items read so far are
//               kept, the others are unchanged
//   BadData     an item could not be read
enum class ListOutcome { Complete, EndedEarly, BadData };

template <class... T>
ListOutcome read_list(FreeReader& reader, T&... items) {
  ListOutcome outcome = ListOutcome::Complete;
  bool stop = false;
  auto one = [&](auto& item) {
    if (stop) return;
    switch (reader.read(item)) {
      case FreeStatus::Ok:
      case FreeStatus::Null:
        return;
      case FreeStatus::Slash:
        stop = true;
        return;
      case FreeStatus::EndOfLine:
        outcome = ListOutcome::EndedEarly;
        stop = true;
        return;
      case FreeStatus::BadData:
        outcome = ListOutcome::BadData;
        stop = true;
        return;
    }
  };
  (one(items), ...);
  return outcome;
}

}  // namespace lotrema
