// The number forms and the reading of doubles on random values, one line
// each, for comparing the WebAssembly build's C library path with the
// native build's standard conversions byte for byte (docs/web.md):
//   number_forms COUNT
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "double_chars.h"
#include "number_format.h"

namespace {

constexpr double kModerateRange = 1000.0;  // every other value lies within ±this
constexpr double kTwoTo53 = 9007199254740992.0;
constexpr int kMaxExponent = 350;          // the read texts' exponents lie within ±this

std::uint64_t next(std::uint64_t& state) {  // xorshift64
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

std::uint64_t bits_of(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Every form of `value`, then how a text made of `bits` reads.
void print_line(double value, std::uint64_t bits) {
  const std::string text = std::to_string(bits % 1000) + "." + std::to_string(bits % 100000) +
                           "e" + std::to_string(static_cast<int>(bits % 701) - kMaxExponent);
  double read = 0.0;
  const auto result = ogden::read_double(text.data(), text.data() + text.size(), read);
  const int outcome = result.ec == std::errc()                        ? 0
                      : result.ec == std::errc::result_out_of_range ? 1
                                                                     : 2;
  std::printf("%s %s %s %s %s %d %016llx\n", ogden::format_shortest(value).c_str(),
              ogden::format_g(value).c_str(), ogden::format_general(value, 3).c_str(),
              ogden::format_field(value, 9).c_str(), ogden::format_fixed(value, 4).c_str(),
              outcome, static_cast<unsigned long long>(bits_of(read)));
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
  std::uint64_t state = 88172645463325252ull;
  for (long k = 0; k < count; ++k) {
    const std::uint64_t bits = next(state);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    if (k % 2 == 1) value = static_cast<double>(bits >> 11) / kTwoTo53 * 2 * kModerateRange -
                            kModerateRange;
    if (value - value != 0.0) continue;  // not finite (a NaN compares false: skipped too)
    print_line(value, bits);
  }
  return 0;
}
