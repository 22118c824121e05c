// Exponential polynomials: sums of c·t^n·e^(a·t)·cos(b·t) and c·t^n·e^(a·t)·sin(b·t), the functions
// whose Laplace images the forward transforms write in closed form.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// One term c·t^n·e^(a·t)·cos(b·t) (or ·sin(b·t) when `sine` is set). The
// coefficient, the rate a and the frequency b are constants: free of every
// symbol but the named constants (pi, e). A zero rate or frequency is the
// number 0; a cosine term of frequency 0 is the plain c·t^n·e^(a·t).
struct ExponentialPolynomialTerm {
    Expr coefficient;
    unsigned long power = 0;
    Expr rate;
    Expr frequency;
    bool sine = false;
};

// Whether e is a constant of the transforms: a number or an expression whose
// only symbols are named constants (sqrt(2), pi, exp(1)). A symbol other than
// those is no constant: its sign and value are unknown.
bool is_transform_constant(const Expr& e);

// u = a·var + c with constants a and c (Expr; the number 0 when absent), or
// nothing when u is no such affine expression. The constants are those of
// is_transform_constant, or with `any_free_constants` every expression free
// of var (symbols included).
struct AffineForm {
    Expr slope;
    Expr offset;
};
std::optional<AffineForm> affine_in_variable(Context& ctx, const Expr& u, const std::string& var,
                                             bool any_free_constants = false);

// f as a sum of exponential-polynomial terms in var, like terms merged and
// zero terms left out (an empty list is the function 0), or nothing when f
// is not one. Read are constants, var, var^n (n a positive integer), exp,
// sin, cos, sinh and cosh of an affine argument, sums, products (sines and
// cosines multiplied by the product-to-sum rules) and positive integer powers
// of those. Expansions beyond kMaxExponentialPolynomialTerms terms give
// nothing.
std::optional<std::vector<ExponentialPolynomialTerm>> exponential_polynomial_terms(Context& ctx, const Expr& f,
                                                                                 const std::string& var);

// A product or power may multiply out to many terms; past this the input is
// left to the held call rather than expanded.
inline constexpr std::size_t kMaxExponentialPolynomialTerms = 4096;

// Largest integer power of a sum or of a trigonometric factor that is
// multiplied out (sin(t)^k has k/2 + 1 terms, a sum of m terms about m^k).
inline constexpr unsigned long kMaxExpandedPower = 64;

}  // namespace tovalix
