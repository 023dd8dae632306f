/*
 * Copies each fitted term's b and alpha, with the mu derived from them, into a vector in term
 * order.
 */
#include "term_constants.h"

namespace ogden {

std::vector<TermConstants> term_constants(const FitResult& result) {
  std::vector<TermConstants> constants;
  for (int j = 0; j < result.term_count; ++j) {
    const Term t = result.term(j);
    constants.push_back({t.b, t.alpha, t.mu()});
  }
  return constants;
}

}  // namespace ogden
