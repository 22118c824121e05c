// Recurrences for sums F(n) = Σ_k t(n, k): Gosper's algorithm, sampled telescoping, and the check of a closed form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// a_0·F(n) + … + a_J·F(n+J) = 0 with J = order, or for order 0 the statement
// that t is Gosper-summable in k: certificate is then Gosper's polynomial
// x(k) (GosperResult), and Σ_{k<n} t(k) = z(n) - z(0) with
// z(k) = b(k-1)·x(k)/c(k)·t(k). For order 1 and 2, certificate is the
// polynomial y(k) of the telescoping part y(k)·t(k). message says how the
// record was found or why not (Gosper's outcome text, or the factor that
// keeps t from being a hypergeometric term). A fresh record has no
// coefficients, an empty certificate, order 0 and success false.
struct SummationRecurrence {
    std::vector<Expr> coefficients;
    Expr certificate;
    std::uint32_t order = 0;
    bool success = false;
    std::string message;
};

// Tried in order, each success checked exactly before it is returned:
//   0. the term ratio ρ(k) = t(k+1)/t(k) (hypergeometric_term_ratio), which
//      must be a rational function of k over Q; a summand holding n (n != k)
//      is refused here, as its recurrence would need coefficients in Q(n);
//   1. Gosper's algorithm on ρ: order 0, coefficients [1];
//   2. for J = 1, 2: a_0·r_0(k) + … + a_J·r_J(k) + y(k) - ρ(k)·y(k+1) = 0,
//      r_i = t(n+i, k)/t(n, k), deg y <= 2, solved exactly from the values at
//      the integer points -15..14 (J = 1, at most 15 rows) or -18..17 (J = 2,
//      at most 18 rows) where neither ρ nor an r_i has a pole; the nullspace
//      vector found is kept only when the equation then holds as an identity
//      of rational functions.
// Failure is the fresh record with message set. Errors: 100 for an empty
// name; 201 "zero rational-function denominator" for the summand 0; 300 from
// expansion and from kGosperMaxShift; those of the polynomial and matrix
// layers.
SummationRecurrence gosper_sum(Context& ctx, const Expr& t, const std::string& n, const std::string& k);

// gosper_sum of t with k replaced by k + s.
SummationRecurrence gosper_sum_shifted(Context& ctx, const Expr& t, const std::string& n, const std::string& k,
                                       std::uint32_t s);

// For a summand free of k (F(n) = t(n) times the number of terms):
// F(n) - t(n)/t(n+1)·F(n+1) = 0, coefficients [1, -t(n)/t(n+1)] with the
// second simplified, order 1, certificate 0. success false when t depends on
// k or is no rational function of n (the coefficient 1 then stays in the
// record). Error 201 when t(n+1) is the zero function.
SummationRecurrence constant_summand_recurrence(Context& ctx, const Expr& t, const std::string& n,
                                                const std::string& k);

// Whether q(n) is a closed form of the sum of t, by the recurrence of
// gosper_sum (else constant_summand_recurrence):
//   order 0 (t Gosper-summable): q(n+1) - q(n) = t(n), that is
//           q(n) = Σ_{k<n} t(k) up to an additive constant;
//   order J >= 1: a_0·q(n) + … + a_J·q(n+J) = 0.
// Both are decided by showing the difference identically zero: expanded and
// simplified to the number 0, or, with factorials and powers of numbers
// written as rational multiples of unshifted ones (factorial(n+1) =
// (n+1)·factorial(n), 2^(n+1) = 2·2^n) and the remaining calls and symbolic
// powers taken as independent variables, a sum of fractions whose numerator
// over the common denominator is 0. Anything else, and no recurrence at all,
// gives false. Errors: 300 from the expansion past 10000 terms; those of
// gosper_sum.
bool verify_sum_closed_form(Context& ctx, const Expr& t, const Expr& q, const std::string& n, const std::string& k);

}  // namespace tovalix
