// The common-denominator pass: a sum of fractions over one denominator when that prints shorter.
#include "simplify/common_denominator.h"

#include <vector>

#include "base/deadline.h"
#include "expr/builders.h"
#include "expr/text/infix_printer.h"
#include "simplify/collect.h"
#include "simplify/expand.h"

namespace tovalix {

namespace {

// One term of the sum seen as numerator over denominator.
struct Fraction {
    Expr numerator;
    Expr denominator;
};

}  // namespace

// Only sums are rewritten. A reciprocal term becomes 1 over its base. A product with exactly one
// reciprocal factor becomes the product of its other factors over that base. Products with two or
// more reciprocals, and all remaining terms, stay as they are.
Expr simplify_pass_common_denominator(Context& ctx, const Expr& e) {
    if (!e.is_add()) return e;
    std::vector<Fraction> fractions;
    std::vector<Expr> others;
    for (const Expr& t : e.operands()) {
        if (is_reciprocal(t)) {
            fractions.push_back({make_small_integer(ctx, 1), t.operand(0)});
            continue;
        }
        if (t.is_mul()) {
            Expr n = make_small_integer(ctx, 1);
            std::optional<Expr> d;
            bool two = false;
            for (const Expr& f : t.operands()) {
                if (is_reciprocal(f)) {
                    if (d) {
                        two = true;
                        break;
                    }
                    d = f.operand(0);
                } else {
                    n = make_mul(ctx, {n, f});
                }
            }
            if (!two && d) {
                fractions.push_back({n, *d});
                continue;
            }
        }
        others.push_back(t);
    }
    // With fewer than two fractions there is nothing to combine.
    if (fractions.size() < 2) return e;
    std::vector<Expr> dens;
    // Distinct denominators are kept by Expr equality, in order of first appearance.
    for (const Fraction& f : fractions) {
        check_wall_clock_limit(dens.size());
        bool seen = false;
        for (const Expr& d : dens) {
            if (d == f.denominator) {
                seen = true;
                break;
            }
        }
        if (!seen) dens.push_back(f.denominator);
    }
    // D is the product of the distinct denominators; for 1/x + 1/y + 2/x, dens is [x, y] and D is
    // x*y.
    Expr D = make_small_integer(ctx, 1);
    for (const Expr& d : dens) {
        check_wall_clock_limit(dens.size());
        D = make_mul(ctx, {D, make_pow(ctx, d, make_small_integer(ctx, 1))});
    }
    D = collect_like_terms(ctx, D);
    // The numerator terms are gathered and summed once (summing one at a time
    // re-sorts the growing sum for every fraction); collection follows anyway.
    std::vector<Expr> numerator_terms{make_small_integer(ctx, 0)};
    // Each numerator is multiplied by every distinct denominator except its own and expanded with
    // a term limit of 10000. In the example this gives y, x and 2*y, so N collects to x + 3*y.
    for (const Fraction& f : fractions) {
        Expr m = make_small_integer(ctx, 1);
        check_wall_clock_limit(dens.size() * dens.size());
        for (const Expr& d : dens) {
            if (!(d == f.denominator)) m = make_mul(ctx, {m, make_pow(ctx, d, make_small_integer(ctx, 1))});
        }
        numerator_terms.push_back(expand(ctx, make_mul(ctx, {f.numerator, m}), 10000));
    }
    Expr N = collect_like_terms(ctx, make_add(ctx, std::move(numerator_terms)));
    Expr F = make_mul(ctx, {N, make_pow(ctx, D, make_small_integer(ctx, -1))});
    std::vector<Expr> sum{F};
    sum.insert(sum.end(), others.begin(), others.end());
    Expr K = collect_like_terms(ctx, make_add(ctx, std::move(sum)));
    // The new form is kept when it prints shorter, or when N is not a sum and it prints at most 8
    // characters longer; otherwise the input is returned.
    const std::size_t le = expr_to_string(e).size();
    const std::size_t lk = expr_to_string(K).size();
    if (lk < le) return K;
    if (!N.is_add() && lk <= le + 8) return K;
    return e;
}

}  // namespace tovalix
