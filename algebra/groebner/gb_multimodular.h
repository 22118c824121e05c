// Groebner bases over Q by images over prime fields: the reduced bases of the
// generators modulo a fixed sequence of word primes, grouped by their leading
// monomials, lifted by the Chinese remainder theorem and rational
// reconstruction, and accepted only after a check over Q (Arnold, "Modular
// algorithms for computing Groebner bases", J. Symb. Comp. 35 (2003); Idrees,
// Pfister and Steidel, "Parallelization of modular algorithms", J. Symb. Comp.
// 46 (2011)).
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "algebra/groebner/groebner_result.h"
#include "poly/poly.h"

namespace tovalix {

// From this many variables on, degree-order bases over Q come faster from the
// prime-field images than from the engines over Q.  Measured in
// algebra_gb_multimodular_bench (wall clock on a loaded machine, one run each;
// the modular engine through the dispatcher, as the first benchmark of a
// process also pays for its warm-up):
//   katsura-5 (6 variables)  F5 13 ms,   F4 72 ms
//   cyclic-6  (6)            modular 113 ms,  F5 91 ms
//   katsura-6 (7)            modular 108 ms,  F5 106-117 ms,  F4 293 ms
//   cyclic-7  (7)            modular 15 s,    F5 74 s (an earlier run)
//   katsura-7 (8)            modular 0.85 s,  F5 0.91 s,  F4 1.9 s
//   katsura-8 (9)            modular 11.5 s (8.2 s of it the check over Q);
//                            7.3-8.9 s at load 26-28 once the check shares
//                            its pairs and the images come two at a time
// Seven variables are where the two meet; cyclic-7 decides for the images.
constexpr std::size_t kModularDegreeOrderVariables = 7;

// What one modular run did, for benchmarks and reports.
struct ModularStatistics {
    std::size_t images = 0;          // prime-field bases computed
    std::size_t primes_used = 0;     // images in the group that was lifted
    std::size_t unlucky = 0;         // images whose leading monomials disagreed with that group
    std::size_t skipped = 0;         // primes dividing a denominator, or with an incomplete image
    std::size_t verifications = 0;   // lifts checked over Q
    double seconds_images = 0;       // computing the images
    double seconds_lifting = 0;      // Chinese remaindering and reconstruction
    double seconds_verification = 0; // the checks over Q
    double seconds_degree_order = 0; // the degree-order basis over Q (lex by change of order)
};

// The reduced Groebner basis over Q in `order_kind` (a global order; a
// negative value keeps the generators' own order), in the form every engine
// returns (monic, greatest leading monomial under lex first).  The images are
// computed over the primes word_prime(0), word_prime(1), ... (a prime
// dividing a denominator of a generator is passed over), a few at a time on
// the worker pool and taken in prime order, and grouped by their leading
// monomials; only a group holding more than half of all images is
// lifted, the others count as unlucky.  A lift is taken up once it reproduces
// the next image of its group, and accepted only when every S-pair left by the
// Buchberger criteria and every generator reduce to zero over Q (uncapped),
// which makes it a Groebner basis of an ideal J containing the generators'
// ideal I, and when J = I is proven: for generators homogeneous by
// themselves by the Hilbert function (the last image, checked to be the
// basis modulo its prime, has the lift's leading monomials); otherwise in
// degrevlex by the homogenised generators' image modulo the last prime,
// which must have the lift's leading monomials; failing that, by every lift element reducing to
// zero by the dehomogenised degrevlex basis of the homogenised generators
// (computed by this engine, homogeneous).  `complete` is set and
// `message` reads "modular Groebner basis — N primes used" (with " (k unlucky
// primes discarded)" when there were any).  When no lift passes within the
// prime limit, the result of Buchberger's algorithm over Q.  An empty or
// all-zero list gives [0 over "x"].  Errors: 102 for different variable lists,
// 304 at the deadline.
GroebnerResultTmpl<Rational> groebner_basis_modular(std::vector<Poly<Rational>> generators, int order_kind,
                                                    ModularStatistics* statistics = nullptr);

// The reduced lex basis over Q of a zero-dimensional ideal by change of
// order: the degrevlex basis over Q (by the multi-modular engine from
// kModularDegreeOrderVariables variables on, else by F5, then F4 when F5 is
// incomplete), carried into GF(p) for word primes
// p in turn and converted there by FGLM; the lex images are grouped, lifted
// and reconstructed as in groebner_basis_modular.  A lift is accepted only
// when it is a Groebner basis over Q (every critical pair reduces to zero),
// every generator reduces to zero by it, and its standard monomials are as
// many as those of the degrevlex basis: then it generates an ideal J that
// contains the generators' ideal I and has the same finite codimension, so
// J = I.  The result is in the form every engine returns, with `message`
// "lex by FGLM over GF(p) — N primes used".  Not applicable, with `complete`
// false and a message saying why: the degrevlex run is incomplete, or the
// ideal is not zero-dimensional, or no lift passes within the prime limit;
// the caller turns to a direct lex engine.  An empty or all-zero list gives [0
// over "x"].  Errors: 102 for different variable lists, 304 at the deadline.
//
// The road is weighed by fglm_choice (two conversions at least, as many at
// a time as the images are computed): a quotient whose tables would pass the
// memory budget, or outgrow it on the way, is not applicable either.  For a
// large quotient, `direct` (the caller's direct lex road, when it gives one)
// is tried first on the monic generators for half the conversions' least
// time, and its complete result is the answer.
using LexDirectRoad = std::function<GroebnerResultTmpl<Rational>(const std::vector<Poly<Rational>>&)>;
GroebnerResultTmpl<Rational> groebner_basis_lex_fglm(std::vector<Poly<Rational>> generators,
                                                     ModularStatistics* statistics = nullptr,
                                                     const LexDirectRoad& direct = {});

// The rational r/s with |r|, 0 < s at most sqrt(M/2) and r = s * x mod M, when
// there is one (Wang's reconstruction by the extended Euclidean algorithm).
bool rational_reconstruction(const mpz_class& x, const mpz_class& M, mpq_class& out);

}  // namespace tovalix
