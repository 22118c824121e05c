// Resultants by evaluation, interpolation and Chinese remaindering.
#include "poly/resultant_modular.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "poly/coefficients.h"
#include "poly/poly_arith.h"
#include "numbertheory/primes.h"
#include "poly/resultant.h"
#include "poly/gfp_poly.h"
#include "poly/sparse_modular_poly.h"

namespace tovalix {

namespace {

using SMP = SparseModularPoly;

class ModularResultant {
public:
    ModularResultant(const ModularRing& ring, const std::vector<uint32_t>& bounds, uint32_t m, uint32_t n)
        : ring_(ring), bounds_(bounds), m_(m), n_(n) {}

    // The image of the resultant in x (variable 0) of A and B over
    // [x, y1..yj], a polynomial over [y1..yj]; A and B keep their degrees m
    // and n in x.
    SMP image(const SMP& A, const SMP& B) {
        check_wall_clock_limit();
        const std::size_t j = A.nvars - 1;
        SMP r;
        r.nvars = j;
        if (j == 0) {
            const uint64_t v = gfp::resultant(ring_, dense_in_first_variable(A), dense_in_first_variable(B));
            if (v != 0) r.push(nullptr, v);
            return r;
        }
        const std::size_t needed = bounds_[j - 1] + 1;
        std::vector<uint64_t> points;
        std::vector<SMP> images;
        for (uint64_t a = 1; images.size() < needed; ++a) {
            if (a >= ring_.modulus())
                throw Error(ErrorCode::kInconsistentSystem, "resultant_modular: evaluation points exhausted");
            SMP Aa = evaluate_last_variable(A, a, ring_);
            if (sparse_degree_in(Aa, 0) != m_ || (m_ == 0 && Aa.is_zero())) continue;
            SMP Ba = evaluate_last_variable(B, a, ring_);
            if (sparse_degree_in(Ba, 0) != n_ || (n_ == 0 && Ba.is_zero())) continue;
            points.push_back(a);
            images.push_back(image(Aa, Ba));
        }
        return interpolate(images, points, j);
    }

private:
    const ModularRing& ring_;
    const std::vector<uint32_t>& bounds_;
    uint32_t m_, n_;

    SMP interpolate(const std::vector<SMP>& images, const std::vector<uint64_t>& points, std::size_t v) {
        const std::size_t k = v - 1;
        std::vector<uint32_t> support;
        std::size_t count = 0;
        for (const SMP& im : images) {
            std::vector<uint32_t> merged;
            std::size_t i = 0, jx = 0, added = 0;
            while (i < count || jx < im.size()) {
                int cmp;
                if (i == count) cmp = 1;
                else if (jx == im.size()) cmp = -1;
                else cmp = compare_exponents(support.data() + i * k, im.exponents(jx), k);
                const uint32_t* src = cmp <= 0 ? support.data() + i * k : im.exponents(jx);
                merged.insert(merged.end(), src, src + k);
                ++added;
                if (cmp <= 0) ++i;
                if (cmp >= 0) ++jx;
            }
            support = std::move(merged);
            count = added;
        }
        const std::size_t np = images.size();
        std::vector<uint64_t> values(count * np, 0);
        for (std::size_t m = 0; m < np; ++m) {
            std::size_t i = 0;
            for (std::size_t t = 0; t < images[m].size(); ++t) {
                while (compare_exponents(support.data() + i * k, images[m].exponents(t), k) != 0) ++i;
                values[i * np + m] = images[m].coeffs[t];
            }
        }
        NewtonInterpolator newton(points, ring_);
        SMP r;
        r.nvars = v;
        std::vector<uint32_t> row(v);
        for (std::size_t i = 0; i < count; ++i) {
            const gfp::Coeffs d =
                newton.interpolate(std::vector<uint64_t>(values.begin() + i * np, values.begin() + (i + 1) * np));
            std::copy(support.data() + i * k, support.data() + (i + 1) * k, row.begin());
            for (std::size_t e = 0; e < d.size(); ++e) {
                if (d[e] == 0) continue;
                row[k] = static_cast<uint32_t>(e);
                r.push(row.data(), d[e]);
            }
        }
        return r;
    }
};

mpz_class denominator_lcm(const Poly<Rational>& p) {
    mpz_class l = 1;
    for (const PolyTerm<Rational>& t : p.terms) mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), t.coefficient.denominator().get_mpz_t());
    return l;
}

// log2 of sqrt(sum_k ||p_k||_1^2) over the coefficients p_k of p in variable 0.
// Only the powers that occur are summed: x^(2*10^8) - 1 has two.
double log2_row_norm(const Poly<Rational>& p) {
    std::vector<std::pair<uint32_t, mpz_class>> norms;
    norms.reserve(p.terms.size());
    for (const PolyTerm<Rational>& t : p.terms)
        norms.emplace_back(t.monomial.exponent_or_zero(0), abs(t.coefficient.numerator()));
    std::sort(norms.begin(), norms.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    mpz_class sum = 0;
    for (std::size_t i = 0; i < norms.size();) {
        mpz_class v = 0;
        const uint32_t e = norms[i].first;
        for (; i < norms.size() && norms[i].first == e; ++i) v += norms[i].second;
        sum += v * v;
    }
    if (sum == 0) return 0;
    long exp = 0;
    const double mant = mpz_get_d_2exp(&exp, sum.get_mpz_t());
    return 0.5 * (std::log2(mant) + static_cast<double>(exp));
}

// The resultant decided without the dense road: when an operand has a low
// degree n, res(f, g) = (-1)^(mn) lc(g)^(m - deg r) res(g, r) for r = f mod g,
// and the remainder of a sparse f comes term by term, x^k mod g by repeated
// squaring: x^(10^8) + 1 against x^2 + 1 never makes a table of 10^8
// entries. The coefficients stay exact rationals; every product is weighed
// from the sizes of its factors before it is made.
using RationalDense = std::vector<Rational>;  // lowest degree first, no trailing zero

// An operand of this degree at most is low: its remainders and its Euclidean
// sequence are small tables.
constexpr uint32_t kLowDegreeOperand = 64;

void trim_dense(RationalDense& a) {
    while (!a.empty() && a.back().is_zero()) a.pop_back();
}

std::size_t rational_bits(const Rational& c) {
    return mpz_sizeinbase(c.numerator().get_mpz_t(), 2) + mpz_sizeinbase(c.denominator().get_mpz_t(), 2);
}

std::size_t max_bits(const RationalDense& a) {
    std::size_t bits = 0;
    for (const Rational& c : a) bits = std::max(bits, rational_bits(c));
    return bits;
}

// Weighs a table of `entries` rationals of up to `bits` bits each.
void require_rational_table(std::size_t entries, std::size_t bits, const char* what) {
    require_memory(memory_product(entries, sizeof(Rational) + 2 * (bits / 8 + 16)), what);
}

// a := a mod b over Q, b trimmed and nonzero.
void remainder_in_place(RationalDense& a, const RationalDense& b) {
    const std::size_t db = b.size() - 1;
    const Rational inverse_lead = Rational(1) / b.back();
    while (a.size() > db) {
        const Rational q = a.back() * inverse_lead;
        const std::size_t shift = a.size() - 1 - db;
        for (std::size_t j = 0; j < db; ++j) {
            check_wall_clock_limit();
            a[shift + j] -= q * b[j];
        }
        a.pop_back();
        trim_dense(a);
    }
}

// a·b mod g, a and b reduced modulo g.
RationalDense product_mod(const RationalDense& a, const RationalDense& b, const RationalDense& g) {
    if (a.empty() || b.empty()) return {};
    check_wall_clock_limit_now();
    require_rational_table(2 * (a.size() + b.size()), max_bits(a) + max_bits(b) + rational_bits(g.back()) + 64,
                           "the remainder's coefficients");
    RationalDense p(a.size() + b.size() - 1, Rational(0));
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].is_zero()) continue;
        for (std::size_t j = 0; j < b.size(); ++j) {
            check_wall_clock_limit();
            p[i + j] += a[i] * b[j];
        }
    }
    trim_dense(p);
    remainder_in_place(p, g);
    return p;
}

// x^k mod g, g of degree at least 1, by squaring from the top bit of k down.
RationalDense power_of_x_mod(uint64_t k, const RationalDense& g) {
    RationalDense x{Rational(0), Rational(1)};
    remainder_in_place(x, g);
    RationalDense r{Rational(1)};
    for (int bit = 63; bit >= 0; --bit) {
        r = product_mod(r, r, g);
        if (((k >> bit) & 1) != 0) r = product_mod(r, x, g);
        if (r.empty()) break;
    }
    return r;
}

// c^e, the size of its table weighed first.
Rational power_of(const Rational& c, uint64_t e) {
    if (e == 0) return Rational(1);
    if (c.is_zero()) return Rational(0);
    require_rational_table(2, memory_product(static_cast<std::size_t>(e), rational_bits(c)), "the resultant's value");
    check_wall_clock_limit_now();
    mpz_class n, d;
    mpz_pow_ui(n.get_mpz_t(), c.numerator().get_mpz_t(), static_cast<unsigned long>(e));
    mpz_pow_ui(d.get_mpz_t(), c.denominator().get_mpz_t(), static_cast<unsigned long>(e));
    return Rational(std::move(n), std::move(d));
}

// res(a, b) of nonzero trimmed dense operands by Euclid's algorithm over Q:
// res(a, b) = (-1)^(deg a deg b) lc(b)^(deg a - deg r) res(b, r), r = a mod b.
Rational euclid_resultant(RationalDense a, RationalDense b) {
    Rational c(1);
    while (b.size() > 1) {
        check_wall_clock_limit_now();
        require_rational_table(2 * a.size(), 2 * (max_bits(a) + max_bits(b)) + 64, "the remainder's coefficients");
        const std::size_t da = a.size() - 1, db = b.size() - 1;
        RationalDense r = std::move(a);
        remainder_in_place(r, b);
        if (r.empty()) return Rational(0);
        const std::size_t dr = r.size() - 1;
        if ((da & db & 1) != 0) c = -c;
        c *= power_of(b.back(), da - dr);
        a = std::move(b);
        b = std::move(r);
    }
    return c * power_of(b.front(), a.size() - 1);
}

// The dense list of a low-degree operand in its first variable.
RationalDense small_dense(const Poly<Rational>& p) {
    RationalDense d = dense_coefficients(p);
    trim_dense(d);
    return d;
}

// f mod g for f sparse in its first variable, term by term.
RationalDense sparse_remainder(const Poly<Rational>& f, const RationalDense& g) {
    const std::size_t n = g.size() - 1;
    RationalDense r(n, Rational(0));
    for (const PolyTerm<Rational>& t : f.terms) {
        const uint64_t k = t.monomial.exponent_or_zero(0);
        if (k < n) {
            r[k] += t.coefficient;
            continue;
        }
        const RationalDense xk = power_of_x_mod(k, g);
        for (std::size_t i = 0; i < xk.size(); ++i) {
            check_wall_clock_limit();
            r[i] += t.coefficient * xk[i];
        }
    }
    trim_dense(r);
    return r;
}

bool free_of_other_variables(const Poly<Rational>& p) {
    for (std::size_t j = 1; j < p.variables.size(); ++j) {
        if (degree_in(p, j) != 0) return false;
    }
    return true;
}

std::size_t bit_length(uint64_t v) {
    std::size_t bits = 0;
    for (; v != 0; v >>= 1) ++bits;
    return bits;
}

// res(a, b) when the terms decide it (a constant or a low-degree operand
// against a sparse one, neither with other variables); nothing otherwise.
std::optional<Rational> resultant_by_terms(const Poly<Rational>& a, const Poly<Rational>& b, uint32_t m, uint32_t n) {
    if (!free_of_other_variables(a) || !free_of_other_variables(b)) return std::nullopt;
    // res(c, b) = c^n and res(a, c) = c^m for a constant c.
    if (m == 0) return power_of(a.terms.front().coefficient, n);
    if (n == 0) return power_of(b.terms.front().coefficient, m);
    const bool swap = n > m;
    const Poly<Rational>& f = swap ? b : a;
    const Poly<Rational>& g = swap ? a : b;
    const uint32_t df = swap ? n : m, dg = swap ? m : n;
    // The squarings cost about terms · log2(deg f) · deg g steps, the dense
    // road deg f · deg g: the terms decide when they are few.
    if (dg > kLowDegreeOperand || dg == df) return std::nullopt;
    if (memory_product(f.terms.size(), bit_length(df) + 1) > df / 4) return std::nullopt;
    const RationalDense gd = small_dense(g);
    const RationalDense r = sparse_remainder(f, gd);
    if (r.empty()) return Rational(0);
    // res(g, f) = lc(g)^(deg f - deg r) res(g, r), and res(f, g) = (-1)^(mn) res(g, f).
    Rational value = power_of(gd.back(), df - (r.size() - 1)) * euclid_resultant(gd, r);
    if (!swap && ((uint64_t(m) * n) & 1) != 0) value = -value;
    return value;
}

}  // namespace

Poly<Rational> resultant_modular(const Poly<Rational>& a0, const Poly<Rational>& b0) {
    std::vector<std::string> rest(a0.variables.begin() + (a0.variables.empty() ? 0 : 1), a0.variables.end());
    if (a0.terms.empty() || b0.terms.empty()) return Poly<Rational>(Rational(0), rest);
    const uint32_t m = degree_in(a0, 0), n = degree_in(b0, 0);
    if (m + n == 0) return Poly<Rational>(Rational(1), rest);
    if (a0.variables.empty()) {
        // Constants over no variables: res(a, b) = a^n b^m with m = n = 0 handled above.
        return Poly<Rational>(Rational(1), rest);
    }
    if (std::optional<Rational> value = resultant_by_terms(a0, b0, m, n)) {
        Poly<Rational> r(std::move(*value), rest);
        r.order_kind = a0.order_kind;
        r.reserved = a0.reserved;
        return r;
    }
    const mpz_class ca = denominator_lcm(a0), cb = denominator_lcm(b0);
    const Poly<Rational> A = scale(a0, Rational(ca)), B = scale(b0, Rational(cb));
    const std::size_t nv = A.variables.size();

    std::vector<uint32_t> bounds(nv - 1);
    for (std::size_t j = 1; j < nv; ++j) {
        const uint64_t d = uint64_t(n) * degree_in(A, j) + uint64_t(m) * degree_in(B, j);
        if (d > 1u << 24)
            throw Error(ErrorCode::kResourceLimit, "resultant: degree bound " + std::to_string(d) + " too large");
        bounds[j - 1] = static_cast<uint32_t>(d);
    }
    const double bits_needed = n * log2_row_norm(A) + m * log2_row_norm(B) + 2.0;
    // Each prime's image is dense in x: a copy of both operands and the
    // remainders of their Euclidean sequence, weighed before the first.
    require_memory(memory_product(uint64_t(m) + n + 2, 4 * sizeof(uint64_t)), "the resultant's dense images");

    SparseCrtAccumulator acc(nv - 1);
    double bits_covered = 0;
    const Poly<Rational> lead_a = [&] {
        Poly<Rational> l = A.empty_like();
        for (const PolyTerm<Rational>& t : A.terms) {
            if (t.monomial.exponent_or_zero(0) == m) l.terms.push_back(t);
        }
        return l;
    }();
    const Poly<Rational> lead_b = [&] {
        Poly<Rational> l = B.empty_like();
        for (const PolyTerm<Rational>& t : B.terms) {
            if (t.monomial.exponent_or_zero(0) == n) l.terms.push_back(t);
        }
        return l;
    }();
    for (std::size_t index = 0; bits_covered <= bits_needed; ++index) {
        check_wall_clock_limit();
        const uint64_t p = word_prime(index);
        const ModularRing ring = ModularRing::of_known_prime(p);
        // A prime that kills a leading coefficient in x changes the degree: unlucky.
        if (sparse_modular_image(lead_a, ring).is_zero() || sparse_modular_image(lead_b, ring).is_zero()) continue;
        ModularResultant engine(ring, bounds, m, n);
        acc.add_image(engine.image(sparse_modular_image(A, ring), sparse_modular_image(B, ring)), p);
        bits_covered += std::log2(static_cast<double>(p)) - 1e-9;
    }
    Poly<Rational> r = acc.lift(rest);
    mpz_class scale_back = 1, t;
    mpz_pow_ui(t.get_mpz_t(), ca.get_mpz_t(), n);
    scale_back *= t;
    mpz_pow_ui(t.get_mpz_t(), cb.get_mpz_t(), m);
    scale_back *= t;
    if (scale_back != 1) r = scale(r, Rational(mpz_class(1), scale_back));
    r.order_kind = a0.order_kind;
    r.reserved = a0.reserved;
    return r;
}

std::vector<int64_t> poly_residues_mod_prime(const Poly<Rational>& P, int64_t p) {
    const ModularRing ring(p, "poly_residues_mod_prime");
    require_dense_table(P, sizeof(int64_t), false, "the dense coefficient list");
    std::vector<int64_t> r(total_degree(P) + 1, 0);
    const unsigned long pl = static_cast<unsigned long>(p);
    for (const PolyTerm<Rational>& t : P.terms) {
        const uint64_t num = mpz_fdiv_ui(t.coefficient.numerator().get_mpz_t(), pl);
        const uint64_t den = mpz_fdiv_ui(t.coefficient.denominator().get_mpz_t(), pl);
        check_wall_clock_limit();
        const uint32_t e = t.monomial.exponent_or_zero(0);
        r[e] = den == 0 ? 0 : static_cast<int64_t>(ring.mul(num, ring.inv(den)));
    }
    return r;
}

int64_t resultant_mod_prime(std::vector<int64_t> A, std::vector<int64_t> B, int64_t p) {
    const ModularRing ring(p, "resultant_mod_prime");
    return static_cast<int64_t>(
        gfp::resultant(ring, GfpPoly(A, ring).coefficients(), GfpPoly(B, ring).coefficients()));
}

Rational integrate_rational_resultant(const Poly<Rational>& P, const Poly<Rational>& Q) {
    // Both paths are exact: the small cases take the same modular route.
    return resultant(P, Q);
}

}  // namespace tovalix
