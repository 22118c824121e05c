// Taking a term of a first-order equation apart by powers of y: the coefficient of a factor, and three splits.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"

namespace tovalix {

// A term t = coefficient * y^exponent with a coefficient free of y, when ok.
struct YPowerSplit {
    bool ok = true;
    std::int64_t exponent = 0;
    Expr coefficient;
};

// The count of y factors (y counts 1, y^2 counts 2) of a term, whether some
// other factor holds y, and the product of the factors free of y.
struct YSquareSplit {
    int count = 0;
    bool other_y = false;
    Expr coefficient;
};

// The cofactor of `target` in term: 1 when term is target, the product of
// the other factors when target is a direct factor of the product term, the
// integer 0 otherwise (target^2 and sin(target) give 0).
Expr factor_coefficient(Context& ctx, const Expr& target, const Expr& term);

// The term itself when c is 1, else the product of the number c and term.
Expr scale_term(Context& ctx, const Rational& c, const Expr& term);

// The factors of a product (the term itself otherwise) sorted into powers of
// y and a coefficient:
// - split_y_power adds the exponents (y * y^2 gives 3; no y gives 0);
// - split_single_y_power accepts exactly one factor y or y^k (k >= 0
//   integer) and reports exponent -1 for none or for two of them;
// - split_y_square counts y and y^2 and flags any other factor holding y.
// A factor holding y in any other way (sin(y), y^(1/2), y^-1, (1 + y)^2)
// clears ok. y is the symbol "y".
YPowerSplit split_y_power(Context& ctx, const Expr& term);
YPowerSplit split_single_y_power(Context& ctx, const Expr& term);
YSquareSplit split_y_square(Context& ctx, const Expr& term);

// The coefficients f_0..f_max_degree of F as a polynomial in y of degree at
// most max_degree, each term split by split_y_power and the coefficients of
// one power summed; nothing when a term does not split or has a higher
// power.
std::optional<std::vector<Expr>> y_polynomial_coefficients(Context& ctx, const Expr& F, int max_degree);

}  // namespace tovalix
