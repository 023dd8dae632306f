// A writer of one JSON document (RFC 8259), built value by value in the
// order it is read, indented two spaces a level, one member or element a
// line, and ending with a line end; or, for JSON Lines, the whole document
// on its one line, the same but for the line ends and the indentation.
//
// Promises: the text is strict UTF-8 JSON whatever bytes it is given. A
// string's bytes that are no well-formed UTF-8 character each become
// U+FFFD; '"', '\' and the controls are escaped (\n, \r, \t, \b, \f, the
// other C0 controls, DEL and the C1 controls \u00XX), and so are U+2028 and
// U+2029, which some readers take for line ends; every other character is
// kept as it is. A number is written in the shortest form that reads back to the same
// double, and one that is not finite as null. Keys are not checked for
// uniqueness; the caller gives each once.
#ifndef OGDEN_FIT_JSON_WRITER_H
#define OGDEN_FIT_JSON_WRITER_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ogden {

// `text` as a JSON string, with its quotes, under the rules above.
std::string json_string(std::string_view text);

// `value` as a JSON number, or null when it is not finite.
std::string json_number(double value);

// How the document is laid out.
enum class JsonLayout {
  Indented,  // one member or element a line, indented by level
  OneLine,   // everything on one line, ", " between members or elements
};

class JsonWriter {
 public:
  explicit JsonWriter(JsonLayout layout = JsonLayout::Indented) : layout_(layout) {}
  // Opening and closing an object or an array, as a value.
  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  // The key of the next value, inside an object.
  void key(std::string_view name);
  // Values.
  void string(std::string_view text);
  void number(double value);  // null when not finite
  void integer(std::int64_t value);
  void boolean(bool value);
  void null();
  // The document written so far, with a line end after the outer value.
  [[nodiscard]] std::string text() const;

 private:
  void start_value();  // the comma and line before a value, unless after its key
  void close(char bracket);
  void new_line();     // the line end and indentation of the next member or element
  JsonLayout layout_;
  std::string out_;
  std::vector<bool> empty_;  // per open object or array: nothing in it yet
  bool after_key_ = false;
};

}  // namespace ogden

#endif  // OGDEN_FIT_JSON_WRITER_H
