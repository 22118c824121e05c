// The antiderivative check: whether d/dx F equals f, symbolically or at random real points in MPFR;
// and the comparison of two expressions at those points that it rests on.
#pragma once

#include <cstddef>
#include <string>

#include "expr/context.h"
#include "expr/expr.h"
#include "integrate/integration_result.h"

namespace tovalix {

enum class PointCheckVerdict {
    confirmed,  // the two sides are equal (d/dx F - f is 0)
    refuted,    // they differ at a real point
    undecided,  // no decision: too few points where both sides are real, or
                // F has no derivative (a function without a rule, Int(...))
};
using AntiderivativeVerdict = PointCheckVerdict;

// The two MPFR precisions of the comparison: agreement at `first` bits, then
// confirmation at `second`, where a true difference keeps its size while
// rounding noise shrinks.
struct PointCheckPrecision {
    std::size_t first = 96;
    std::size_t second = 224;
};

// Whether lhs equals rhs as functions of var and of every other free symbol:
// the difference expanded and collected to the number 0, else the points
// described at check_antiderivative below, drawn in the same way (every
// other symbol, a free constant included, positive and random), with the
// domain search looking where `domain` is real. Never throws an Error of
// its own or of the evaluations.
PointCheckVerdict check_identity_at_points(Context& ctx, const Expr& lhs, const Expr& rhs, const Expr& domain,
                                           const std::string& var, PointCheckPrecision precision = {});

// Compares d/dx F with f. First symbolically: the difference, expanded and
// collected, is the number 0. Otherwise numerically: at random real points
// (the variable in about [-4, 4], every other symbol in (0, 3], all exact
// rationals drawn from a fixed seed, so a run repeats) both sides are
// evaluated with MPFR to 96 confirmed bits and must agree to within a few
// units in the last place of the larger; each agreement is confirmed at 224
// bits, where a true difference would stay while rounding noise shrinks by
// 2^-128. Four agreeing points confirm; one disagreeing point refutes; points
// where either side is not real, infinite or not evaluable are skipped.
// After 40 draws without four agreeing points the points go where f is real:
// with the other symbols held at one value, f is evaluated at 0, at
// ±(m/4)·2^k (m = 4..7, k = -14..12) and at the zeros (and their middle) of
// the radicands and logarithm arguments that are polynomials of degree at
// most 2 in the variable, and up to 48 further draws fall between the
// neighbours of the points where it is real, nearest the octave of 1 first;
// so an integrand real only on (6, ∞), (0, 1/2) or (1000, 1001) is checked
// as strictly as one real everywhere. Without four agreeing points after
// that the verdict is undecided (an integrand nowhere real, or real only on
// an interval that no point of the search reaches).
// Never throws an Error of its own or of the evaluations.
AntiderivativeVerdict check_antiderivative(Context& ctx, const Expr& F, const Expr& f, const std::string& var);

// True only when check_antiderivative confirms F.
bool is_antiderivative(Context& ctx, const Expr& F, const Expr& f, const std::string& var);

// The gate in front of every ok: a result with ok set whose value is not
// confirmed as an antiderivative of the integrand becomes the failure
// {ok = false, value = integrand, method = "antiderivative check failed (" +
// the result's method + ")", non_elementary = false}; so does a verdict whose
// value is a closed form other than the integrand (c·Ei(a·x)) that is not
// confirmed. Any other result is returned unchanged.
IntegrationResult verify_integration_result(Context& ctx, IntegrationResult result, const Expr& integrand,
                                            const std::string& var);

}  // namespace tovalix
