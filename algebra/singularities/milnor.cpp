#include "algebra/singularities/milnor.h"

#include <algorithm>
#include <string>

#include "algebra/groebner/gb_local.h"
#include "algebra/ideals/ideal_ring.h"
#include "algebra/singularities/local_staircase.h"
#include "base/deadline.h"
#include "base/error.h"
#include "poly/poly_arith.h"
#include "poly/poly_calculus.h"

namespace tovalix {

namespace {

// The first power k of the truncation x_i^k and the last before Mora's
// algorithm takes over: the isolated germs of the tables settle below 256.
constexpr uint32_t kFirstTruncation = 8;
constexpr uint32_t kLastTruncation = 512;
// The first truncation degree of the staircase modulo m^D: below it a failed
// attempt costs next to nothing.
constexpr uint32_t kFirstLocalTruncation = 16;

[[noreturn]] void throw_not_isolated() {
    throw Error(ErrorCode::kDomainError, "the singularity at the origin is not isolated");
}

std::vector<std::vector<uint32_t>> staircase_corners(const std::vector<Poly<Rational>>& basis, std::size_t n) {
    std::vector<std::vector<uint32_t>> out;
    for (const auto& b : basis) {
        if (b.is_zero()) continue;
        const Monomial m = leading_monomial(b);
        std::vector<uint32_t> e(n, 0);
        for (std::size_t i = 0; i < n; ++i) e[i] = m.exponent_or_zero(i);
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace

std::vector<std::vector<uint32_t>> local_standard_monomials(const std::vector<Poly<Rational>>& basis,
                                                            std::size_t nvars) {
    const auto lms = staircase_corners(basis, nvars);
    std::vector<std::vector<uint32_t>> out;
    // A unit leading monomial covers everything.
    for (const auto& l : lms)
        if (std::all_of(l.begin(), l.end(), [](uint32_t e) { return e == 0; })) return out;
    // Finite exactly when every variable has a pure power among the leading
    // monomials; then no standard monomial reaches that power.
    for (std::size_t i = 0; i < nvars; ++i) {
        bool pure = false;
        for (const auto& l : lms) {
            bool only_i = l[i] > 0;
            for (std::size_t j = 0; j < nvars && only_i; ++j) only_i = j == i || l[j] == 0;
            pure = pure || only_i;
        }
        if (!pure) throw_not_isolated();
    }
    return staircase_below_corners(lms, nvars);
}

std::vector<Poly<Rational>> local_jacobian_generators(const Poly<Rational>& f) {
    std::vector<Poly<Rational>> J;
    for (std::size_t i = 0; i < f.variables.size(); ++i) {
        Poly<Rational> d = partial_derivative(f, i);
        if (!d.is_zero()) J.push_back(change_order(d, NegDegLex));
    }
    return J;
}

std::vector<std::vector<uint32_t>> local_algebra_basis(const std::vector<Poly<Rational>>& generators,
                                                       const std::vector<std::string>& variables,
                                                       const mpz_class& bound) {
    const std::size_t n = variables.size();
    std::vector<Poly<Rational>> I;
    for (const auto& g : generators)
        if (!g.is_zero()) I.push_back(g);
    if (I.empty()) {
        if (n == 0) return {std::vector<uint32_t>{}};
        throw_not_isolated();
    }
    // The staircase modulo m^D closes below D once D passes the highest
    // corner; D grows until it does.
    if (n <= kLocalStaircaseMaxVariables) {
        uint32_t D = kFirstLocalTruncation;
        for (const auto& g : I) D = std::max(D, total_degree(g) + 2);
        D = std::min(D, kLocalStaircaseMaxDegree);
        for (;;) {
            if (auto staircase = local_staircase_truncated(I, n, D, bound)) return std::move(*staircase);
            if (D == kLocalStaircaseMaxDegree) break;
            D = std::min(2 * D, kLocalStaircaseMaxDegree);
        }
    }
    // Beyond the packed monomials:
    // I + (x_1^k, ..., x_n^k) is m-primary, so its global quotient is local;
    // it equals Q[[x]]/I once those powers lie in I locally, and by Nakayama
    // that holds as soon as doubling k leaves the dimension unchanged.  For a
    // non-isolated germ the dimension grows past every bound of the isolated
    // case; Mora's standard basis settles the rare germ that needs large k.
    auto truncated = [&](uint32_t k) {
        std::vector<Poly<Rational>> Ik = I;
        for (std::size_t i = 0; i < n; ++i) {
            Monomial m = Monomial::zeros(n);
            m.set_exponent(i, k);
            Poly<Rational> p(Rational(0), variables);
            p.add_term(std::move(m), Rational(1));
            Ik.push_back(std::move(p));
        }
        return local_standard_monomials(ideal_basis(Ik, DegRevLex), n);
    };
    uint32_t k = kFirstTruncation;
    auto previous = truncated(k);
    for (; k < kLastTruncation; k *= 2) {
        auto next = truncated(2 * k);
        if (next.size() == previous.size()) return next;
        if (mpz_class(static_cast<unsigned long>(next.size())) > bound) throw_not_isolated();
        previous = std::move(next);
    }
    std::vector<Poly<Rational>> local;
    for (const auto& g : I) local.push_back(change_order(g, NegDegLex));
    return local_standard_monomials(standard_basis_local(local, NegDegLex), n);
}

namespace {

// The bound on the dimension of the local algebra of an isolated point of
// V(df): the Bezout number of the n derivatives (Fulton, Intersection
// Theory, 12.3); with fewer than n of them the origin, when it lies on
// V(df), lies on a curve of it.
mpz_class bezout_bound(const std::vector<Poly<Rational>>& J, std::size_t n) {
    if (J.size() < n) return 0;
    mpz_class b = 1;
    for (const auto& g : J) b *= std::max<uint32_t>(total_degree(g), 1);
    return b;
}

}  // namespace

std::vector<std::vector<uint32_t>> milnor_algebra_basis(const Poly<Rational>& f) {
    const std::vector<Poly<Rational>> J = local_jacobian_generators(f);
    if (J.empty()) {
        // A constant: every derivative vanishes; with variables but no terms
        // (the zero polynomial) the whole space is singular.
        if (f.is_zero() && !f.variables.empty()) throw_not_isolated();
        return {};
    }
    return local_algebra_basis(J, f.variables, bezout_bound(J, f.variables.size()));
}

uint64_t milnor_number(const Poly<Rational>& f) { return milnor_algebra_basis(f).size(); }

uint64_t tjurina_number(const Poly<Rational>& f) {
    if (f.variables.empty()) return 0;  // a constant over no variables
    if (f.is_zero()) throw_not_isolated();
    const std::vector<Poly<Rational>> J = local_jacobian_generators(f);
    std::vector<Poly<Rational>> T = {f};
    for (const auto& d : J) T.push_back(d);
    // tau <= mu, so the Milnor bound serves (f's own degree is no bound).
    return local_algebra_basis(T, f.variables, bezout_bound(J, f.variables.size())).size();
}

}  // namespace tovalix
