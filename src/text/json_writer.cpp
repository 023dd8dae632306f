/*
 * Builds JSON by appending to one string, so nothing already written is changed. Each key and
 * value first goes through start_value, which decides from after_key_ and the top of the empty_
 * stack whether a comma and a new line are due. Opening a container pushes an entry on that stack
 * and closing pops it, so begin and end calls must pair up, and inside an object a key must
 * precede each value.
 */
#include "json_writer.h"

#include <cmath>
#include <cstddef>

#include "number_format.h"
#include "utf8_text.h"

namespace ogden {

namespace {

constexpr std::size_t kIndent = 2;               // spaces a level of nesting
constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
constexpr char32_t kFirstPrintable = 0x20;      // below: a C0 control
constexpr char32_t kDelete = 0x7F;              // from here to kLastControl: DEL, C1 controls
constexpr char32_t kLastControl = 0x9F;
constexpr char32_t kLineSeparator = 0x2028, kParagraphSeparator = 0x2029;

// The escape of the character `c` that JSON needs or this writer gives, or
// empty when it stands as it is.
std::string escape_of(char32_t c) {
  switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    case '\b': return "\\b";
    case '\f': return "\\f";
    default: break;
  }
  if (c == kLineSeparator) return "\\u2028";
  if (c == kParagraphSeparator) return "\\u2029";
  if (c >= kFirstPrintable && (c < kDelete || c > kLastControl)) return "";
  static constexpr char kHex[] = "0123456789abcdef";
  return std::string("\\u00") + kHex[(c >> 4) & 0xF] + kHex[c & 0xF];
}

}  // namespace

std::string json_string(std::string_view text) {
  std::string out = "\"";
  std::size_t length = 0;
  for (std::size_t k = 0; k < text.size(); k += length) {
    const char32_t c = utf8_character(text, k, length);
    if (c == kNotACharacter) {
      out += kReplacement;
      // The decoder may leave 0, which would loop forever, or the lead byte's full length, which
      // would skip good bytes: in E2 41 the 41 must still be read as 'A'.
      length = 1;
      continue;
    }
    const std::string escaped = escape_of(c);
    if (!escaped.empty()) {
      out += escaped;
    } else {
      out.append(text.substr(k, length));
    }
  }
  return out + '"';
}

std::string json_number(double value) {
  return std::isfinite(value) ? format_shortest(value) : "null";
}

void JsonWriter::start_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (empty_.empty()) return;  // the outer value
  if (!empty_.back()) out_ += ',';
  empty_.back() = false;
  new_line();
}

void JsonWriter::new_line() {
  if (layout_ == JsonLayout::OneLine) {
    // Only a comma is followed by a space, so an array reads [1, 2] with none inside its brackets.
    if (out_.back() == ',') out_ += ' ';
    return;
  }
  out_ += '\n';
  out_.append(kIndent * empty_.size(), ' ');
}

void JsonWriter::close(char bracket) {
  const bool was_empty = empty_.back();
  // Popped before new_line, so that the bracket is indented at the parent's level; an empty
  // container closes at once, as {}.
  empty_.pop_back();
  if (!was_empty) new_line();
  out_ += bracket;
}

void JsonWriter::begin_object() {
  start_value();
  out_ += '{';
  empty_.push_back(true);
}

void JsonWriter::end_object() { close('}'); }

void JsonWriter::begin_array() {
  start_value();
  out_ += '[';
  empty_.push_back(true);
}

void JsonWriter::end_array() { close(']'); }

void JsonWriter::key(std::string_view name) {
  start_value();
  out_ += json_string(name);
  out_ += ": ";
  after_key_ = true;
}

void JsonWriter::string(std::string_view text) {
  start_value();
  out_ += json_string(text);
}

void JsonWriter::number(double value) {
  start_value();
  out_ += json_number(value);
}

void JsonWriter::integer(std::int64_t value) {
  start_value();
  out_ += std::to_string(value);
}

void JsonWriter::boolean(bool value) {
  start_value();
  out_ += value ? "true" : "false";
}

void JsonWriter::null() {
  start_value();
  out_ += "null";
}

std::string JsonWriter::text() const { return out_ + '\n'; }

}  // namespace ogden
