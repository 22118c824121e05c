// Test support: values of expressions from the library's numeric evaluator, random sample points, agreement.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>

#include "base/bigfloat.h"
#include "base/rational.h"
#include "expr/expr.h"

namespace tovalix::test_support {

inline constexpr std::size_t kBits = 200;

using RationalPoint = std::map<std::string, Rational>;

// The value of e with its symbols bound to exact rationals, to `bits` bits
// (every bit confirmed by the library's evaluator); no value where e is
// undefined over the reals (log of a non-positive number, division by zero,
// even root of a negative number), uses a function without a numeric value
// or a symbol without a value.
std::optional<BigFloat> evaluate(const Expr& e, const RationalPoint& at, std::size_t bits = kBits);

// The value of e in doubles with its symbols bound; Error as the library's
// evaluate_numeric reports it.
double evaluate_double(const Expr& e, const std::map<std::string, double>& at);

// Relative agreement to about 150 bits (absolute near zero).
bool agree(const BigFloat& a, const BigFloat& b);

// Doubles equal to about 9 digits (both NaN counts as equal).
bool close(double a, double b);

// Names of the free symbols of e (the named constants excluded).
std::set<std::string> free_symbols(const Expr& e);

// Random rational points from a fixed seed: numerators in [-40, 40],
// denominators in [1, 9].
class RandomPoints {
public:
    explicit RandomPoints(unsigned seed) : seed_(seed), gen_(seed) {}
    RationalPoint next(const std::set<std::string>& names);
    unsigned seed() const { return seed_; }

private:
    unsigned seed_;
    std::mt19937 gen_;
};

// Of `tries` random points: where both are defined, and where they also
// agree; the seed and the first point of disagreement for the failure text.
struct Agreement {
    int defined = 0;
    int agreed = 0;
    unsigned seed = 0;
    std::string first_disagreement;
};
std::ostream& operator<<(std::ostream& out, const Agreement& a);

Agreement compare_at_random_points(const Expr& a, const Expr& b, int tries, unsigned seed = 7);

}  // namespace tovalix::test_support
