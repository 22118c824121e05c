// Integer arguments of the domain commands: exact integers read out of the
// argument texts, and the message texts of the Lie and number-theory commands.
#pragma once

#include <gmpxx.h>

#include "base/rational.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tovalix {
enum class EngineGroup;
}

namespace tovalix::core {

// The answers of the Lie and number-theory commands that say why there is no
// value; each is a whole answer text, never part of one.
namespace group_messages {
inline constexpr const char* kUnknownCoxeterType = "unknown Coxeter type";
inline constexpr const char* kUnknownLieType = "unknown Lie type";
inline constexpr const char* kInvalidN = "invalid n";
inline constexpr const char* kInvalidModulus = "invalid modulus";
inline constexpr const char* kInvalidCharacterValues = "invalid character values";
inline constexpr const char* kError = "error";
inline constexpr const char* kInvalidArguments = "invalid arguments";
inline constexpr const char* kNegativeDiscriminant = "D must be a negative integer";
inline constexpr const char* kInvalidDiscriminantOrModulus = "invalid discriminant or modulus";
inline constexpr const char* kInvalidD = "invalid d";
inline constexpr const char* kNeedA2A4A6 = "need a2,a4,a6";
inline constexpr const char* kInvalidX2 = "invalid x2";
inline constexpr const char* kInvalidMatrix = "invalid matrix";
}  // namespace group_messages

// One integer argument.  The text without blanks and tabs at its ends is read
// by GMP in base 0 (0x1F is 31, 0b101 is 5, a leading 0 reads octal, blanks
// between digits are skipped) when it is an integer literal as a whole;
// otherwise it is simplified by the engine of `group` and read when the
// simplified form is exactly an integer (2^10 is 1024, 12/4 is 3).  7/2, x,
// an empty text and a text that does not parse are not integers: false, and
// `value` keeps what it held.  Never throws for a text that is merely not an
// integer.
bool parse_integer_text(const std::string& text, mpz_class& value);
bool parse_integer_text(EngineGroup group, const std::string& text, mpz_class& value);

// The same for a signed 64-bit value, simplified by the Lie and number-theory
// group's engine: an integer outside the 64-bit range is no such value
// (false), never a clamped or truncated one.
bool parse_int64_text(const std::string& text, std::int64_t& value);

// An integer argument from `least` to `most`, read as parse_integer_text
// reads it (the Lie and number-theory group's engine).  Error 100 names the
// argument: "<what> must be an integer, not <text>", "<what> must be at least
// <least>, not <value>", "<what> must be at most <most>, not <value>".
std::int64_t read_integer_argument(const std::string& text, const std::string& what, std::int64_t least,
                                   std::int64_t most);

// An integer argument of any size, read as parse_integer_text reads it (the
// number-theory group's engine); Error 100 "<what> must be an integer, not
// <text>" otherwise.
mpz_class read_integer_value(const std::string& text, const std::string& what);

// An exact rational argument (an integer, a fraction, a decimal such as 0.5,
// or any text the number-theory group's engine simplifies to a number):
// Error 100 "<what> must be a rational number, not <text>" otherwise.
Rational read_rational_value(const std::string& text, const std::string& what);

// A list of 64-bit integers: '1,2', '[1, 2]', '{1, 2}' (a cell), '[1;2]' (a
// column), cut at top-level commas and semicolons with one pair of brackets
// or braces around the whole removed; blanks and tabs around a piece and
// empty pieces are dropped, so '', '[]' and '[ ]' give the empty list.
// Every other piece must be a decimal integer (an optional sign, then
// digits) in the 64-bit range: Error 100 "'<piece>' is not an integer" or
// "'<piece>' lies outside the 64-bit range".  '3 -4' is refused, not read as 3.
std::vector<std::int64_t> read_int64_list(const std::string& text);

// The same list with integers of any size: only the refusal of pieces that
// are no decimal integers remains.
std::vector<mpz_class> read_integer_list(const std::string& text);

}  // namespace tovalix::core
