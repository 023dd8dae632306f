// What the user asks of a material card: the solver's form, and the
// compressibility and density the card states. The command line fills it;
// the card's plan reads it.
#ifndef OGDEN_FIT_CARD_OPTIONS_H
#define OGDEN_FIT_CARD_OPTIONS_H

#include <optional>
#include <string>

namespace ogden {

enum class CardForm { Abaqus, Ansys, LsDyna };

struct CardOptions {
  CardForm form = CardForm::Abaqus;
  std::optional<double> bulk_modulus;  // K > 0, finite
  std::optional<double> poisson;       // ν in (−1, 0.5)
  std::string lateral_table;           // non-empty: `poisson` is the estimate from the lateral
                                       // strain of this uniaxial table
  std::optional<double> density;       // LS-DYNA's RO
};

// "abaqus", "ansys", "lsdyna"; and back (false for any other name).
const char* card_form_name(CardForm form);
[[nodiscard]] bool card_form_of(const std::string& name, CardForm& form);

}  // namespace ogden

#endif  // OGDEN_FIT_CARD_OPTIONS_H
