// Any bytes, read as a table in any form (the first byte chooses it), give
// either points whose stretches are finite and above 0 and whose stresses
// are finite, or a refusal naming a line, as one line of text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "table_reader.h"

namespace {
void require(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  ogden::TableForm form;
  form.strain = static_cast<ogden::StrainForm>(choice % 3);
  form.stress = (choice & 4) != 0 ? ogden::StressForm::True : ogden::StressForm::Nominal;
  if ((choice & 8) != 0) {
    form.strain_column = 1 + (choice >> 4) % 3;
    form.stress_column = form.strain_column == 3 ? 1 : form.strain_column + 1;
  }
  std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  std::vector<double> stretch, stress;
  ogden::ReadError error;
  ogden::TableNotes notes;
  if (ogden::read_table(in, form, stretch, stress, error, &notes)) {
    require(!stretch.empty() && stretch.size() == stress.size());
    for (std::size_t i = 0; i < stretch.size(); ++i) {
      require(std::isfinite(stretch[i]) && stretch[i] > 0.0);
      require(std::isfinite(stress[i]));
    }
    require(notes.columns >= 2);
  } else {
    require(error.line >= 1 && error.point == 0);
    require(!error.failure.empty() || (!error.expected.empty() && !error.found.empty()));
    const std::string message = ogden::describe_table(error, "t.csv");
    require(message.find('\n') == std::string::npos && message.find('\r') == std::string::npos);
  }
  return 0;
}
