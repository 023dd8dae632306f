#include "material_card.h"

#include <cmath>

#include "message_text.h"
#include "number_format.h"

namespace ogden {

namespace {

constexpr int kAbaqusValuesPerLine = 8;     // values on one data line of an Abaqus card
constexpr int kAnsysValuesPerLine = 6;      // constants on one TBDATA command
constexpr int kLsDynaFieldsPerCard = 8;     // fields on one LS-DYNA card
constexpr int kCalculixMaxTerms = 3;        // the Ogden terms CalculiX reads at most
constexpr double kPoissonLow = -1.0;        // PR lies strictly above this
constexpr double kPoissonHigh = 0.5;        // and strictly below this

// `value` with a negative zero as 0: a solver's reader may take "-0" for
// another number than 0, and no card needs its sign.
double unsigned_zero(double value) { return value == 0.0 ? 0.0 : value; }

// The line that names the terms of coefficient 0 (a global search keeps a
// term it fitted to 0 in its place, so that the card's N is the report's),
// in a solver's comment syntax; empty when there is none.
std::string zero_terms_note(const MaterialCard& card, const std::string& comment) {
  std::string terms;
  std::size_t count = 0;
  for (std::size_t j = 0; j < card.terms.size(); ++j) {
    if (card.terms[j].b != 0.0) continue;  // finite constants: no not-a-number here
    terms += (count == 0 ? "" : ", ") + std::to_string(j + 1);
    ++count;
  }
  if (count == 0) return "";
  const bool one = count == 1;
  return comment + (one ? "term " : "terms ") + terms + (one ? " has" : " have") +
         " mu = 0 (the fit left " + (one ? "it" : "them") + " out): " +
         (one ? "it adds no stress and keeps its place"
              : "they add no stress and keep their places") +
         ", so that N is the report's\n";
}

// The line that warns of a fit that stopped at the cap, in a solver's
// comment syntax; empty for a converged fit.
std::string convergence_note(const MaterialCard& card, const std::string& comment) {
  if (card.converged) return "";
  return comment + "the fit did not converge (it reached the iteration cap): do not use these "
                   "constants as they stand\n";
}

// `lead` + "the lateral strain in FILE" for a ratio estimated from a
// table's lateral strain; else empty.
std::string lateral_source(const MaterialCard& card, const std::string& lead) {
  if (card.source != CompressibilitySource::Lateral) return "";
  return lead + "the lateral strain in " + escape(card.lateral_table);
}

std::string compressibility_note(const MaterialCard& card, const std::string& comment,
                                 const char* constant) {
  if (!card.compressible()) {
    return comment + constant + " = 0: fully incompressible" +
           (card.form == CardForm::Abaqus ? ", for hybrid elements only" : "") +
           " (--bulk K or --poisson NU give " + constant + "1 = 2/K)\n";
  }
  if (card.source == CompressibilitySource::Volumetric) {
    const std::size_t n = card.d.size();
    return comment + constant + "1" + (n > 1 ? "..." + std::string(constant) + std::to_string(n) : "") +
           " from the volumetric fit of " + quote(card.volumetric_source) +
           " (the initial bulk modulus K = 2/" + constant + "1 = " + format_g(card.bulk_modulus) +
           ")\n";
  }
  return comment + constant + "1 = 2/K with the initial bulk modulus K = " +
         format_g(card.bulk_modulus) +
         (card.from_poisson() ? " (from Poisson's ratio " +
                                   format_field_inside(unsigned_zero(card.poisson), kWideField,
                                                       kPoissonLow, kPoissonHigh) +
                                   lateral_source(card, " of ") + ")"
                             : "") +
         "\n";
}

// A departure as a percentage, with its sign when `signed_form`.
std::string percent(double departure, bool signed_form) {
  std::string out = !signed_form ? "" : departure > 0.0 ? "+" : departure < 0.0 ? "-" : "";
  return out + format_percent(departure) + " %";
}

// The line that states how far the card's stresses depart from the fit in
// each mode (card_response.h), in a solver's comment syntax; empty for a
// card without a compressible response.
std::string response_note(const MaterialCard& card, const std::string& comment) {
  if (card.response.empty()) return "";
  bool below = true;  // every departure a fall: the line gives their sizes
  for (const ModeDeparture& d : card.response) {
    if (std::isnan(d.departure)) {
      return comment + "compressible response: not solved in " + mode_name(d.mode) +
             " at nominal strain " + format_strain(d.strain) + "\n";
    }
    below = below && d.departure <= 0.0;
  }
  std::string out = comment + "compressible response: stresses " +
                    (below ? "below" : "depart from") + " the incompressible fit by up to ";
  for (std::size_t k = 0; k < card.response.size(); ++k) {
    const ModeDeparture& d = card.response[k];
    out += (k == 0 ? "" : ", ") + percent(d.departure, !below) + " (" + mode_name(d.mode) + ")";
  }
  return out + " over the tested strains\n";
}

// The values of an Abaqus or Ansys card in order: each term's coefficient
// (`coefficient`: μ for Abaqus, b for Ansys) and exponent, then the D_i
// and a 0 for each term's D beyond them.
std::vector<double> constant_values(const MaterialCard& card,
                                    double TermConstants::*coefficient) {
  std::vector<double> values;
  for (const TermConstants& t : card.terms) {
    values.push_back(unsigned_zero(t.*coefficient));
    values.push_back(unsigned_zero(t.alpha));
  }
  for (std::size_t j = 0; j < card.terms.size(); ++j) {
    values.push_back(j < card.d.size() ? unsigned_zero(card.d[j]) : 0.0);
  }
  return values;
}

std::string abaqus_card(const MaterialCard& card) {
  const std::size_t n = card.terms.size();
  const std::string count = std::to_string(n);
  std::string out = "** Ogden, N=" + count +
                    ": U = sum 2*mu_i/alpha_i^2 (l1^alpha_i + l2^alpha_i + l3^alpha_i - 3) + "
                    "sum (1/D_i)(J - 1)^(2i)\n";
  out += compressibility_note(card, "** ", "D");
  out += response_note(card, "** ");
  if (n > kCalculixMaxTerms) out += "** CalculiX reads the Ogden form with N = 1 to 3 only\n";
  out += zero_terms_note(card, "** ");
  out += convergence_note(card, "** ");
  out += "*HYPERELASTIC, OGDEN, N=" + count + "\n";
  const std::vector<double> values = constant_values(card, &TermConstants::mu);
  for (std::size_t k = 0; k < values.size(); ++k) {
    out += format_field(values[k], kWideField);
    const bool line_ends = (k + 1) % kAbaqusValuesPerLine == 0 || k + 1 == values.size();
    out += line_ends ? "\n" : ", ";
  }
  return out;
}

std::string ansys_card(const MaterialCard& card) {
  const std::size_t n = card.terms.size();
  const std::string count = std::to_string(n);
  std::string out = "! Ogden, N=" + count +
                    ": W = sum mu_i/alpha_i (l1^alpha_i + l2^alpha_i + l3^alpha_i - 3) + "
                    "sum (1/d_k)(J - 1)^(2k)\n"
                    "! mu_i here = 2*mu_i/alpha_i of the Abaqus form (the b_i of the report); "
                    "initial shear modulus = sum mu_i*alpha_i/2\n";
  out += compressibility_note(card, "! ", "d");
  out += response_note(card, "! ");
  out += zero_terms_note(card, "! ");
  out += convergence_note(card, "! ");
  out += "TB,HYPER,1,," + count + ",OGDEN\n";
  const std::vector<double> values = constant_values(card, &TermConstants::b);
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (k % kAnsysValuesPerLine == 0) out += "TBDATA," + std::to_string(k + 1);
    out += ',';
    out += format_field(values[k], kWideField);
    if ((k + 1) % kAnsysValuesPerLine == 0 || k + 1 == values.size()) out += "\n";
  }
  return out;
}

// `text` right-aligned in `width` columns.
std::string right(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A card of up to kLsDynaFieldsPerCard fields after a comment line of their
// names in 10-column fields. The card is comma-separated (each number at
// most 10 characters, a blank field taking the default), each field padded
// so that a comma ends its 10 columns.
std::string lsdyna_line(const std::vector<std::string>& names,
                        const std::vector<std::string>& fields) {
  std::string head = "$", line;
  for (std::size_t k = 0; k < names.size(); ++k) {
    head += right(names[k], k == 0 ? kNarrowField - 1 : kNarrowField);
  }
  for (std::size_t k = 0; k < fields.size(); ++k) {
    line += right(fields[k], kNarrowField - 1) + (k + 1 < fields.size() ? "," : "");
  }
  return head + "\n" + line + "\n";
}

std::string lsdyna_card(const MaterialCard& card) {
  const std::size_t n = card.terms.size();
  std::string out = "$ Ogden rubber, " + std::to_string(n) +
                    (n == 1 ? " term" : " terms") +
                    ": W* = sum_i sum_j (mu_j/alpha_j)(l_i*^alpha_j - 1) + K(J - 1 - ln J)\n"
                    "$ mu_j here = 2*mu_j/alpha_j of the Abaqus form (the b_j of the report)\n";
  if (card.source == CompressibilitySource::Volumetric) {
    out += "$ PR = (3K - 2*mu0)/(6K + 2*mu0) from K = " + format_g(card.bulk_modulus) +
           " of the volumetric fit of " + quote(card.volumetric_source) +
           ": LS-DYNA takes U = K(J - 1 - ln J)\n";
  } else if (card.from_poisson()) {
    out += "$ PR: Poisson's ratio " +
           (card.source == CompressibilitySource::Lateral ? lateral_source(card, "from ")
                                                          : std::string("as given")) +
           "\n";
  } else if (card.compressible()) {
    out += "$ PR = (3K - 2*mu0)/(6K + 2*mu0) from the initial bulk modulus K = " +
           format_g(card.bulk_modulus) + "\n";
  } else {
    out += "$ PR = " + format_g(card.poisson) +
           ": LS-DYNA has no incompressible form (--bulk K or --poisson NU set it)\n";
  }
  out += response_note(card, "$ ");
  if (!card.density) out += "$ RO: LS-DYNA needs the density; fill it in or give --density RHO\n";
  out += zero_terms_note(card, "$ ");
  out += convergence_note(card, "$ ");
  out += "*MAT_OGDEN_RUBBER\n";
  out += lsdyna_line({"MID", "RO", "PR", "N", "NV", "G", "SIGF", "REF"},
                     {"1", card.density ? format_field(*card.density, kNarrowField) : "",
                      format_field_inside(unsigned_zero(card.poisson), kNarrowField, kPoissonLow,
                                          kPoissonHigh),
                      "0"});
  std::vector<std::string> mus, alphas, mu_names, alpha_names;
  for (int j = 0; j < kLsDynaFieldsPerCard; ++j) {
    mu_names.push_back("MU" + std::to_string(j + 1));
    alpha_names.push_back("ALPHA" + std::to_string(j + 1));
  }
  for (const TermConstants& t : card.terms) {
    mus.push_back(format_field(unsigned_zero(t.b), kNarrowField));
    alphas.push_back(format_field(unsigned_zero(t.alpha), kNarrowField));
  }
  return out + lsdyna_line(mu_names, mus) + lsdyna_line(alpha_names, alphas);
}

}  // namespace

std::string format_card(const MaterialCard& card) {
  switch (card.form) {
    case CardForm::Abaqus: return abaqus_card(card);
    case CardForm::Ansys: return ansys_card(card);
    case CardForm::LsDyna: return lsdyna_card(card);
  }
  return "";
}

}  // namespace ogden
