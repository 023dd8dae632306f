#include "table_reader.h"

#include <algorithm>
#include <cmath>

#include "message_text.h"
#include "scanner.h"

namespace ogden {

namespace {

constexpr std::size_t kHeaderBytes = 60;  // bytes of the first header line kept for the notes
constexpr int kPercentShift = -2;          // decimal exponent shift of a percentage

bool is_blank(int c) { return c == ' ' || c == '\t'; }

// Consumes blanks; a tab only when it is not the delimiter. Whether any was
// consumed.
bool skip_blanks(Scanner& s, char delimiter) {
  bool any = false;
  while (s.peek() == ' ' || (s.peek() == '\t' && delimiter != '\t')) {
    s.advance();
    any = true;
  }
  return any;
}

// Consumes the rest of the line, without its end.
void skip_rest(Scanner& s) {
  while (s.peek() != kEnd && !is_line_end(s.peek())) s.advance();
}

// Consumes one line end (CR LF, LF or CR).
void end_line(Scanner& s) {
  if (s.peek() == '\r') {
    s.advance();
    if (s.peek() == '\n') s.advance();
  } else if (s.peek() == '\n') {
    s.advance();
  }
}

// Whether `c` may begin a number whose decimal point is `point`.
bool number_start(int c, char point) {
  return is_digit(c) || c == '+' || c == '-' || c == point;
}

// The delimiter of a table from its first data line (leading blanks
// skipped), as the header describes.
char find_delimiter(const std::string& line) {
  if (line.find(';') != std::string::npos) return ';';
  if (line.find('\t') != std::string::npos) return '\t';
  std::size_t end = line.size();
  while (end > 0 && is_blank(line[end - 1])) --end;
  // A run of blanks beside no comma separates columns by itself.
  for (std::size_t k = 0; k < end;) {
    if (!is_blank(line[k])) {
      ++k;
      continue;
    }
    const std::size_t run = k;
    while (k < end && is_blank(line[k])) ++k;
    const bool beside_comma = (run > 0 && line[run - 1] == ',') || line[k] == ',';
    if (!beside_comma) return ' ';
  }
  return ',';
}

// Sets `point` to the decimal point of a table's numbers as a data line shows
// it: '.' beside a ',' delimiter; otherwise ',' when the line holds a comma,
// '.' when it holds a point. Whether the line decides it: a line of whole
// numbers, such as a first row "0;0", leaves it to the lines that follow.
bool decimal_point_of(const std::string& line, char delimiter, char& point) {
  if (delimiter == ',') {
    point = '.';
    return true;
  }
  if (line.find(',') != std::string::npos) {
    point = ',';
    return true;
  }
  point = '.';
  return line.find('.') != std::string::npos;
}

// The name of a delimiter in a message.
std::string delimiter_name(char delimiter) {
  switch (delimiter) {
    case ';': return "';'";
    case '\t': return "a tab";
    case ' ': return "blanks";
    default: return "','";
  }
}

}  // namespace

bool strain_form_of(const std::string& name, StrainForm& form) {
  if (name == "nominal") {
    form = StrainForm::Nominal;
  } else if (name == "percent") {
    form = StrainForm::Percent;
  } else if (name == "stretch") {
    form = StrainForm::Stretch;
  } else {
    return false;
  }
  return true;
}

bool stress_form_of(const std::string& name, StressForm& form) {
  if (name == "nominal") {
    form = StressForm::Nominal;
  } else if (name == "true") {
    form = StressForm::True;
  } else {
    return false;
  }
  return true;
}

std::string describe_table(const ReadError& error, const std::string& source) {
  const std::string out = escape(source) + ":" + std::to_string(error.line) + ": ";
  if (!error.failure.empty()) return out + "cannot read the input: " + error.failure;
  return out + "expected " + error.expected + ", found " + error.found;
}

bool read_table(std::istream& in, const TableForm& form, std::vector<double>& stretch,
                std::vector<double>& stress, ReadError& error, TableNotes* notes) {
  Scanner s(in);
  TableNotes local;
  TableNotes& n = notes != nullptr ? *notes : local;
  n = TableNotes{};
  auto refuse = [&](std::string expected, std::string found) {
    error.line = s.line();
    error.point = 0;
    error.expected = std::move(expected);
    error.found = std::move(found);
    error.failure = s.failure();
    return false;
  };
  const int strain_column = form.strain_column > 0 ? form.strain_column : 1;
  const int stress_column = form.stress_column > 0 ? form.stress_column : 2;
  const std::string columns_option = "--columns " + std::to_string(strain_column) + "," +
                                     std::to_string(stress_column);
  std::string text;
  bool header_line = !skip_byte_order_mark(s, text);  // a broken mark begins a header line
  bool data = false;     // a data line has been read
  char point = '.';
  bool point_known = false;  // a data line has shown the decimal point
  std::int64_t first_data_line = 0;
  std::int64_t points = 0;
  std::string texts[2];  // the strain's and the stress's text on the current line, for messages
  for (;;) {
    if (!header_line) {
      while (is_blank(s.peek())) s.advance();
      const int c = s.peek();
      if (c == kEnd) break;
      if (is_line_end(c)) {
        end_line(s);
        continue;
      }
      if (c == '#') {
        skip_rest(s);
        continue;
      }
      header_line = !data && !number_start(c, '.') && c != ',';
    }
    if (header_line) {
      if (n.header_lines.empty()) n.first_header = text + s.peek_line(kHeaderBytes);
      n.header_lines.push_back(s.line());
      skip_rest(s);
      end_line(s);
      header_line = false;
      text.clear();
      continue;
    }
    if (!point_known) {
      const std::string line = s.peek_line(kChunkBytes);
      if (!data) {
        n.delimiter = find_delimiter(line);
        first_data_line = s.line();
        data = true;
      }
      point_known = decimal_point_of(line, n.delimiter, point);
      n.decimal_comma = point == ',';
    }
    const char delimiter = n.delimiter;
    double values[2] = {0.0, 0.0};  // strain, stress as written
    std::int64_t column = 0;
    for (;;) {
      ++column;
      const int which = column == strain_column ? 0 : column == stress_column ? 1 : -1;
      if (which < 0) {
        while (s.peek() != kEnd && !is_line_end(s.peek()) && s.peek() != delimiter &&
               !(delimiter == ' ' && is_blank(s.peek()))) {
          s.advance();
        }
      } else {
        const char* expected = which == 0 ? "a number (the strain)" : "a number (the stress)";
        if (!number_start(s.peek(), point)) return refuse(expected, s.found());
        const int shift = which == 0 && form.strain == StrainForm::Percent ? kPercentShift : 0;
        const Scan scan = scan_real(s, values[which], texts[which], point, shift);
        const int c = s.peek();
        const bool ends = c == kEnd || is_line_end(c) || c == delimiter || is_blank(c);
        if (scan == Scan::NoNumber || !ends) {
          std::string field = texts[which];
          while (field.size() <= kQuoteBytes && s.peek() != kEnd && !is_line_end(s.peek()) &&
                 s.peek() != delimiter && !is_blank(s.peek())) {
            field.push_back(static_cast<char>(s.peek()));
            s.advance();
          }
          return refuse(expected, quote(field, kQuoteBytes));
        }
        if (scan == Scan::OutOfRange) {
          return refuse(which == 0 ? "a strain within the range of a double"
                                   : "a stress within the range of a double",
                        quote(texts[which], kQuoteBytes));
        }
      }
      const bool blanks = skip_blanks(s, delimiter);
      const int c = s.peek();
      if (c == kEnd || is_line_end(c)) break;
      if (delimiter == ' ') {
        if (!blanks) return refuse("blanks between columns", s.found());
        continue;
      }
      if (c != delimiter) {
        return refuse(delimiter_name(delimiter) + " between columns, as on line " +
                          std::to_string(first_data_line),
                      s.found());
      }
      s.advance();
      skip_blanks(s, delimiter);
    }
    if (n.columns == 0) {
      n.columns = column;
      if (form.strain_column == 0 && column != 2) {
        return refuse("2 columns (strain, stress)",
                      std::to_string(column) + (column == 1 ? " column" : " columns") +
                          "; pick the strain and stress columns with --columns S,T");
      }
    } else if (column != n.columns) {
      return refuse(std::to_string(n.columns) + " columns, as on line " +
                        std::to_string(first_data_line),
                    std::to_string(column));
    }
    if (column < std::max(strain_column, stress_column)) {
      return refuse("at least " + std::to_string(std::max(strain_column, stress_column)) +
                        " columns for " + columns_option,
                    std::to_string(column));
    }
    // The strain as the native reader holds it, then the stretch 1 + ε.
    double strain = values[0];
    if (form.strain == StrainForm::Stretch) {
      if (!(values[0] > 0.0)) return refuse("a stretch above 0", quote(texts[0], kQuoteBytes));
      strain = values[0] - 1.0;
    }
    const double lambda = strain + 1.0;
    if (!(lambda > 0.0)) {
      return refuse(form.strain == StrainForm::Percent ? "a strain above -100 % (a stretch above 0)"
                    : form.strain == StrainForm::Stretch
                        ? "a stretch that stays above 0 as 1 + (stretch - 1)"
                        : "a strain above -1 (a stretch above 0)",
                    quote(texts[0], kQuoteBytes));
    }
    const double nominal = form.stress == StressForm::True ? values[1] / lambda : values[1];
    if (!std::isfinite(nominal)) {
      return refuse("a true stress whose nominal stress (stress / stretch) is within the range "
                    "of a double",
                    quote(texts[1], kQuoteBytes));
    }
    if (++points > kMaxCount) {
      return refuse("at most " + std::to_string(kMaxCount) + " points", "more");
    }
    stretch.push_back(lambda);
    stress.push_back(nominal);
    end_line(s);
  }
  if (!s.failure().empty()) return refuse("", "");
  if (!data) return refuse("a data line (strain and stress)", "end of input");
  return true;
}

}  // namespace ogden
