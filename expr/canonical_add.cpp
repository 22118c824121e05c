// Canonical sums: flattening, exact folding of numbers, canonical order and cancelling of neighbouring t and -t.
#include "expr/canonical_add.h"

#include <algorithm>

#include "base/error.h"
#include "expr/builders.h"

namespace tovalix {

namespace {

bool is_minus_one(const Expr& e) {
    if (!e.is_integer()) return false;
    const mpz_class& v = e.get()->payload.integer();
    return mpz_cmp_si(v.get_mpz_t(), -1) == 0;
}

// True when p is a two-factor product of -1 and q (in either position).
bool is_negation_of(const Expr& p, const Expr& q) {
    if (!p.is_mul()) return false;
    const SmallOperands& ops = p.get()->operands;
    if (ops.size() != 2) return false;
    if (is_minus_one(ops[0]) && ops[1] == q) return true;
    if (is_minus_one(ops[1]) && ops[0] == q) return true;
    return false;
}

}  // namespace

// Brings terms into canonical order: sorted by sort key and, among equal
// keys, by expr_less, so that one set of terms has one order whatever the
// order in which the terms were given. Already ordered input is not sorted.
void canonical_order(std::vector<Expr>& terms) {
    bool need_sort = false;
    for (std::size_t i = 1; i < terms.size() && !need_sort; ++i) {
        const ExprNode* prev = terms[i - 1].get();
        const ExprNode* cur = terms[i].get();
        if (cur->sort_key < prev->sort_key)
            need_sort = true;
        else if (cur->sort_key == prev->sort_key)
            need_sort = prev == cur || terms[i] == terms[i - 1] || expr_less(terms[i], terms[i - 1]);
    }
    if (need_sort) std::sort(terms.begin(), terms.end(), expr_sort_less);
}

Expr make_add_canonical(Context& ctx, std::vector<Expr>&& operands, SourceSpan span) {
    std::vector<Expr> terms;
    terms.reserve(2 * operands.size());
    Rational sum;
    for (Expr& op : operands) {
        if (!op) throw Error(ErrorCode::kInvalidArgument, "invalid argument in add", span);
        const ExprNode* n = op.get();
        if (n->kind == ExprKind::Add) {
            for (const Expr& t : n->operands) {
                if (t.is_number())
                    sum += expr_numeric_value(t);
                else
                    terms.push_back(t);
            }
        } else if (n->flags & kNodeFlagNumber) {
            sum += expr_numeric_value(op);
        } else {
            terms.push_back(std::move(op));
        }
    }
    if (!sum.is_zero()) terms.push_back(make_number_node(ctx, sum));
    if (terms.empty()) return make_small_integer(ctx, 0, span);
    if (terms.size() == 1) return std::move(terms[0]);

    canonical_order(terms);

    std::vector<Expr> kept;
    kept.reserve(terms.size());
    for (std::size_t r = 0; r < terms.size();) {
        if (r + 1 < terms.size() &&
            (is_negation_of(terms[r + 1], terms[r]) || is_negation_of(terms[r], terms[r + 1]))) {
            r += 2;
            continue;
        }
        kept.push_back(std::move(terms[r]));
        ++r;
    }
    if (kept.empty()) return make_small_integer(ctx, 0, span);
    if (kept.size() == 1) return std::move(kept[0]);

    ExprNode cand;
    cand.kind = ExprKind::Add;
    cand.operands = SmallOperands(std::move(kept));
    cand.set_span(span);
    return ctx.intern(std::move(cand));
}

}  // namespace tovalix
