// A small writer of JSON text, for the setup file: objects one member to a
// line, arrays of numbers on one line, strings as UTF-8 (a byte that is not
// part of a UTF-8 sequence is taken as Latin-1). Numbers are written so that
// they read back exactly: the shortest text that gives the same float, double
// or integer again. A number that is not finite is written as null.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lotrema {

class JsonWriter {
 public:
  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  // The name of the next member of the current object.
  void key(std::string_view name);

  void value(std::string_view text);
  void value(const char* text) { value(std::string_view(text)); }
  void value(const std::string& text) { value(std::string_view(text)); }
  void value(bool b);
  void value(int v) { value(static_cast<long long>(v)); }
  void value(long v) { value(static_cast<long long>(v)); }
  void value(long long v);
  void value(unsigned long long v);
  void value(unsigned long v) { value(static_cast<unsigned long long>(v)); }
  void value(float v);
  void value(double v);
  void null();
  // A member of the current object: its name, then its value.
  template <class T>
  void member(std::string_view name, const T& v) {
    key(name);
    value(v);
  }

  // The text written so far (complete once the outermost container is ended).
  const std::string& text() const { return out_; }

 private:
  struct Level {
    bool array = false;
    bool multiline = false;  // a member or element on its own line
    int count = 0;
  };
  void before_value(bool container);
  void newline_indent(std::size_t depth);
  void raw_number(const char* first, const char* last);

  std::string out_;
  std::vector<Level> stack_;
  bool after_key_ = false;
};

// The text of a JSON string literal, quotes included.
std::string json_string(std::string_view text);

}  // namespace lotrema
