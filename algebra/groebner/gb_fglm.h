// Change of ordering for zero-dimensional ideals over GF(p): the reduced lex
// basis from a reduced basis in a degree order by linear algebra on normal
// forms (Faugere, Gianni, Lazard and Mora, "Efficient computation of
// zero-dimensional Groebner bases by change of ordering", J. Symb. Comp. 16
// (1993)).  Lex bases computed directly climb to high degrees; this way only
// the degree-order run does.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "poly/modular_int.h"
#include "poly/poly.h"

namespace tovalix {

// The reduced lex basis (greatest leading monomial first) of the ideal whose
// reduced basis in its own order (deglex or degrevlex) is `basis`; nothing
// when the ideal is not zero-dimensional (some variable has no pure power
// among the leading monomials).  Runs to completion under the thread's
// deadline (Error 304); its table of normal forms is weighed as it grows
// (Error 300).
std::optional<std::vector<Poly<ModularIntRT>>> fglm_to_lex(const std::vector<Poly<ModularIntRT>>& basis);

// The number of monomials in n variables that none of `leads` divides: the
// dimension of the quotient ring when `leads` are the leading monomials of a
// Groebner basis.  Nothing when it is infinite (some variable has no pure
// power among them) or when it passes `cap`.
std::optional<std::size_t> standard_monomial_count(const std::vector<Monomial>& leads, std::size_t n,
                                                   std::size_t cap);

// The largest quotient dimension the change of order takes on: beyond some
// 10^5 standard monomials a direct lex run is no worse.
inline constexpr std::size_t kMaxFglmQuotientDimension = 100000;

// FGLM's least time per step, a step being one row of its table looked at for
// one candidate monomial: every candidate (n for each of the D standard
// monomials, n variables) is reduced against every row before it, so a
// conversion takes n * D^2 steps at least, and a dense one up to D times more
// in the row operations.  Measured over GF(32003) on x^a*y - 1, y^a*x - 1
// (normal forms of one term, so the steps alone): 10 ns at D = 4899 and 9999,
// 46 ns at D = 17999 once the 3 GB table outgrows the caches.
inline constexpr double kFglmNanosecondsPerStep = 10;

// FGLM's time per step once its rows fill in, a step being one entry of a row
// subtracted from a candidate's: where normal forms have many terms every
// candidate meets most rows before it, so a conversion takes some n * D^3
// steps.  Measured over GF(32003) on x^a + y^3 - z, y^a + z^2 - x,
// z^a + x^2 - y: 0.21 to 0.30 s at D = 512 and 31 to 42 s at D = 2744, 0.5
// to 0.7 ns a step; the lower figure, so that FGLM is never thought dearer
// than it is.
inline constexpr double kFglmDenseNanosecondsPerStep = 0.5;

// FGLM's estimated time on a quotient of dimension D in n variables: its
// least (kFglmNanosecondsPerStep) when the degree-order basis is made of
// binomials, whose normal forms are single terms; else that of rows filled
// in (kFglmDenseNanosecondsPerStep), when it is more.
double fglm_estimated_nanoseconds(std::size_t dimension, std::size_t n, bool binomial_basis);

// From this estimated time of the conversions on, the direct lex run is tried
// first, for half of that time: below it the change of order is taken at
// once, as the direct run is seldom cheaper there than the table.
inline constexpr double kFglmDirectFirstNanoseconds = 1e8;

// How a lex basis of a zero-dimensional ideal is reached from its basis in a
// degree order.
struct FglmChoice {
    std::size_t dimension = 0;    // of the quotient; 0 for the unit ideal
    bool fits = false;            // FGLM's tables fit the memory budget beside what the process holds
    int64_t direct_first_ns = 0;  // > 0: try the direct lex run first, for at most this long
};

// The choice for the ideal whose basis in a degree order has the leading
// monomials `leads` (n variables), when the change of order takes it on at
// all: `conversions` is how many conversions the caller expects to pay for
// (the images over Q that it lifts), `tables_at_once` how many of them run
// at a time.  The direct run is tried first for half of the conversions'
// least time (kFglmNanosecondsPerStep), so that taking the change of order
// after a failed trial costs at most half again as much.  Nothing when the
// ideal is not zero-dimensional or its quotient passes
// kMaxFglmQuotientDimension: the caller takes the direct lex run.
std::optional<FglmChoice> fglm_choice(const std::vector<Monomial>& leads, std::size_t n, std::size_t conversions = 1,
                                      std::size_t tables_at_once = 1);

// The bytes of FGLM's table of normal forms for a quotient of dimension D:
// row k holds its normal form's coordinates and its k + 1 coordinates as a
// combination of the staircase, so about D^2 words, and some more for the
// normal forms kept as polynomials.
std::size_t fglm_table_bytes(std::size_t dimension);

}  // namespace tovalix
