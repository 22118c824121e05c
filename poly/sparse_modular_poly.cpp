// Sparse images modulo a word prime, Newton
// interpolation and Chinese remaindering for the modular multivariate algorithms.
#include "poly/sparse_modular_poly.h"

#include <algorithm>

#include "base/chinese_remainder.h"
#include "base/error.h"
#include "base/memory_budget.h"

namespace tovalix {

// Terms keep p's order. Each numerator is reduced with mpz_fdiv_ui, whose remainder is never
// negative (-1 becomes p - 1). Terms that reduce to 0 are dropped, and each monomial is padded
// with zeros to nvars exponents.
SparseModularPoly sparse_modular_image(const Poly<Rational>& p, const ModularRing& ring) {
    SparseModularPoly r;
    r.nvars = p.variables.size();
    r.exps.reserve(p.terms.size() * r.nvars);
    r.coeffs.reserve(p.terms.size());
    const unsigned long m = static_cast<unsigned long>(ring.modulus());
    std::vector<uint32_t> row(r.nvars);
    for (const PolyTerm<Rational>& t : p.terms) {
        const uint64_t c = mpz_fdiv_ui(t.coefficient.numerator().get_mpz_t(), m);
        if (c == 0) continue;
        for (std::size_t i = 0; i < r.nvars; ++i) row[i] = t.monomial.exponent_or_zero(i);
        r.push(row.data(), c);
    }
    return r;
}

// Lexicographic comparison of the first n exponents, giving -1, 0 or 1.
int compare_exponents(const uint32_t* a, const uint32_t* b, std::size_t n) noexcept {
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

uint32_t sparse_degree_in(const SparseModularPoly& p, std::size_t i) noexcept {
    uint32_t d = 0;
    for (std::size_t t = 0; t < p.size(); ++t) d = std::max(d, p.exponents(t)[i]);
    return d;
}

// Relies on terms with equal first k exponents being adjacent, as they are when sorted by
// compare_exponents. Each such run collapses to one term with coefficient sum c * a^e; for
// example, 3*x*y^2 + 5*x at y = 2 gives 17*x.
SparseModularPoly evaluate_last_variable(const SparseModularPoly& p, uint64_t a, const ModularRing& ring) {
    SparseModularPoly r;
    if (p.nvars == 0) return p;
    const std::size_t n = p.nvars, k = n - 1;
    r.nvars = k;
    const uint32_t d = sparse_degree_in(p, k);
    std::vector<uint64_t> power(d + 1);
    power[0] = 1;
    // Powers of a up to the degree in the last variable, so each term costs one product.
    for (uint32_t e = 1; e <= d; ++e) power[e] = ring.mul(power[e - 1], a);
    std::size_t t = 0;
    while (t < p.size()) {
        const uint32_t* head = p.exponents(t);
        uint64_t sum = 0;
        std::size_t u = t;
        while (u < p.size() && compare_exponents(p.exponents(u), head, k) == 0) {
            sum = ring.add(sum, ring.mul(p.coeffs[u], power[p.exponents(u)[k]]));
            ++u;
        }
        if (sum != 0) r.push(head, sum);
        t = u;
    }
    return r;
}

// Stores each term's coefficient at the index of its first exponent. The other exponents are not
// read, and a later term with the same first exponent replaces an earlier one.
gfp::Coeffs dense_in_first_variable(const SparseModularPoly& p) {
    uint32_t top = 0;
    for (std::size_t t = 0; t < p.size(); ++t) top = std::max(top, p.exponents(t)[0]);
    // Dense up to the degree: weighed from it before it is made.
    require_memory(memory_product(std::size_t{top} + 1, sizeof(uint64_t)), "the gcd's dense images");
    gfp::Coeffs d;
    if (p.size() > 0) d.reserve(std::size_t{top} + 1);
    for (std::size_t t = 0; t < p.size(); ++t) {
        const uint32_t e = p.exponents(t)[0];
        if (d.size() <= e) d.resize(e + 1, 0);
        d[e] = p.coeffs[t];
    }
    return d;
}

// Points must be pairwise distinct modulo p, or a difference, and so the product to invert, is 0.
// For n = 3 the stored differences are x1 - x0, x2 - x1, x2 - x0.
NewtonInterpolator::NewtonInterpolator(const std::vector<uint64_t>& points, const ModularRing& ring)
    : ring_(ring), points_(points) {
    const std::size_t n = points.size();
    // All differences x_i - x_{i-j} (j >= 1, i >= j, in that order) inverted
    // together (Montgomery's trick): one inverse and three products each.
    inverse_differences_.clear();
    // There are n(n-1)/2 entries; the guard keeps n - 1 from wrapping when n is 0.
    inverse_differences_.reserve(n * (n - (n ? 1 : 0)) / 2);
    for (std::size_t j = 1; j < n; ++j) {
        for (std::size_t i = j; i < n; ++i) inverse_differences_.push_back(ring.sub(points[i], points[i - j]));
    }
    std::vector<uint64_t> prefix(inverse_differences_.size());
    uint64_t acc = 1;
    for (std::size_t k = 0; k < inverse_differences_.size(); ++k) {
        prefix[k] = acc;
        acc = ring.mul(acc, inverse_differences_[k]);
    }
    // inv starts as the inverse of the whole product. At step k it is the inverse of the first k +
    // 1 entries, so inv times prefix[k] is 1/d_k, and inv times d_k drops d_k for the next step.
    uint64_t inv = ring.inv(acc);
    for (std::size_t k = inverse_differences_.size(); k-- > 0;) {
        const uint64_t d = inverse_differences_[k];
        inverse_differences_[k] = ring.mul(inv, prefix[k]);
        inv = ring.mul(inv, d);
    }
}

// c holds at least n values at the points and is taken by value so the divided differences are
// built in place. For example, points 0,1,2 with values 1,2,5 give 1,1,1, which is 1 + x + x(x -
// 1) = x^2 + 1.
gfp::Coeffs NewtonInterpolator::interpolate(std::vector<uint64_t> c) const {
    const std::size_t n = points_.size();
    std::size_t offset = 0;
    for (std::size_t j = 1; j < n; ++j) {
        // Row j holds 1/(x_i - x_{i-j}) for i = j .. n-1; walk it downwards.
        const uint64_t* row = inverse_differences_.data() + offset;
        // The walk goes downwards so that c[i - 1] still holds the previous level's difference; i
        // stops at j >= 1 and never wraps.
        for (std::size_t i = n - 1; i >= j; --i) c[i] = ring_.mul(ring_.sub(c[i], c[i - 1]), row[i - j]);
        offset += n - j;
    }
    // Horner on the Newton form: r = c[n-1]; r = r*(x - x_i) + c[i].
    gfp::Coeffs r;
    if (n == 0) return r;
    r.assign(n, 0);
    std::size_t len = 1;
    r[0] = c[n - 1];
    for (std::size_t i = n - 1; i-- > 0;) {
        const uint64_t xi = ring_.neg(points_[i]);
        // r := r*(x - x_i)
        r[len] = r[len - 1];
        // Coefficients shift up one power while each is multiplied by -x_i, giving r*(x - x_i) in
        // place.
        for (std::size_t k = len - 1; k > 0; --k) r[k] = ring_.add(r[k - 1], ring_.mul(r[k], xi));
        r[0] = ring_.mul(r[0], xi);
        ++len;
        r[0] = ring_.add(r[0], c[i]);
    }
    gfp::trim(r);
    return r;
}

// Both term lists must be ascending under compare_exponents with the same variable count, and they
// are merged in one pass. A term absent from the image takes residue 0, and a new term starts from
// 0. modulus_ is multiplied by p only after the merge, which uses the old modulus.
void SparseCrtAccumulator::add_image(const SparseModularPoly& image, uint64_t p) {
    std::vector<uint32_t> exps;
    std::vector<mpz_class> values;
    exps.reserve(std::max(exps_.size(), image.exps.size()));
    values.reserve(std::max(values_.size(), image.coeffs.size()));
    const ModularRing ring = ModularRing::of_known_prime(p);
    const uint64_t m_inv = inverse_mod_prime(modulus_, ring);
    auto merge = [&](const uint32_t* e, const mpz_class* old, uint64_t residue) {
        if (old == nullptr && residue == 0) return;
        mpz_class v = old ? *old : mpz_class(0);
        crt_extend(v, modulus_, m_inv, residue, ring);
        // Values that come out 0 are dropped, so only nonzero terms are kept.
        if (v == 0) return;
        exps.insert(exps.end(), e, e + nvars_);
        values.push_back(std::move(v));
    };
    std::size_t i = 0, j = 0;
    const std::size_t na = values_.size(), nb = image.size();
    while (i < na || j < nb) {
        int c;
        if (i == na) c = 1;
        else if (j == nb) c = -1;
        else c = compare_exponents(exps_.data() + i * nvars_, image.exponents(j), nvars_);
        if (c < 0) {
            merge(exps_.data() + i * nvars_, &values_[i], 0);
            ++i;
        } else if (c > 0) {
            merge(image.exponents(j), nullptr, image.coeffs[j]);
            ++j;
        } else {
            merge(exps_.data() + i * nvars_, &values_[i], image.coeffs[j]);
            ++i;
            ++j;
        }
    }
    exps_ = std::move(exps);
    values_ = std::move(values);
    modulus_ *= static_cast<unsigned long>(p);
    ++primes_;
}

// Maps each stored value to the symmetric range, where anything above half the modulus is taken as
// negative. For example, with modulus 7*11 = 77, half is 38 and 75 lifts to -2.
Poly<Rational> SparseCrtAccumulator::lift(const std::vector<std::string>& variables) const {
    Poly<Rational> r(Rational(0), variables);
    const mpz_class half = modulus_ / 2;
    r.terms.reserve(values_.size());
    for (std::size_t i = 0; i < values_.size(); ++i) {
        mpz_class v = values_[i];
        if (v > half) v -= modulus_;
        r.terms.push_back(PolyTerm<Rational>{Monomial(exps_.data() + i * nvars_, nvars_), Rational(std::move(v))});
    }
    return r;
}

std::size_t SparseCrtAccumulator::max_lifted_bits() const {
    const mpz_class half = modulus_ / 2;
    std::size_t bits = 0;
    for (const mpz_class& v0 : values_) {
        // The magnitude is taken in the same symmetric range as lift, so 75 modulo 77 counts as 2,
        // which is two bits.
        mpz_class v = v0 > half ? mpz_class(modulus_ - v0) : v0;
        bits = std::max<std::size_t>(bits, mpz_sizeinbase(v.get_mpz_t(), 2));
    }
    return bits;
}

}  // namespace tovalix
