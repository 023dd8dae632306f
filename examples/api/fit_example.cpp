// Fits three Ogden terms to a data set in the native form (the file given
// as the argument) and prints the constants and the Abaqus card.
#include <cstdio>
#include <ogden_fit/ogden_fit.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fit_example DATA.csv\n");
    return 1;
  }
  ogden_fit::Options options;
  options.card = ogden_fit::CardRequest{};  // Abaqus, incompressible
  const ogden_fit::Result result =
      ogden_fit::fit(ogden_fit::DataSet::from_native_file(argv[1]), options);
  if (result.status != ogden_fit::Status::Fitted) {
    std::fprintf(stderr, "fit_example: %s\n", result.message.c_str());
    return 1;
  }
  std::printf("terms %d, S = %.17g, converged: %s, usable: %s\n", result.terms, result.sum,
              result.converged ? "yes" : "no", result.usable ? "yes" : "no");
  for (const ogden_fit::Term& term : result.constants) {
    std::printf("mu = %.17g  alpha = %.17g\n", term.mu, term.alpha);
  }
  std::printf("mu0 = %.17g\n", result.mu0);
  for (const ogden_fit::Warning& warning : result.warnings) {
    std::printf("warning: %s\n", warning.text.c_str());
  }
  std::printf("%s", result.card_text.c_str());
  return result.exit_status;
}
