/*
 * Finds how a prime p splits in a number field. When p does not divide the index of Z[a] in the
 * maximal order, it factors the defining polynomial modulo p. Otherwise it splits the algebra
 * O_K/pO_K into fields. order_prime_ideals computes the maximal order and tests the index, then
 * either turns each mod-p factor into a two-element ideal or builds the multiplication table and
 * the p-radical. In the second case split_algebra recursively separates the maximal ideals as
 * GF(p)-subspaces, and each is lifted to an HNF ideal containing pO_K. The entry points need
 * word-sized primes because the mod-p factoriser takes an int64_t.
 */
#include "numberfield/prime_decomposition.h"

#include <algorithm>
#include <limits>

#include "base/error.h"
#include "numbertheory/primality.h"
#include "numberfield/maximal_order.h"
#include "numberfield/order_mod_p.h"
#include "poly/factor_mod_p.h"
#include "poly/poly_arith.h"

namespace tovalix {

const mpz_class& require_prime(const mpz_class& p, const std::string& where) {
    if (!is_probable_prime(p)) {
        throw Error(ErrorCode::kInvalidArgument, where + ": p must be a prime (got " + p.get_str() + ")");
    }
    return p;
}

uint32_t divide_out_prime(mpz_class& m, const mpz_class& p) {
    // p = ±1 divides every m, so the loop would never end, and m = 0 is divisible by any p, so
    // both are rejected before looping.
    if (sgn(m) == 0 || mpz_cmpabs_ui(p.get_mpz_t(), 1) <= 0) {
        throw Error(ErrorCode::kInvalidArgument, "divide_out_prime: needs m != 0 and |p| >= 2");
    }
    uint32_t count = 0;
    // For example, m = 72 and p = 2 divide three times, leaving m = 9 and returning 3.
    while (mpz_divisible_p(m.get_mpz_t(), p.get_mpz_t())) {
        mpz_divexact(m.get_mpz_t(), m.get_mpz_t(), p.get_mpz_t());
        ++count;
    }
    return count;
}

namespace {

int64_t word_prime(const mpz_class& p, const std::string& where) {
    // The primality test runs first, so a large composite gets the "must be a prime" message
    // rather than the size message. The fits check keeps get_si exact.
    require_prime(p, where);
    if (!p.fits_slong_p()) {
        throw Error(ErrorCode::kInvalidArgument, where + ": primes from 2^63 on are not supported");
    }
    return p.get_si();
}

// f's numerators as an integer polynomial in "x".
Poly<Rational> integral_image(const NumberField& K) {
    Poly<Rational> g;
    g.variables = {"x"};
    const auto& c = K.coefficients();
    // Only numerators are read, and c[i] becomes the coefficient of x^i.
    for (std::size_t i = 0; i < c.size(); ++i) {
        Monomial m = Monomial::zeros(1);
        m.set_exponent(0, static_cast<uint32_t>(i));
        g.add_term(std::move(m), Rational(c[i].numerator()));
    }
    return g;
}

// The factors of f modulo p with multiplicities, multiplicities ascending.
std::vector<std::pair<Poly<Rational>, int>> kummer_factors(const NumberField& K, int64_t p) {
    auto factors = factor_mod_p_with_multiplicities(integral_image(K), p);
    // Sorting stably keeps the factoriser's order among factors of equal multiplicity.
    std::stable_sort(factors.begin(), factors.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    return factors;
}

// h(theta) in power coordinates.
FieldCoordinates evaluate_at(const NumberField& K, const Poly<Rational>& h, const FieldCoordinates& theta) {
    FieldCoordinates r = K.zero();
    for (const auto& t : h.terms) {
        // Each term adds coefficient·theta^d, where d is the exponent of the first variable, so a
        // term without it contributes a constant.
        r = K.add(r, K.scale(K.power(theta, t.monomial.exponent_or_zero(0)), t.coefficient));
    }
    return r;
}

// Splits O/pO modulo the ideal V (containing the radical) into its simple
// pieces, appending the maximal ideals (as subspaces) to `out`.
void split_algebra(const SubspaceModP& V, const MultiplicationTable& T, const ResidueVector& one, const mpz_class& p,
                   int64_t word_p, std::vector<SubspaceModP>& out, int depth) {
    const std::size_t n = one.size();
    // The recursion is cut off at depth 64 with an internal error.
    if (depth > 64) throw Error(ErrorCode::kInternalError, "prime decomposition: splitting does not end");
    // W = {x : x^p - x in V}: x -> x^p is additive in characteristic p
    std::vector<ResidueVector> rows(n, ResidueVector(n));
    // Column k holds the k-th basis vector raised to the p-th power, minus itself, reduced modulo
    // V. Frobenius is linear over GF(p), so the kernel of this n×n matrix is exactly W.
    for (std::size_t k = 0; k < n; ++k) {
        ResidueVector e(n);
        e[k] = 1;
        ResidueVector img = order_pow_mod_p(e, p, one, T, p);
        img[k] -= 1;
        img = V.reduce(std::move(img));
        for (std::size_t m = 0; m < n; ++m) rows[m][k] = img[m];
    }
    const std::vector<ResidueVector> W = kernel_mod_p(std::move(rows), p);
    // W contains V and the constants; its dimension over V counts the pieces
    SubspaceModP VW = V;
    for (const auto& w : W) VW.add(w);
    // The count is dim(V + W) - dim V. At most one piece means V is already a maximal ideal, and
    // it is output unchanged.
    const std::size_t pieces = VW.dimension() - V.dimension();
    if (pieces <= 1) {
        out.push_back(V);
        return;
    }
    // The splitting element must lie in W but outside V + GF(p)·1, because constants are fixed by
    // Frobenius and separate nothing.
    SubspaceModP V1 = V;
    V1.add(one);
    const ResidueVector* z = nullptr;
    for (const auto& w : W) {
        if (!V1.contains(w)) {
            z = &w;
            break;
        }
    }
    if (!z) throw Error(ErrorCode::kInternalError, "prime decomposition: no splitting element");
    // the minimal polynomial of z modulo V: it has distinct roots in GF(p)
    std::vector<ResidueVector> powers{V.reduce(one)};
    Poly<Rational> minpoly;
    minpoly.variables = {"x"};
    // The powers of z modulo V are tried up to degree pieces + 1 until the first linear
    // dependence. The columns are the powers, with the k-th negated, followed by V's basis. A
    // kernel vector with a nonzero k-th entry therefore writes z^k as a combination of lower
    // powers plus an element of V.
    for (std::size_t k = 1; k <= pieces + 1; ++k) {
        powers.push_back(V.reduce(order_mul_mod_p(powers.back(), *z, T, p)));
        // solve powers[k] = sum_{j<k} c_j powers[j] modulo V
        std::vector<ResidueVector> sys(n, ResidueVector(k + 1));
        for (std::size_t j = 0; j <= k; ++j) {
            for (std::size_t m = 0; m < n; ++m) sys[m][j] = powers[j][m];
        }
        for (std::size_t m = 0; m < n; ++m) {  // last column negated: sum c_j P_j - P_k = 0
            sys[m][k] = -sys[m][k];
        }
        // add V's basis as further columns so that the relation holds modulo V
        for (auto& row : sys) row.resize(k + 1 + V.dimension());
        for (std::size_t b = 0; b < V.dimension(); ++b) {
            for (std::size_t m = 0; m < n; ++m) sys[m][k + 1 + b] = V.basis()[b][m];
        }
        const auto ker = kernel_mod_p(sys, p);
        const ResidueVector* rel = nullptr;
        for (const auto& v : ker) {
            if (sgn(v[k]) != 0) {
                rel = &v;
                break;
            }
        }
        // The powers so far are independent modulo V, so the next power is tried.
        if (!rel) continue;
        mpz_class inv;
        // rel[k] is nonzero mod the prime p, so its inverse exists. Setting c_j = -rel[j]/rel[k]
        // makes x^k + sum c_j x^j the monic relation.
        mpz_invert(inv.get_mpz_t(), (*rel)[k].get_mpz_t(), p.get_mpz_t());
        for (std::size_t j = 0; j < k; ++j) {
            mpz_class c = -(*rel)[j] * inv;
            mpz_fdiv_r(c.get_mpz_t(), c.get_mpz_t(), p.get_mpz_t());
            Monomial m = Monomial::zeros(1);
            m.set_exponent(0, static_cast<uint32_t>(j));
            minpoly.add_term(std::move(m), Rational(c));
        }
        Monomial top = Monomial::zeros(1);
        top.set_exponent(0, static_cast<uint32_t>(k));
        minpoly.add_term(std::move(top), Rational(1));
        break;
    }
    if (minpoly.is_zero()) throw Error(ErrorCode::kInternalError, "prime decomposition: no minimal polynomial");
    const auto roots = factor_mod_p(minpoly, word_p);
    for (const auto& r : roots) {
        // A factor of degree above 1 means an eigenvalue outside GF(p), and this is reported as an
        // internal error rather than splitting wrongly.
        if (total_degree(r) != 1) throw Error(ErrorCode::kInternalError, "prime decomposition: eigenvalue not in GF(p)");
        // r = x + c0 (monic): the eigenvalue is -c0
        mpz_class c0 = 0;
        for (const auto& t : r.terms) {
            if (t.monomial.total_degree() == 0) c0 = t.coefficient.numerator();
        }
        // zc = z + c0 = z - λ for the eigenvalue λ = -c0. V plus zc·O is the piece where z takes
        // the value λ. For example, the minimal polynomial x^2 - x has factors x and x - 1, giving
        // pieces from z and from z - 1.
        ResidueVector zc = *z;
        for (std::size_t m = 0; m < n; ++m) {
            zc[m] += c0 * one[m];
            mpz_fdiv_r(zc[m].get_mpz_t(), zc[m].get_mpz_t(), p.get_mpz_t());
        }
        SubspaceModP next = V;
        // The ideal zc·O is spanned by zc times each basis vector, so n products are added to V
        // before recursing.
        for (std::size_t k = 0; k < n; ++k) {
            ResidueVector e(n);
            e[k] = 1;
            next.add(order_mul_mod_p(zc, e, T, p));
        }
        split_algebra(next, T, one, p, word_p, out, depth + 1);
    }
}

}  // namespace

std::vector<std::pair<uint32_t, uint32_t>> prime_ideal_decomposition(const NumberField& K, const mpz_class& p) {
    const int64_t P = word_prime(p, "prime_ideal_decomposition");
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& [h, e] : kummer_factors(K, P)) {
        out.emplace_back(static_cast<uint32_t>(e), total_degree(h));
    }
    return out;
}

std::vector<PrimeIdeal> order_prime_ideals(const Poly<Rational>& f, const mpz_class& p) {
    const int64_t P = word_prime(p, "order_prime_ideals");
    const MaximalOrderResult r = maximal_order(f);
    if (!r.ok) throw Error(ErrorCode::kInvalidArgument, r.message);
    const NumberField K(f);
    const std::size_t n = K.degree();
    std::vector<PrimeIdeal> out;
    mpz_class index = r.index;
    // When p does not divide the index, Z[a] is maximal at p and each mod-p factor h gives an
    // ideal with e its multiplicity, f = deg h and norm p^f.
    if (!mpz_divisible_p(index.get_mpz_t(), p.get_mpz_t())) {
        const FieldCoordinates alpha = K.generator();
        for (const auto& [h, e] : kummer_factors(K, P)) {
            PrimeIdeal I;
            I.basis = two_element_ideal(K, r.basis, p, evaluate_at(K, h, alpha));
            I.ramification_index = static_cast<uint32_t>(e);
            I.residue_degree = total_degree(h);
            mpz_pow_ui(I.norm.get_mpz_t(), p.get_mpz_t(), I.residue_degree);
            out.push_back(std::move(I));
        }
        return out;
    }

    // p divides the index: split O_K / p O_K
    const OrderBasis O(r.basis);
    const MultiplicationTable T = multiplication_table(K, O, r.basis);
    ResidueVector one(n);
    {
        // The coordinates of 1 in O_K's basis, reduced into [0, p), are the identity that the
        // mod-p arithmetic and the splitting use.
        const auto c = order_coordinates(O, K.one());
        for (std::size_t i = 0; i < n; ++i) {
            one[i] = c[i];
            mpz_fdiv_r(one[i].get_mpz_t(), one[i].get_mpz_t(), p.get_mpz_t());
        }
    }
    // The p-radical is the starting V, because O_K/pO_K modulo its radical is a product of fields
    // that split_algebra only has to separate.
    SubspaceModP radical(n, p);
    for (const auto& v : p_radical_mod_p(T, one, p)) radical.add(v);
    std::vector<SubspaceModP> maximal;
    split_algebra(radical, T, one, p, P, maximal, 0);

    // p as a field element, whose valuation at each prime ideal is that ideal's ramification
    // index.
    const FieldCoordinates p_element = K.scale(K.one(), Rational(p));
    uint32_t total = 0;
    for (const auto& V : maximal) {
        std::vector<std::vector<mpz_class>> gens;
        // The generators p·e_k for every basis vector, together with V's basis, lift the subspace
        // V to the O_K-ideal pO_K + V.
        for (std::size_t k = 0; k < n; ++k) {
            std::vector<mpz_class> e(n);
            e[k] = p;
            gens.push_back(std::move(e));
        }
        for (const auto& v : V.basis()) gens.push_back(v);
        PrimeIdeal I;
        I.basis = ideal_basis_from_generators(O, gens);
        // O_K/P has dimension n - dim V over GF(p), and that dimension is the residue degree.
        I.residue_degree = static_cast<uint32_t>(n - V.dimension());
        I.ramification_index = ideal_valuation(K, I.basis, p_element, r.basis);
        mpz_pow_ui(I.norm.get_mpz_t(), p.get_mpz_t(), I.residue_degree);
        total += I.ramification_index * I.residue_degree;
        out.push_back(std::move(I));
    }
    // The sum of e·f over all ideals must equal n. For example, a totally ramified cubic gives one
    // ideal with e = 3 and f = 1, for a total of 3.
    if (total != n) {
        throw Error(ErrorCode::kInternalError, "order_prime_ideals: the prime ideals above " + p.get_str() +
                                                   " do not account for the degree");
    }
    // The ideals are sorted by e, then f, and the stable sort keeps split_algebra's order for
    // ties.
    std::stable_sort(out.begin(), out.end(), [](const PrimeIdeal& a, const PrimeIdeal& b) {
        return a.ramification_index != b.ramification_index ? a.ramification_index < b.ramification_index
                                                            : a.residue_degree < b.residue_degree;
    });
    return out;
}

std::vector<std::pair<uint32_t, uint32_t>> maximal_order_prime_decomposition(const Poly<Rational>& f,
                                                                             const mpz_class& p) {
    require_prime(p, "maximal_order_prime_decomposition");
    const MaximalOrderResult r = maximal_order(f);
    if (!r.ok) throw Error(ErrorCode::kInvalidArgument, r.message);
    // When p does not divide the index, Dedekind–Kummer on Z[a] gives the answer without building
    // or splitting O_K/pO_K.
    if (!mpz_divisible_p(r.index.get_mpz_t(), p.get_mpz_t())) {
        return prime_ideal_decomposition(NumberField(f), p);
    }
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& I : order_prime_ideals(f, p)) out.emplace_back(I.ramification_index, I.residue_degree);
    return out;
}

}  // namespace tovalix
