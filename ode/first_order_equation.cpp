// A first-order equation as the non-linear solvers read it: K*y' + L = R, y' = F, and the zero test they share.
#include "ode/first_order_equation.h"

#include <unordered_map>

#include "base/error.h"
#include "base/random.h"
#include "expr/builders.h"
#include "ode/answer_form.h"
#include "simplify/closed_form_roots.h"
#include "simplify/pipeline.h"
#include "simplify/substitute.h"

namespace tovalix {

namespace {

// Points that vanish as rational functions of degree below about a thousand
// at four independent random points are zero with overwhelming probability;
// the draws keep going past points where e is undefined.
constexpr int kZeroPoints = 4;
constexpr int kZeroDraws = 24;

Rational random_off_grid(RandomSource& random) {
    const long num = static_cast<long>(random.uniform(1, 1999)) - 1000;
    const long den = static_cast<long>(random.uniform(1, 97));
    return Rational(num == 0 ? 1001 : num, den);
}

}  // namespace

bool vanishes_identically(Context& ctx, const Expr& e, const std::string& x) {
    try {
        if (is_identically_zero(ctx, e)) return true;
    } catch (const Error& err) {
        if (err.named_code() != ErrorCode::kResourceLimit) throw;
    }
    const SimplifyOptions options = ode_simplify_options(true);
    RandomSource random;
    int zero = 0;
    for (int draw = 0; draw < kZeroDraws && zero < kZeroPoints; ++draw) {
        std::unordered_map<std::string, Expr> at{{x, make_number_node(ctx, random_off_grid(random))},
                                                 {"y", make_number_node(ctx, random_off_grid(random))}};
        Expr v;
        try {
            v = simplify_pipeline(ctx, substitute_symbols(ctx, e, at), options);
        } catch (const Error& err) {
            if (err.named_code() == ErrorCode::kDivisionByZero || err.named_code() == ErrorCode::kDomainError) continue;
            if (err.named_code() == ErrorCode::kResourceLimit) return false;
            throw;
        }
        if (!v.is_number() || !expr_numeric_value(v).is_zero()) return false;
        ++zero;
    }
    return zero == kZeroPoints;
}

ODEResult first_order_answer(const Expr& answer, std::string description, bool implicit) {
    ODEResult r;
    r.solved = true;
    r.solutions = {answer};
    r.description = std::move(description);
    r.implicit = implicit;
    return r;
}

ODEResult first_order_answers(std::vector<Expr> answers, std::string description) {
    ODEResult r;
    r.solved = true;
    r.solutions = std::move(answers);
    r.description = std::move(description);
    return r;
}

}  // namespace tovalix
