// Collection of like terms and like factors, and expansion followed by collection.
#include "simplify/collect.h"

#include <map>
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "expr/builders.h"
#include "simplify/canonical_simplify.h"
#include "expr/depth_guard.h"
#include "simplify/expand.h"
#include "simplify/expand_detail.h"
#include "simplify/numeric_radicals.h"

namespace tovalix {

namespace {

using TermMap = std::map<Expr, Rational, ExprLess>;

// Splits the term into numeric coefficient and rest and adds the coefficient under the rest's key,
// so 3*x and -x together leave 2 under x; a bare number has rest 1, so every number gathers under
// one key.
void add_term(Context& ctx, TermMap& map, const Expr& term) {
    auto [c, rest] = split_numeric_coefficient(ctx, term);
    auto it = map.find(rest);
    if (it == map.end()) {
        map.emplace(std::move(rest), std::move(c));
    } else {
        it->second += c;
    }
}

// Entries come out in ExprLess order of their rests, and a coefficient that summed to 0 drops its
// term. A rest of 1 gives the coefficient alone, a coefficient of 1 gives the rest alone, and
// anything else gives the product [c, rest]; if every term cancelled, the result is 0.
Expr emit_terms(Context& ctx, const TermMap& map) {
    std::vector<Expr> out;
    for (const auto& [rest, c] : map) {
        if (c.is_zero()) continue;
        if (rest.is_number() && expr_numeric_value(rest).is_one()) {
            out.push_back(make_number_node(ctx, c));
        } else if (c.is_one()) {
            out.push_back(rest);
        } else {
            out.push_back(make_mul(ctx, {make_number_node(ctx, c), rest}));
        }
    }
    if (out.empty()) return make_small_integer(ctx, 0);
    return make_add(ctx, std::move(out));
}

// Results are memoised by node pointer for the life of the combiner, so a subexpression shared by
// several parents is combined only once per combine_like_factors call.
class FactorCombiner {
public:
    explicit FactorCombiner(Context& ctx) : ctx_(ctx) {}

    // Works bottom-up: operands are combined first, and a change is detected by comparing each new
    // operand's node pointer with the old one.
    Expr run(const Expr& e) {
        auto it = memo_.find(e.get());
        if (it != memo_.end()) return it->second;
        // Bounds the recursion depth by the context's depth limit.
        WalkDepthGuard guard(ctx_.limits().max_depth);
        std::vector<Expr> ops;
        ops.reserve(e.operand_count());
        for (const Expr& op : e.operands()) ops.push_back(run(op));
        bool changed = false;
        for (std::size_t i = 0; i < ops.size(); ++i) {
            if (ops[i].get() != e.operand(i).get()) changed = true;
        }
        Expr r;
        // Leaves are returned as they are and, as the check below shows, are never memoised.
        if (e.operand_count() == 0) {
            r = e;
        } else if (!changed && ctx_.canonicalise() && (!e.is_mul() || nothing_to_combine(e))) {
            // The canonical builders give a canonical node back unchanged, so
            // the rebuild (and the combination of a product whose bases are
            // all distinct) would return this very node.
            r = e;
        } else {
            // Only a node that is still a product after the rebuild has its factors merged.
            r = rebuild_with_operands(ctx_, e, std::move(ops));
            if (r.is_mul()) r = combine(r);
        }
        if (e.operand_count() > 0) memo_.emplace(e.get(), r);
        return r;
    }

private:
    // At most one number (not 1) and pairwise distinct bases.
    static bool nothing_to_combine(const Expr& p) {
        std::size_t numbers = 0;
        std::vector<const ExprNode*> bases;
        bases.reserve(p.operand_count());
        for (const Expr& f : p.operands()) {
            if (f.is_number()) {
                if (++numbers > 1 || expr_numeric_value(f).is_one()) return false;
                continue;
            }
            const Expr* base = &f;
            // A power with an integer exponent counts under its base; exponent 0 or 1 would
            // rebuild into a different form, so such a factor is reported as combinable.
            if (f.is_pow() && f.operand(1).is_integer()) {
                const mpz_class& q = f.operand(1).integer_value();
                if (q == 0 || q == 1) return false;
                base = &f.operand(0);
            }
            bases.push_back(base->get());
        }
        // Bases are compared by node pointer, so sorting brings equal pointers next to each other.
        std::sort(bases.begin(), bases.end());
        return std::adjacent_find(bases.begin(), bases.end()) == bases.end();
    }

    // Numbers multiply into coeff and integer exponents add per base; a power with a non-integer
    // or non-number exponent is kept whole with count 1. For 3*x^2*2*x^-2*y, coeff is 6 and x
    // totals 0 and is dropped, giving 6*y. If everything cancels, as in x*x^-1, the result is 1.
    Expr combine(const Expr& p) {
        Rational coeff(1);
        std::map<Expr, mpz_class, ExprLess> powers;
        for (const Expr& f : p.operands()) {
            if (f.is_number()) {
                coeff *= expr_numeric_value(f);
                continue;
            }
            if (f.is_pow() && f.operand(1).is_number()) {
                Rational q = expr_numeric_value(f.operand(1));
                if (q.is_integer()) {
                    powers[f.operand(0)] += q.numerator();
                    continue;
                }
            }
            powers[f] += 1;
        }
        std::vector<Expr> out;
        if (!coeff.is_one()) out.push_back(make_number_node(ctx_, coeff));
        for (const auto& [base, k] : powers) {
            if (k == 0) continue;
            if (k == 1) {
                out.push_back(base);
            } else {
                out.push_back(make_pow(ctx_, base, make_integer_node(ctx_, k)));
            }
        }
        if (out.empty()) return make_small_integer(ctx_, 1);
        return make_mul(ctx_, std::move(out));
    }

    Context& ctx_;
    std::unordered_map<const ExprNode*, Expr> memo_;
};

// In a canonical sum, terms with the same rest have the same non-number
// factors; when no two terms share them, collection rebuilds every term and
// the sum into the nodes they already are.
bool no_like_terms(const Expr& sum) {
    struct KeyHash {
        std::size_t operator()(const std::vector<const ExprNode*>& k) const noexcept {
            std::size_t h = k.size();
            // Mixes the key's length and each factor pointer into one hash value.
            for (const ExprNode* p : k) h = h * 0x9E3779B97F4A7C15ull + reinterpret_cast<std::uintptr_t>(p);
            return h;
        }
    };
    std::unordered_set<std::vector<const ExprNode*>, KeyHash> keys;
    keys.reserve(sum.operand_count());
    // Each term's key is the list of its non-number factor pointers, and a lone number has the
    // empty key. A product with two numbers, or with no non-number factor, still needs collecting.
    // A second number term, or any repeated key, makes the answer false.
    for (const Expr& t : sum.operands()) {
        std::vector<const ExprNode*> key;
        if (t.is_mul()) {
            std::size_t numbers = 0;
            for (const Expr& f : t.operands()) {
                if (f.is_number()) {
                    ++numbers;
                } else {
                    key.push_back(f.get());
                }
            }
            if (numbers > 1 || key.empty()) return false;
        } else if (!t.is_number()) {
            key.push_back(t.get());
        }
        if (!keys.insert(std::move(key)).second) return false;
    }
    return true;
}

}  // namespace

// For 2*x*3*y this gives (6, x*y); a single remaining factor is returned unwrapped, and a term
// that is neither number nor product gets coefficient 1.
std::pair<Rational, Expr> split_numeric_coefficient(Context& ctx, const Expr& term) {
    if (term.is_number()) return {expr_numeric_value(term), make_small_integer(ctx, 1)};
    if (term.is_mul()) {
        Rational c(1);
        std::vector<Expr> rest;
        for (const Expr& f : term.operands()) {
            if (f.is_number()) {
                c *= expr_numeric_value(f);
            } else {
                rest.push_back(f);
            }
        }
        if (rest.empty()) return {c, make_small_integer(ctx, 1)};
        if (rest.size() == 1) return {c, rest[0]};
        return {c, make_mul(ctx, std::move(rest))};
    }
    return {Rational(1), term};
}

Expr collect_like_terms(Context& ctx, const Expr& e) {
    // A sum with no nested sum is used directly; anything else goes through canonical_simplify
    // first, and a result that is not a sum is returned unchanged.
    bool plain_sum = e.is_add();
    if (plain_sum) {
        for (const Expr& op : e.operands()) {
            if (op.is_add()) {
                plain_sum = false;
                break;
            }
        }
    }
    Expr w = plain_sum ? e : canonical_simplify(ctx, e);
    if (!w.is_add()) return w;
    // When canonicalising and no two terms share their non-number factors, collection would only
    // rebuild the same node, so it is skipped.
    if (ctx.canonicalise() && no_like_terms(w)) return w;
    TermMap map;
    for (const Expr& op : w.operands()) add_term(ctx, map, op);
    return emit_terms(ctx, map);
}

Expr combine_like_factors(Context& ctx, const Expr& e) {
    FactorCombiner c(ctx);
    return c.run(e);
}

Expr expand_and_collect(Context& ctx, const Expr& e, std::size_t term_limit) {
    bool collected = false;
    // collected is set by the expansion itself when its result is already collected.
    Expr x = expand_reporting_collected(ctx, e, term_limit, collected);
    // Both passes give such a result back as the same node.
    if (!collected) x = collect_like_terms(ctx, combine_like_factors(ctx, x));
    // Products of radicals such as sqrt(2)^3 are numbers times radicals, which
    // collect with the others: (1 + sqrt(2))^3 is 7 + 5*sqrt(2).
    // A collected result is made of rational numbers and powers of symbols
    // only, with no radical left to gather, so the input need not be walked.
    if (collected) return x;
    // Radicals are put into canonical form and the terms are collected again, only when the
    // original input contains a numeric radical.
    if (contains_numeric_radical(e)) x = collect_like_terms(ctx, canonical_numeric_radicals_throughout(ctx, x));
    return x;
}

Expr expand_and_collect_terms(Context& ctx, const Expr& e, std::size_t term_limit) {
    std::vector<Expr> terms = expand_terms(ctx, e, term_limit);
    // An expansion with no terms is the number 0.
    if (terms.empty()) return make_small_integer(ctx, 0);
    TermMap map;
    for (const Expr& t : terms) add_term(ctx, map, t);
    return emit_terms(ctx, map);
}

}  // namespace tovalix
