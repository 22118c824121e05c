// Rewriting and filtering of expressions under the facts of an Assumptions store.
#include "simplify/assumption_rewrite.h"

#include "expr/builders.h"
#include "expr/function_names.h"
#include "simplify/canonical_simplify.h"
#include "expr/depth_guard.h"
#include "simplify/sign_evaluation.h"

namespace tovalix {

namespace {

// Only an answer of 2 ("known true") counts. A kind that is known false (0) or undecided (1) makes
// every rule below leave the expression as it is.
bool known(const Assumptions& facts, const std::string& name, AssumptionKind k) { return facts.query(name, k) == 2; }

// Result of a sign rule for a symbol s: s, -s, or nothing.
std::optional<Expr> by_sign(Context& ctx, const Expr& s, const Assumptions& facts) {
    // Both sqrt(s^2) and abs(s) equal s when s >= 0 and equal -s when s < 0, so one rule serves
    // both callers. Because assume records implications, a symbol assumed positive also answers
    // true for nonnegative.
    const std::string& name = s.name();
    if (known(facts, name, AssumptionKind::positive) || known(facts, name, AssumptionKind::nonnegative)) return s;
    if (known(facts, name, AssumptionKind::negative)) return make_mul(ctx, {make_small_integer(ctx, -1), s});
    return std::nullopt;
}

// Operands are rewritten first, so each rule sees already rewritten children. The guard throws
// when the recursion grows deeper than max_depth.
Expr rewrite(Context& ctx, const Expr& e, const Assumptions& facts) {
    WalkDepthGuard guard(ctx.limits().max_depth);
    std::vector<Expr> r;
    r.reserve(e.operand_count());
    for (const Expr& op : e.operands()) r.push_back(rewrite(ctx, op, facts));
    switch (e.kind()) {
        case ExprKind::Mul:
            // This matches only a product of exactly two factors in the order s, s^-1, where the
            // power's base equals that same symbol. A product with a third factor, or with the
            // power first, is rebuilt unchanged.
            if (r.size() == 2 && r[0].is_symbol() && r[1].is_pow() && is_number_equal(r[1].operand(1), -1) &&
                r[1].operand(0) == r[0] && known(facts, r[0].name(), AssumptionKind::nonzero)) {
                return make_small_integer(ctx, 1);
            }
            break;
        case ExprKind::Function: {
            const std::string& name = e.name();
            // The exponent must equal the rational 2 exactly. For x known negative, sqrt(x^2)
            // becomes -1*x. No further simplification is applied.
            if (name == fn::sqrt && r.size() == 1 && r[0].is_pow() && r[0].operand(0).is_symbol() &&
                r[0].operand(1).is_number() && expr_numeric_value(r[0].operand(1)) == Rational(2)) {
                if (auto v = by_sign(ctx, r[0].operand(0), facts)) return *v;
            } else if (name == fn::abs && r.size() == 1 && r[0].is_symbol()) {
                if (auto v = by_sign(ctx, r[0], facts)) return *v;
            }
            break;
        }
        default:
            break;
    }
    return rebuild_with_operands(ctx, e, std::move(r));
}

// Whether candidate c passes the test of one kind.
bool passes(Context& ctx, const Expr& c, AssumptionKind kind) {
    // The candidate is canonicalised first, so a candidate that reduces to a number is tested
    // exactly on its rational value. For example, -1/2 fails nonnegative and fails integer.
    Expr s = canonical_simplify(ctx, c);
    if (s.is_number()) {
        Rational v = expr_numeric_value(s);
        switch (kind) {
            case AssumptionKind::positive: return v.is_positive();
            case AssumptionKind::nonnegative: return !v.is_negative();
            case AssumptionKind::negative: return v.is_negative();
            case AssumptionKind::nonzero: return !v.is_zero();
            case AssumptionKind::integer: return v.is_integer();
            case AssumptionKind::rational:
            case AssumptionKind::real: return true;
        }
        return true;
    }
    ConstantSign cs;
    // Any exception from the numeric evaluation keeps the candidate rather than dropping it.
    try {
        cs = constant_sign(s, ctx.limits().max_depth);
    } catch (const std::exception&) {
        return true;  // not decidable: the candidate stays
    }
    if (cs.status == ConstantValueStatus::not_evaluable) return true;
    if (cs.status == ConstantValueStatus::not_real) return kind != AssumptionKind::real;
    switch (kind) {
        // At this point s is not a number after canonical simplification, so it is treated as
        // failing integer and rational. It passes real once it has evaluated to a real value.
        case AssumptionKind::integer:
        case AssumptionKind::rational: return false;
        case AssumptionKind::real: return true;
        default: break;
    }
    if (!cs.sign) return true;  // sign undecided at every precision tried: keep
    const int sg = *cs.sign;
    switch (kind) {
        case AssumptionKind::positive: return sg > 0;
        case AssumptionKind::nonnegative: return sg >= 0;
        case AssumptionKind::negative: return sg < 0;
        case AssumptionKind::nonzero: return sg != 0;
        default: return true;
    }
}

}  // namespace

Expr simplify_with_assumptions(Context& ctx, const Expr& e, const Assumptions& facts) {
    return rewrite(ctx, e, facts);
}

std::vector<Expr> filter_by_assumptions(Context& ctx, const std::vector<Expr>& candidates, const std::string& name,
                                        const Assumptions& facts) {
    // An empty store returns the candidates unchanged, without running any test.
    if (candidates.empty()) return {};
    if (facts.empty()) return candidates;
    // facts_for returns a copy of the set, so no lock of the store is held while passes runs.
    const std::set<AssumptionKind> kinds = facts.facts_for(name);
    std::vector<Expr> out;
    for (const Expr& c : candidates) {
        bool ok = true;
        // Every recorded kind must pass, and the first failure stops the checks for that
        // candidate. The set includes the implied kinds, so a symbol assumed positive also tests
        // each candidate for nonnegative, nonzero and real.
        for (AssumptionKind k : kinds) {
            if (!passes(ctx, c, k)) {
                ok = false;
                break;
            }
        }
        if (ok) out.push_back(c);
    }
    return out;
}

}  // namespace tovalix
