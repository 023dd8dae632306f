#include "volumetric_table.h"

#include <algorithm>
#include <cmath>

#include "message_text.h"
#include "number_format.h"

namespace ogden {

namespace {

// A first column read as volumetric strains whose every J lies above this
// holds volume ratios: J − 1 of a volumetric test stays within some percent
// of 0, and a ratio read as a strain gives J near 2.
constexpr double kRatioReadAsStrain = 1.5;
// A first column read as volume ratios whose every J lies below this holds
// volumetric strains: a rubber's volumetric test stays within some percent
// of J = 1, and strains of compression given positive read as J near 0.
constexpr double kStrainReadAsRatio = 0.5;

// The line `k` of `data` as a message's lead, "SOURCE:L: ".
std::string at_line(const VolumetricData& data, std::size_t k) {
  return escape(data.source) + ":" + std::to_string(data.lines[k]) + ": ";
}

// Refuses a pressure column that reads as tension, p·(1 − J) < 0, at more
// than half the points off J = 1, naming the first such point (and, for
// volumetric strains, the sign of either column), and one of no pressure
// off J = 1.
[[nodiscard]] bool check_sign(const VolumetricData& data, VolumeForm form, std::string& refusal) {
  std::int64_t tension = 0;
  std::int64_t compression = 0;
  std::size_t first = 0;
  for (std::size_t k = 0; k < data.volume_ratio.size(); ++k) {
    const double work = data.pressure[k] * (1.0 - data.volume_ratio[k]);
    compression += work > 0.0;
    if (!(work < 0.0)) continue;
    if (tension++ == 0) first = k;
  }
  if (tension == 0 && compression == 0) {
    refusal = at_line(data, data.volume_ratio.size() - 1) +
              "expected a pressure other than 0 off J = 1, found 0 at all " +
              std::to_string(data.off_unity) +
              " points off J = 1; check the pressure column and its units";
    return false;
  }
  if (2 * tension <= data.off_unity) return true;
  refusal = at_line(data, first) +
            "expected a pressure with compression positive (above 0 below J = 1), found " +
            format_g(data.pressure[first]) + " at J = " + format_g(data.volume_ratio[first]) +
            ", tension at " + std::to_string(tension) + " of the " +
            std::to_string(data.off_unity) +
            " points off J = 1; pressure is read with compression positive: negate the " +
            (form == VolumeForm::Strain
                 ? "pressure column, or the strain column if it holds compression positive (J - 1 "
                   "is below 0 in compression)"
                 : "column");
  return false;
}

// Refuses a table with fewer distinct |J − 1| off J = 1 than `constants`:
// the law's basis is odd in J − 1, so J and 2 − J give one equation.
[[nodiscard]] bool check_count(const VolumetricData& data, int constants, std::string& refusal) {
  const std::size_t last = data.volume_ratio.size() - 1;
  if (data.off_unity == 0) {
    refusal = at_line(data, last) + "expected points off the volume ratio J = 1, found all " +
              std::to_string(data.volume_ratio.size()) +
              " at J = 1, which hold no volumetric stiffness; give the points of the test";
    return false;
  }
  std::vector<double> distances;
  for (double j : data.volume_ratio) {
    if (j != 1.0) distances.push_back(std::fabs(j - 1.0));
  }
  std::sort(distances.begin(), distances.end());
  const auto distinct = std::unique(distances.begin(), distances.end()) - distances.begin();
  if (distinct >= constants) return true;
  refusal = at_line(data, last) + "expected at least " + std::to_string(constants) +
            " points off J = 1 of different |J - 1| for " + std::to_string(constants) +
            " volumetric constants, found " + std::to_string(distinct) +
            "; give more points or fewer --volumetric-terms";
  return false;
}

// Refuses volume ratios given as volumetric strains (every J above
// kRatioReadAsStrain) and volumetric strains given as volume ratios (every
// J below kStrainReadAsRatio).
[[nodiscard]] bool check_form(const VolumetricData& data, VolumeForm form, std::string& refusal) {
  const auto [low, high] = std::minmax_element(data.volume_ratio.begin(), data.volume_ratio.end());
  if (form == VolumeForm::Strain && *low > kRatioReadAsStrain) {
    refusal = at_line(data, 0) + "expected volumetric strains J - 1 near 0, found J - 1 = " +
              format_g(data.volume_ratio[0] - 1.0) + " and none below " + format_g(*low - 1.0) +
              ": the column holds volume ratios; leave out --volume strain";
    return false;
  }
  if (form == VolumeForm::Ratio && *high < kStrainReadAsRatio) {
    refusal = at_line(data, 0) + "expected volume ratios J near 1, found J = " +
              format_g(data.volume_ratio[0]) + " and none above " + format_g(*high) +
              ": the column holds volumetric strains; give --volume strain, with J - 1 below "
              "0 in compression";
    return false;
  }
  return true;
}

}  // namespace

bool volume_form_of(const std::string& name, VolumeForm& form) {
  if (name != "ratio" && name != "strain") return false;
  form = name == "ratio" ? VolumeForm::Ratio : VolumeForm::Strain;
  return true;
}

TableForm volumetric_table_form(VolumeForm form) {
  TableForm table;
  table.strain = form == VolumeForm::Ratio ? StrainForm::Stretch : StrainForm::Nominal;
  table.names = {form == VolumeForm::Ratio ? "volume ratio" : "volumetric strain", "pressure",
                 "volume ratio", false};
  return table;
}

bool read_volumetric(std::istream& in, const std::string& source, VolumeForm form, int constants,
                     VolumetricData& data, std::string& refusal) {
  data = VolumetricData{};
  data.source = source;
  ReadError error;
  TableNotes notes;
  if (!read_table(in, volumetric_table_form(form), data.volume_ratio, data.pressure, error,
                  &notes)) {
    refusal = describe_table(error, source);
    if (form == VolumeForm::Ratio && error.failure.empty() &&
        error.expected == "a volume ratio above 0") {
      refusal += "; for a column of volumetric strains J - 1 give --volume strain";
    }
    return false;
  }
  data.lines = std::move(notes.point_lines);
  data.off_unity = std::count_if(data.volume_ratio.begin(), data.volume_ratio.end(),
                                 [](double j) { return j != 1.0; });
  return check_form(data, form, refusal) && check_count(data, constants, refusal) &&
         check_sign(data, form, refusal);
}

}  // namespace ogden
