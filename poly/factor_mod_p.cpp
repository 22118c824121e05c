/*
 * Factors polynomials over GF(p) in two representations, both by way of dense coefficient vectors
 * handed to the gfp routines. The Poly<ModularIntRT> functions take the field from the polynomial
 * through dense_of, work on GfpPoly, and convert each result back with to_poly(f), which keeps f's
 * variables. The Poly<Rational> functions build a ModularRing from p through checked_ring, map f
 * to residues with gfp::image, and return through symmetric_poly, so their coefficients are
 * symmetric residues. Lists of factors are sorted by degree or text before they are returned.
 */
#include "poly/factor_mod_p.h"

#include <algorithm>

#include "base/error.h"
#include "poly/poly_arith.h"

namespace tovalix {

namespace {

// The dense form of f over f's field (2 for a zero polynomial of no field).
GfpPoly dense_of(const Poly<ModularIntRT>& f, const char* where) {
    GfpPoly a = GfpPoly::from_poly(f, where);
    if (a.ring().modulus() != 0) return a;
    return GfpPoly(ModularRing::of_known_prime(static_cast<uint64_t>(poly_modulus(f))), {});
}

// Compares the printed forms, which is lexicographic on the text rather than numeric, but gives a
// fixed order for the same factors.
bool text_less(const Poly<ModularIntRT>& a, const Poly<ModularIntRT>& b) { return a.to_string() < b.to_string(); }

}  // namespace

std::vector<std::pair<Poly<ModularIntRT>, int>> mod_square_free(const Poly<ModularIntRT>& f) {
    std::vector<std::pair<Poly<ModularIntRT>, int>> out;
    if (f.is_zero()) return out;
    const GfpPoly a = dense_of(f, "mod_square_free");
    // A nonzero constant has no decomposition to compute and goes back unchanged, not made monic.
    if (a.degree() < 1) {
        out.emplace_back(f, 1);
        return out;
    }
    const ModularRing& F = a.ring();
    for (auto& [part, k] : gfp::square_free(F, a.coefficients())) out.emplace_back(GfpPoly(F, part).to_poly(f), k);
    return out;
}

std::vector<Poly<ModularIntRT>> mod_equal_degree_split(const Poly<ModularIntRT>& f, int d) {
    if (d < 1) throw Error(ErrorCode::kInvalidArgument, "mod_equal_degree_split: degree must be at least 1");
    const GfpPoly a = dense_of(f, "mod_equal_degree_split");
    if (a.is_zero()) throw Error(ErrorCode::kInvalidArgument, "mod_equal_degree_split: zero polynomial");
    const GfpPoly g = a.monic();
    // Up to degree d the monic polynomial is returned as the only factor, without the precondition
    // check below.
    if (g.degree() <= d) return {g.to_poly(f)};
    // Check the precondition rather than loop on a piece that cannot split.
    const ModularRing& F = g.ring();
    const auto dd = gfp::distinct_degree(F, g.coefficients());
    // A nonconstant gcd with the derivative means a repeated factor. distinct_degree must report
    // exactly one group, of degree d, for every piece to end at degree d.
    if (gcd(g, g.derivative()).degree() > 0 || dd.size() != 1 || dd.front().first != d) {
        throw Error(ErrorCode::kDomainError,
                    "mod_equal_degree_split: the polynomial is not a square-free product of factors of degree " +
                        std::to_string(d));
    }
    std::vector<gfp::Coeffs> pieces;
    gfp::SplitMix random;
    gfp::equal_degree(F, g.coefficients(), d, random, pieces);
    std::vector<Poly<ModularIntRT>> out;
    for (auto& c : pieces) out.push_back(GfpPoly(F, std::move(c)).to_poly(f));
    // The splitting is randomised, so the pieces arrive in no fixed order; sorting by text makes
    // the result repeatable.
    std::sort(out.begin(), out.end(), text_less);
    return out;
}

std::vector<Poly<ModularIntRT>> mod_factor_by_equal_degree(const Poly<ModularIntRT>& f) {
    const GfpPoly a = dense_of(f, "mod_factor_by_equal_degree");
    // A constant is returned as it stands. An input with a repeated factor is not split, and its
    // monic form comes back whole.
    if (a.degree() < 1) return {f};
    const GfpPoly g = a.monic();
    if (gcd(g, g.derivative()).degree() > 0) return {g.to_poly(f)};
    std::vector<Poly<ModularIntRT>> out;
    for (auto& c : gfp::factor_square_free(g.ring(), g.coefficients())) out.push_back(GfpPoly(g.ring(), std::move(c)).to_poly(f));
    // The sort is stable, so factors that tie on both degree and text keep the order
    // factor_square_free gave them.
    std::stable_sort(out.begin(), out.end(), [](const Poly<ModularIntRT>& x, const Poly<ModularIntRT>& y) {
        const uint32_t dx = total_degree(x), dy = total_degree(y);
        return dx != dy ? dx < dy : text_less(x, y);
    });
    return out;
}

Poly<Rational> symmetric_poly(const gfp::Coeffs& a, const ModularRing& F, const std::vector<std::string>& vars) {
    Poly<Rational> r(Rational(0), vars.empty() ? std::vector<std::string>{"x"} : vars);
    // Residues above half = p / 2 become negative: with p = 7, half is 3, so 4 maps to -3 and 3
    // stays 3.
    const uint64_t p = F.modulus(), half = p / 2;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == 0) continue;
        Monomial m = Monomial::zeros(r.variables.size());
        // Entry i of the dense form is the coefficient of x^i in the first variable; zero entries
        // make no term.
        m.set_exponent(0, static_cast<uint32_t>(i));
        Rational c = a[i] > half ? Rational(-static_cast<long>(p - a[i])) : Rational(static_cast<unsigned long>(a[i]));
        r.append_term(std::move(m), std::move(c));
    }
    return r;
}

namespace {
ModularRing checked_ring(int64_t p, const char* where) { return ModularRing(p, where); }
}  // namespace

Poly<Rational> reduce_symmetric_mod_p(const Poly<Rational>& f, int64_t p) {
    const ModularRing F = checked_ring(p, "reduce_symmetric_mod_p");
    return symmetric_poly(gfp::image(F, f, "factor_mod_p"), F, f.variables);
}

Poly<Rational> make_monic_mod_p(const Poly<Rational>& f, int64_t p) {
    const ModularRing F = checked_ring(p, "make_monic_mod_p");
    return symmetric_poly(gfp::monic(F, gfp::image(F, f, "factor_mod_p")), F, f.variables);
}

Poly<Rational> poly_rem_mod_p(const Poly<Rational>& a, const Poly<Rational>& b, int64_t p) {
    const ModularRing F = checked_ring(p, "poly_rem_mod_p");
    const gfp::Coeffs r = gfp::rem(F, gfp::image(F, a, "factor_mod_p"), gfp::image(F, b, "factor_mod_p"));
    return symmetric_poly(r, F, a.variables);
}

Poly<Rational> poly_powmod_mod_p(const Poly<Rational>& base, const mpz_class& e, const Poly<Rational>& m,
                                 int64_t p) {
    const ModularRing F = checked_ring(p, "poly_powmod_mod_p");
    const gfp::Coeffs mm = gfp::image(F, m, "factor_mod_p");
    // An empty image means m vanishes modulo p, which leaves nothing to reduce powers by.
    if (mm.empty()) throw Error(ErrorCode::kDivisionByZero, "poly_powmod_mod_p: zero modulus polynomial");
    return symmetric_poly(gfp::powmod(F, gfp::image(F, base, "factor_mod_p"), e, mm), F, m.variables);
}

Poly<Rational> poly_gcd_mod_p(const Poly<Rational>& a, const Poly<Rational>& b, int64_t p) {
    const ModularRing F = checked_ring(p, "poly_gcd_mod_p");
    const gfp::Coeffs g = gfp::gcd(F, gfp::image(F, a, "factor_mod_p"), gfp::image(F, b, "factor_mod_p"));
    return symmetric_poly(g, F, a.variables);
}

std::vector<DistinctDegreeFactor> distinct_degree_factorization(const Poly<Rational>& f, int64_t p) {
    const ModularRing F = checked_ring(p, "distinct_degree_factorization");
    std::vector<DistinctDegreeFactor> out;
    const gfp::Coeffs a = gfp::image(F, f, "factor_mod_p");
    // Fewer than two coefficients means a constant image, which has no factors.
    if (a.size() < 2) return out;
    const gfp::Coeffs g = gfp::monic(F, a);
    // A gcd with more than one coefficient has positive degree, so g has a repeated factor.
    if (gfp::gcd(F, g, gfp::derivative(F, g)).size() > 1) {
        throw Error(ErrorCode::kDomainError, "distinct_degree_factorization: the image is not square-free");
    }
    for (auto& [d, c] : gfp::distinct_degree(F, g)) out.push_back({d, symmetric_poly(c, F, f.variables)});
    return out;
}

std::vector<int64_t> berlekamp_matrix(const Poly<Rational>& f, int64_t p) {
    const ModularRing F = checked_ring(p, "berlekamp_matrix");
    const gfp::Coeffs a = gfp::image(F, f, "factor_mod_p");
    if (a.size() < 2) return {};
    const std::vector<uint64_t> Q = gfp::berlekamp_matrix(F, gfp::monic(F, a));
    // Entries lie in [0, p) and p fits in int64_t, so the conversion keeps every value.
    return std::vector<int64_t>(Q.begin(), Q.end());
}

std::vector<std::vector<int64_t>> nullspace_mod_p(const std::vector<int64_t>& M, uint32_t n, int64_t p) {
    const ModularRing F = checked_ring(p, "nullspace_mod_p");
    // The ring is built first, so a bad p is reported before a size mismatch.
    if (M.size() != static_cast<std::size_t>(n) * n) {
        throw Error(ErrorCode::kDimensionMismatch, "nullspace_mod_p: the matrix does not have n * n entries");
    }
    std::vector<uint64_t> A(M.size());
    for (std::size_t i = 0; i < M.size(); ++i) A[i] = F.from_signed(M[i]);
    std::vector<std::vector<int64_t>> out;
    for (const auto& v : gfp::nullspace(F, A, n)) out.emplace_back(v.begin(), v.end());
    return out;
}

std::vector<std::pair<Poly<Rational>, int>> factor_mod_p_with_multiplicities(const Poly<Rational>& f, int64_t p) {
    const ModularRing F = checked_ring(p, "factor_mod_p");
    std::vector<std::pair<Poly<Rational>, int>> out;
    const gfp::Coeffs a = gfp::image(F, f, "factor_mod_p");
    if (a.size() < 2) return out;
    for (auto& [g, k] : gfp::factor(F, a)) out.emplace_back(symmetric_poly(g, F, f.variables), k);
    return out;
}

std::vector<Poly<Rational>> factor_mod_p(const Poly<Rational>& f, int64_t p) {
    const ModularRing F = checked_ring(p, "factor_mod_p");
    const gfp::Coeffs a = gfp::image(F, f, "factor_mod_p");
    if (a.size() < 2) return {};
    std::vector<gfp::Coeffs> all;
    // Each square-free part is factored on its own and its multiplicity is dropped, so a repeated
    // factor is listed once.
    for (auto& [g, k] : gfp::square_free(F, a)) {
        for (auto& h : gfp::factor_square_free(F, g)) all.push_back(std::move(h));
    }
    // A stable sort on coefficient count groups the factors by degree and keeps their order within
    // a degree.
    std::stable_sort(all.begin(), all.end(), [](const gfp::Coeffs& x, const gfp::Coeffs& y) { return x.size() < y.size(); });
    std::vector<Poly<Rational>> out;
    for (const auto& g : all) out.push_back(symmetric_poly(g, F, f.variables));
    return out;
}

}  // namespace tovalix
