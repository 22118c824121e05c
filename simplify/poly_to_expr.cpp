// Polynomials and rational functions back to expressions.
#include "simplify/poly_to_expr.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/deadline.h"
#include "base/hash_mix.h"
#include "base/rational_detail.h"
#include "expr/builders.h"
#include "expr/canonical_add.h"

namespace tovalix {

PolynomialTermBuilder::PolynomialTermBuilder(Context& ctx, std::vector<Expr> atoms)
    : ctx_(ctx),
      atoms_(std::move(atoms)),
      symbol_atoms_(std::all_of(atoms_.begin(), atoms_.end(), [](const Expr& a) { return a.is_symbol(); })) {}

const Expr& PolynomialTermBuilder::make_atom_power(std::size_t i, std::uint32_t k) {
    // Small exponents are looked up by index, as every term asks for one per factor.
    if (k < kDirectPowers) {
        if (small_powers_.size() <= i) {
            small_powers_.resize(atoms_.size());
            power_uses_.resize(atoms_.size());
        }
        std::vector<Expr>& row = small_powers_[i];
        if (row.size() <= k) {
            row.resize(k + 1);
            power_uses_[i].resize(k + 1, 0);
        }
        if (!row[k]) row[k] = make_pow(ctx_, atoms_[i], make_small_integer(ctx_, static_cast<long>(k)));
        return row[k];
    }
    // Over one atom the terms of a polynomial are distinct powers: none comes
    // again, and remembering them all (a map entry beside each node) cost a
    // tenth of the memory of a long polynomial and a search per term.
    if (atoms_.size() == 1) {
        last_power_ = make_pow(ctx_, atoms_[i], make_small_integer(ctx_, static_cast<long>(k)));
        return last_power_;
    }
    auto key = std::make_pair(i, k);
    auto it = powers_.find(key);
    if (it != powers_.end()) return it->second;
    Expr p = make_pow(ctx_, atoms_[i], make_small_integer(ctx_, static_cast<long>(k)));
    return powers_.emplace(key, std::move(p)).first->second;
}

const Expr& PolynomialTermBuilder::number(const Rational& c, std::int32_t** uses) {
    std::int64_t v;
    if (!c.is_integer() || !rational_detail::small64(c.numerator().get_mpz_t(), v)) {
        other_number_ = make_number_node(ctx_, c);
        if (uses) *uses = nullptr;
        return other_number_;
    }
    if (2 * (numbers_used_ + 1) > numbers_.size()) {
        std::vector<NumberEntry> old(std::max<std::size_t>(64, 2 * numbers_.size()));
        old.swap(numbers_);
        for (auto& e : old) {
            if (!e.node) continue;
            std::size_t i = static_cast<std::size_t>(hash_mix64(static_cast<std::uint64_t>(e.value))) &
                            (numbers_.size() - 1);
            while (numbers_[i].node) i = (i + 1) & (numbers_.size() - 1);
            numbers_[i] = std::move(e);
        }
    }
    const std::size_t mask = numbers_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(hash_mix64(static_cast<std::uint64_t>(v))) & mask;; i = (i + 1) & mask) {
        auto& e = numbers_[i];
        if (!e.node) {
            e.value = v;
            e.node = make_number_node(ctx_, c);
            ++numbers_used_;
        } else if (e.value != v) {
            continue;
        }
        if (uses) *uses = &e.uses;
        return e.node;
    }
}

void PolynomialTermBuilder::add_counted_uses() noexcept {
    for (NumberEntry& e : numbers_) {
        Expr::add_references(e.node.get(), e.uses);
        e.uses = 0;
    }
    for (std::size_t i = 0; i < atom_uses_.size(); ++i) {
        Expr::add_references(atoms_[i].get(), atom_uses_[i]);
        atom_uses_[i] = 0;
    }
    for (std::size_t i = 0; i < power_uses_.size(); ++i) {
        for (std::size_t k = 0; k < power_uses_[i].size(); ++k) {
            Expr::add_references(small_powers_[i][k].get(), power_uses_[i][k]);
            power_uses_[i][k] = 0;
        }
    }
}

std::vector<Expr> PolynomialTermBuilder::terms(const Poly<Rational>& p) {
    std::vector<Expr> out(p.num_terms());
    // The plain products are made together at the end, their factors
    // gathered in one vector (never reallocated: reserved for the most
    // factors a term can have).
    std::vector<Expr> factors;
    factors.reserve(p.num_terms() * (atoms_.size() + 1));
    // Declared after `factors`, so that the counted uses are added before
    // its handles could be released, on every way out.
    struct CountedUses {
        PolynomialTermBuilder& builder;
        ~CountedUses() { builder.add_counted_uses(); }
    } counted{*this};
    atom_uses_.assign(atoms_.size(), 0);
    std::vector<std::size_t> starts{0};
    std::vector<std::size_t> product_at;
    const std::size_t nvars = std::min(atoms_.size(), p.variables.size());
    // Over symbol atoms a factor goes into `factors` as a handle without an
    // increment, its use counted at once (nothing that can throw comes
    // between): however terms() is left, the counts added make up for them.
    auto push = [&factors](ExprNode* node, std::int32_t* uses) {
        if (uses) {
            ++*uses;
            factors.push_back(Expr::adopt(node));
        } else {
            factors.push_back(Expr::share(node));
        }
    };
    std::size_t k = 0;
    for (const PolyTerm<Rational>& t : p.terms) {
        check_wall_clock_limit();
        const std::uint32_t* ex = t.monomial.data();
        const std::size_t n_ex = std::min(nvars, t.monomial.count());
        if (!symbol_atoms_) {
            std::vector<Expr> own;
            if (!t.coefficient.is_one()) own.push_back(number(t.coefficient));
            for (std::size_t i = 0; i < n_ex; ++i)
                if (ex[i] != 0) own.push_back(ex[i] == 1 ? atoms_[i] : atom_power(i, ex[i]));
            if (own.empty()) {
                out[k] = number(t.coefficient);
            } else {
                out[k] = own.size() == 1 ? std::move(own[0]) : make_mul(ctx_, std::move(own));
            }
            ++k;
            continue;
        }
        const std::size_t first = factors.size();
        if (!t.coefficient.is_one()) {
            std::int32_t* uses = nullptr;
            ExprNode* c = number(t.coefficient, &uses).get();
            push(c, uses);
        }
        // Powers of distinct symbols (a symbol to a natural power above 1
        // is that Pow node) with one numeric coefficient: the canonical
        // product is the plain node in canonical order.
        for (std::size_t i = 0; i < n_ex; ++i) {
            if (ex[i] == 0) continue;
            if (ex[i] == 1) {
                push(atoms_[i].get(), &atom_uses_[i]);
            } else {
                const Expr& f = atom_power(i, ex[i]);
                push(f.get(), ex[i] < kDirectPowers ? &power_uses_[i][ex[i]] : nullptr);
            }
        }
        const std::size_t n = factors.size() - first;
        if (n == 0) {
            out[k] = number(t.coefficient);
        } else if (n == 1) {
            out[k] = std::move(factors.back());  // its count is added with the others
            factors.pop_back();
        } else {
            canonical_order(factors.data() + first, n);
            starts.push_back(factors.size());
            product_at.push_back(k);
        }
        ++k;
    }
    add_counted_uses();
    std::vector<Expr> made = make_mul_nodes(ctx_, factors, starts);
    check_wall_clock_limit(made.size());
    for (std::size_t j = 0; j < made.size(); ++j) out[product_at[j]] = std::move(made[j]);
    if (out.empty()) out.push_back(make_small_integer(ctx_, 0));
    return out;
}

Expr PolynomialTermBuilder::sum(std::vector<Expr>&& terms) {
    if (terms.size() == 1) return std::move(terms[0]);
    if (!symbol_atoms_) return make_add(ctx_, std::move(terms));
    canonical_order(terms);
    check_wall_clock_limit(terms.size());
    return make_add_node(ctx_, std::move(terms));
}

namespace {

// Terms strictly ascending in Lex order with no zero coefficient: the form
// every operation leaves, under which the terms are distinct monomials.
bool is_normal_form(const Poly<Rational>& p) {
    for (std::size_t i = 0; i < p.terms.size(); ++i) {
        if (p.terms[i].coefficient.is_zero()) return false;
        if (i > 0 && lex_compare(p.terms[i - 1].monomial, p.terms[i].monomial) >= 0) return false;
    }
    return true;
}

}  // namespace

Expr polynomial_to_expr(Context& ctx, const Poly<Rational>& p) {
    if (!is_normal_form(p)) {
        // Terms out of order, repeated or zero: the terms' builder takes
        // distinct nonzero monomials (a zero would stand in a product).
        Poly<Rational> normal = p;
        normal.normalize_terms();
        return polynomial_to_expr(ctx, normal);
    }
    if (p.terms.empty()) return make_small_integer(ctx, 0);
    std::vector<Expr> symbols;
    symbols.reserve(p.variables.size());
    for (const std::string& name : p.variables) symbols.push_back(make_symbol(ctx, name));
    PolynomialTermBuilder builder(ctx, std::move(symbols));
    return builder.sum(builder.terms(p));
}

Expr rational_function_to_expr(Context& ctx, const RationalFunction& f) {
    Expr num = polynomial_to_expr(ctx, f.numerator());
    Expr den = polynomial_to_expr(ctx, f.denominator());
    return make_mul(ctx, {std::move(num), make_pow(ctx, std::move(den), make_small_integer(ctx, -1))});
}

}  // namespace tovalix
