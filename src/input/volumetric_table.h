// The volumetric test's table: the volume ratio J (or the volumetric strain
// J − 1) and the pressure p, compression positive, in columns 1 and 2 of a
// table in the table reader's forms (table_reader.h; --columns does not
// apply), with its checks before a fit of the volumetric law.
//
// Promises: the table is read in full and checked or refused with one line
// "SOURCE:L: ..." that says what was expected, what was found and what to
// do: a volume ratio not above 0 (the reader's, with the hint of --volume
// strain), volume ratios read as volumetric strains and volumetric strains
// read as volume ratios, a pressure column whose
// sign reads as tension at most points off J = 1 (the first such line) or
// that holds no pressure off J = 1, a table whose points all lie at J = 1,
// and fewer distinct |J − 1| off J = 1 than the constants to fit.
#ifndef OGDEN_FIT_VOLUMETRIC_TABLE_H
#define OGDEN_FIT_VOLUMETRIC_TABLE_H

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "table_reader.h"

namespace ogden {

// What the table's first column holds: J, or J − 1.
enum class VolumeForm { Ratio, Strain };

// "ratio" or "strain"; false for any other name.
[[nodiscard]] bool volume_form_of(const std::string& name, VolumeForm& form);

// The volumetric test's points as read, in the table's order.
struct VolumetricData {
  std::string source;                // the file's name as given
  std::vector<double> volume_ratio;  // J > 0
  std::vector<double> pressure;      // p, compression positive
  std::vector<std::int64_t> lines;   // the 1-based line of each point
  std::int64_t off_unity = 0;        // the points at J ≠ 1
};

// The table form that reads a volumetric table of `form`: J as the reader
// reads a stretch, J − 1 as it reads a nominal strain, p as a nominal stress.
TableForm volumetric_table_form(VolumeForm form);

// Reads the volumetric table `source` from `in` in `form` into `data` and
// checks it for a fit of `constants` constants. On a refusal returns false
// with `refusal` set to one line, without the program's name.
[[nodiscard]] bool read_volumetric(std::istream& in, const std::string& source, VolumeForm form,
                                   int constants, VolumetricData& data, std::string& refusal);

}  // namespace ogden

#endif  // OGDEN_FIT_VOLUMETRIC_TABLE_H
