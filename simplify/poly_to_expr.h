// Polynomials and rational functions back to expressions.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "base/rational.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "poly/poly.h"
#include "poly/rational_function.h"

namespace tovalix {

// Builds the expressions of polynomial terms whose variables stand for
// atoms (any expressions), remembering the powers and word-sized numbers it
// has made: an expanded polynomial repeats few of them many times. Over
// symbol atoms the products are interned together, one lock per stripe of
// the node table rather than two per node.
class PolynomialTermBuilder {
public:
    PolynomialTermBuilder(Context& ctx, std::vector<Expr> atoms);

    // One expression per term of p (variable i standing for atom i), in p's
    // order; the single 0 for the zero polynomial. Each is the canonical
    // product of the coefficient and the atoms' powers.
    std::vector<Expr> terms(const Poly<Rational>& p);

    // The canonical sum of the expressions terms() made of one polynomial.
    // Over symbol atoms they are distinct monomials in canonical form, so the
    // sum is the plain node of them in canonical order (what make_add builds,
    // without its search for like terms); otherwise make_add.
    Expr sum(std::vector<Expr>&& terms);

    bool symbol_atoms() const noexcept { return symbol_atoms_; }

private:
    // atom_i^k (made on first use); the small exponents by index.
    const Expr& atom_power(std::size_t i, std::uint32_t k) {
        if (i < small_powers_.size() && k < small_powers_[i].size() && small_powers_[i][k]) return small_powers_[i][k];
        return make_atom_power(i, k);
    }
    const Expr& make_atom_power(std::size_t i, std::uint32_t k);
    // Exponents below this have their powers (and their uses) by index.
    static constexpr std::uint32_t kDirectPowers = 256;
    // Adds the uses counted in atom_uses_ and power_uses_ to the use counts
    // of those nodes, and sets the counts back to zero.
    void add_counted_uses() noexcept;
    // The node of a coefficient; the word-sized integers remembered, and for
    // them `uses` (when given) set to their count of uncounted uses, valid
    // until the next call; null for other numbers.
    const Expr& number(const Rational& c, std::int32_t** uses = nullptr);

    Context& ctx_;
    std::vector<Expr> atoms_;
    bool symbol_atoms_;
    std::map<std::pair<std::size_t, std::uint32_t>, Expr> powers_;
    // The power made last over a single atom, kept only until the next one.
    Expr last_power_;
    std::vector<std::vector<Expr>> small_powers_;
    // Handles to atoms_[i], small_powers_[i][k] and the remembered numbers
    // that the products being gathered by terms() hold without having added
    // to the use count yet: a locked increment per factor of every term was
    // half the time of the loop that gathers the factors. The builder's own
    // handles keep those nodes alive meanwhile.
    std::vector<std::int32_t> atom_uses_;
    std::vector<std::vector<std::int32_t>> power_uses_;
    // Word-sized integers made so far, open addressing on the value (an
    // empty handle marks a free entry); and the last number of another kind.
    struct NumberEntry {
        std::int64_t value = 0;
        Expr node;
        std::int32_t uses = 0;  // as atom_uses_
    };
    std::vector<NumberEntry> numbers_;
    std::size_t numbers_used_ = 0;
    Expr other_number_;
};

// The sum over the terms of p of coefficient * var_i^e_i ...; 0 for the zero polynomial.
Expr polynomial_to_expr(Context& ctx, const Poly<Rational>& p);

// numerator * denominator^-1.
Expr rational_function_to_expr(Context& ctx, const RationalFunction& f);

}  // namespace tovalix
