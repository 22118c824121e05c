// The linear substitution u = c·x + d that lets every rule written for a bare variable take a shifted
// or scaled argument.
#pragma once

#include <optional>
#include <string>

#include "expr/context.h"
#include "expr/expr.h"
#include "integrate/integration_result.h"

namespace tovalix {

// When x enters the arguments of the integrand's calls, and the bases of its
// powers with exponents free of x, only through one linear form t = c·x + d
// other than x itself (c and d free of x, c not the number 0; sin(2·x + 1),
// x·sin(x + 1), tan(a·x)^3), the integral is (1/c)·G(t) with G the integral
// of the integrand in u, every t made u and every other x made (u − d)/c.
// G comes from the rule table in the working variable (a fresh name), the
// integrand whole, else with the factors free of u set aside, else term by
// term, expanded once when it is a product of sums. A symbolic c gives an
// answer valid where c ≠ 0, as exp(c·x)/c is. When a part of G is the
// closed form in special functions of a non-elementary verdict (Erf for
// exp(-u^2)), the result is such a verdict {ok = false, that closed form,
// non_elementary = true}. Nothing when the integrand has no such form, two
// different ones, or the table cannot take G; the method text is
// "∫f(a·x+b) dx = (1/a)·F(a·x+b)". The value is not checked here.
std::optional<IntegrationResult> integrate_by_linear_argument(Context& ctx, const Expr& integrand,
                                                              const std::string& var);

}  // namespace tovalix
