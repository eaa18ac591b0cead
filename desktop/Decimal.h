// Numbers as the command line and the headless script write them: plain decimal, read
// whole. Digits; a leading '-' only where the range holds negative values; for seconds and
// design points a decimal point with digits on both sides. No '+', no spaces, no hex, no
// exponent, no inf or nan and nothing after the number, so "0x10", "1e3", "2s" and a word
// cut at a stray byte are refused instead of being read as some other number.
#pragma once

#include <cstdint>
#include <string_view>

namespace decimal {

// A whole number from min to max; false for anything else.
bool ParseWhole(std::string_view text, int64_t min, int64_t max, int64_t& out);

// A whole number that fits 32 bits, the most a script's number means.
bool ParseInt32(std::string_view text, long& out);

// A number with an optional fraction ("2", "2.5") from min to max; false for anything else.
bool ParseFraction(std::string_view text, double min, double max, double& out);

}  // namespace decimal
