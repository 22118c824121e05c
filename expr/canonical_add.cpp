// Canonical sums: flattening, exact folding of numbers, canonical order and cancelling of neighbouring t and -t.
#include "expr/canonical_add.h"

#include <algorithm>

#include "base/error.h"
#include "base/radix_sort.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"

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

namespace {

// expr_sort_less is a total order on distinct nodes (equal nodes are one
// node), so every correct sort gives the same sequence; these two differ
// only in how fast they get there.

// expr_sort_less over non-empty handles, the sort keys compared in line.
inline bool sorts_before(const Expr& a, const Expr& b) {
    const std::uint32_t x = a.get()->sort_key;
    const std::uint32_t y = b.get()->sort_key;
    if (x != y) return x < y;
    return expr_less(a, b);
}

void insertion_order(Expr* terms, std::size_t n) {
    for (std::size_t i = 1; i < n; ++i) {
        if (!sorts_before(terms[i], terms[i - 1])) continue;
        Expr t = std::move(terms[i]);
        std::size_t j = i;
        do {
            terms[j] = std::move(terms[j - 1]);
            --j;
        } while (j > 0 && sorts_before(t, terms[j - 1]));
        terms[j] = std::move(t);
    }
}

// Long lists are sorted on their 32-bit sort keys by three stable counting
// passes of 11 bits (no node is visited), and only the few runs of equal keys
// are then ordered by expr_less.
void key_order(Expr* terms, std::size_t n) {
    std::vector<std::uint32_t> key(n), pos(n);
    for (std::size_t i = 0; i < n; ++i) {
        key[i] = terms[i].get()->sort_key;
        pos[i] = static_cast<std::uint32_t>(i);
    }
    radix_sort_with_positions(key, pos, 32);
    std::vector<Expr> sorted(n);
    for (std::size_t i = 0; i < n; ++i) sorted[i] = std::move(terms[pos[i]]);
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        while (j < n && key[j] == key[i]) ++j;
        if (j - i > 1) std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(i), sorted.begin() + static_cast<std::ptrdiff_t>(j), expr_less);
        i = j;
    }
    std::move(sorted.begin(), sorted.end(), terms);
}

}  // namespace

// Brings terms into canonical order: sorted by sort key and, among equal
// keys, by expr_less, so that one set of terms has one order whatever the
// order in which the terms were given. Already ordered input is not sorted.
void canonical_order(Expr* terms, std::size_t n) {
    bool need_sort = false;
    for (std::size_t i = 1; i < n && !need_sort; ++i) {
        const ExprNode* prev = terms[i - 1].get();
        const ExprNode* cur = terms[i].get();
        if (cur->sort_key < prev->sort_key)
            need_sort = true;
        else if (cur->sort_key == prev->sort_key)
            need_sort = prev == cur || terms[i] == terms[i - 1] || expr_less(terms[i], terms[i - 1]);
    }
    if (!need_sort) return;
    if (n <= 16)
        insertion_order(terms, n);
    else if (n < 256)
        std::sort(terms, terms + n, expr_sort_less);
    else
        key_order(terms, n);
}

void canonical_order(std::vector<Expr>& terms) { canonical_order(terms.data(), terms.size()); }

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
    // inf - inf has no value: it must not cancel to 0 below, nor anywhere later.
    check_sum_of_infinities(terms.data(), terms.size());

    canonical_order(terms);

    // A cancelled pair brings the terms on either side of it together, and
    // they are compared in turn (x + x - x - x is 0): no neighbours that
    // cancel remain, so a sum rebuilt from its own terms is the same node.
    std::vector<Expr> kept;
    kept.reserve(terms.size());
    for (Expr& t : terms) {
        if (!kept.empty() && (is_negation_of(t, kept.back()) || is_negation_of(kept.back(), t))) {
            kept.pop_back();
            continue;
        }
        kept.push_back(std::move(t));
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
