// Brown's modular gcd of multivariate polynomials with exact confirmation.
#include "poly/multivariate_gcd.h"

#include <algorithm>
#include <future>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/deadline.h"
#include "base/error.h"
#include "base/thread_pool.h"
#include "poly/multivariate_division.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"
#include "poly/poly_gcd.h"
#include "poly/poly_mul.h"
#include "numbertheory/primes.h"
#include "poly/gfp_poly.h"
#include "poly/sparse_gcd.h"
#include "poly/sparse_modular_poly.h"

namespace tovalix {

namespace {

using SMP = SparseModularPoly;

enum class GcdMethod { kAutomatic, kDense, kSparse };

// Operands with at least this many terms (both together) have their images
// computed on the worker pool: below it a task costs more than it saves.
constexpr std::size_t kParallelTerms = 4096;

// Raised inside the modular recursion when no usable evaluation points turn
// up; the caller then moves on to another prime.
struct UnluckyChoices {};

// A run of terms sharing the first nvars-1 exponents: the polynomial read in
// its last variable.
struct Group {
    std::size_t first;  // index of its first term
    gfp::Coeffs coefficient;
};

std::vector<Group> groups_in_last_variable(const SMP& p) {
    std::vector<Group> out;
    const std::size_t k = p.nvars - 1;
    std::size_t t = 0;
    while (t < p.size()) {
        Group g{t, {}};
        std::size_t u = t;
        while (u < p.size() && compare_exponents(p.exponents(u), p.exponents(t), k) == 0) {
            const uint32_t e = p.exponents(u)[k];
            if (g.coefficient.size() <= e) g.coefficient.resize(e + 1, 0);
            g.coefficient[e] = p.coeffs[u];
            ++u;
        }
        out.push_back(std::move(g));
        t = u;
    }
    return out;
}

SMP from_groups(const SMP& shape, const std::vector<Group>& groups) {
    SMP r;
    r.nvars = shape.nvars;
    const std::size_t k = shape.nvars - 1;
    std::vector<uint32_t> row(shape.nvars);
    for (const Group& g : groups) {
        std::copy(shape.exponents(g.first), shape.exponents(g.first) + k, row.begin());
        for (std::size_t e = 0; e < g.coefficient.size(); ++e) {
            if (g.coefficient[e] == 0) continue;
            row[k] = static_cast<uint32_t>(e);
            r.push(row.data(), g.coefficient[e]);
        }
    }
    return r;
}

gfp::Coeffs content_of(const std::vector<Group>& groups, const ModularRing& ring) {
    gfp::Coeffs c;
    for (const Group& g : groups) {
        c = gfp::gcd(ring, std::move(c), g.coefficient);
        if (c.size() == 1) break;
    }
    return c;
}

void make_monic(SMP& p, const ModularRing& ring) {
    if (p.is_zero() || p.coeffs.back() == 1) return;
    const uint64_t inv = ring.inv(p.coeffs.back());
    for (uint64_t& c : p.coeffs) c = ring.mul(c, inv);
}

bool is_constant(const SMP& p) {
    for (std::size_t t = 0; t < p.size(); ++t) {
        for (std::size_t i = 0; i < p.nvars; ++i) {
            if (p.exponents(t)[i] != 0) return false;
        }
    }
    return true;
}

SMP constant_one(std::size_t nvars) {
    SMP r;
    r.nvars = nvars;
    std::vector<uint32_t> zero(nvars, 0);
    r.push(zero.data(), 1);
    return r;
}


SMP from_dense(const gfp::Coeffs& d) {
    SMP r;
    r.nvars = 1;
    for (std::size_t e = 0; e < d.size(); ++e) {
        if (d[e] == 0) continue;
        const uint32_t x = static_cast<uint32_t>(e);
        r.push(&x, d[e]);
    }
    return r;
}

// The powers 1, a, a^2, ... of one point, for the values there of many
// polynomials in one variable: each value is then a sum of independent
// products, reduced once per three of them (a residue below 2^63 plus three
// products below 2^126 fit a double word), instead of Horner's chain of
// dependent multiplications and reductions, one per coefficient.
class PointPowers {
public:
    PointPowers(const ModularRing& ring, uint64_t a, std::size_t count) : ring_(ring), powers_(std::max<std::size_t>(count, 1)) {
        powers_[0] = 1;
        for (std::size_t i = 1; i < powers_.size(); ++i) powers_[i] = ring.mul(powers_[i - 1], a);
    }

    // The value of the coefficients c (by power, c.size() <= the count made) at the point.
    uint64_t value(const gfp::Coeffs& c) const noexcept {
        const std::size_t n = c.size();
        uint64_t r = 0;
        std::size_t i = 0;
        while (i < n) {
            unsigned __int128 acc = r;
            const std::size_t end = std::min(n, i + 3);
            for (; i < end; ++i) acc += static_cast<unsigned __int128>(c[i]) * powers_[i];
            r = ring_.reduce(ring_.reduce_word(static_cast<uint64_t>(acc >> 64)), static_cast<uint64_t>(acc));
        }
        return r;
    }

private:
    const ModularRing& ring_;
    std::vector<uint64_t> powers_;
};

// The greatest number of coefficients of a group.
std::size_t longest_group(const std::vector<Group>& groups) {
    std::size_t n = 0;
    for (const Group& g : groups) n = std::max(n, g.coefficient.size());
    return n;
}

// The gcd of two monic univariate images and its price in products mod p
// (the unit in which the two interpolations are compared).
gfp::Coeffs counted_gcd(const ModularRing& ring, gfp::Coeffs a, gfp::Coeffs b, std::size_t& work) {
    work += (a.size() + 1) * (b.size() + 1);
    return gfp::gcd(ring, std::move(a), std::move(b));
}

// An image at one point of the last variable with the work it took.
struct PricedImage {
    std::optional<SMP> image;
    std::size_t work = 0;
    bool sparse_failed = false;
};

class ModularGcd {
public:
    ModularGcd(const ModularRing& ring, const std::vector<uint32_t>& bounds, std::mt19937_64& rng,
               GcdMethod method)
        : ring_(ring), bounds_(bounds), rng_(rng), method_(method) {}

    // Products mod p spent so far (both interpolations count in this unit).
    std::size_t work() const noexcept { return work_; }

    // Monic gcd (Lex leading coefficient 1) of A and B over the same nvars.
    SMP gcd(const SMP& A, const SMP& B) {
        check_wall_clock_limit();
        if (A.is_zero()) {
            SMP r = B;
            make_monic(r, ring_);
            return r;
        }
        if (B.is_zero()) {
            SMP r = A;
            make_monic(r, ring_);
            return r;
        }
        const std::size_t v = A.nvars;
        if (v == 0) return constant_one(0);
        if (v == 1) return from_dense(counted_gcd(ring_, dense_in_first_variable(A), dense_in_first_variable(B), work_));
        return gcd_recursive(A, B);
    }

private:
    const ModularRing& ring_;
    const std::vector<uint32_t>& bounds_;
    std::mt19937_64& rng_;
    GcdMethod method_;
    std::size_t work_ = 0;

    enum class Interpolation { kUndecided, kDense, kSparse };

    // Chooses how the images after the first are found at this level: by
    // the dense recursion, whose price the first image has just shown, or by
    // sparse interpolation of the first image's form, whose price follows from
    // the form's size. Both prices count products mod p. Measured: the
    // seven-variable gcd (b3^7 + 3, dense of total degree 7) prices the sparse
    // images of its top level at 60.5 million against 26.9 million dense (a
    // form of 1716 terms, 792 of them in one power of the first variable,
    // against 8^5 univariate gcds), 2.2 to 2.4 times at every level, and the
    // two run about equally fast there; the gcd of products of 20-term
    // polynomials in nine variables prices them at 6,600 against 264,000 and
    // runs in 6 ms sparsely against 90 s densely. A margin of 2 keeps the
    // dense method where the two are close, as it needs no luck with the form.
    Interpolation choose(const SMP& A, const SMP& B, const SMP& form, std::size_t dense_price) const {
        if (method_ == GcdMethod::kSparse) return Interpolation::kSparse;
        const uint32_t da = A.exponents(A.size() - 1)[0], db = B.exponents(B.size() - 1)[0];
        const std::size_t sparse_price = sparse_gcd_cost(form, A.size(), B.size(), da, db);
        return sparse_price < dense_price / kSparseMargin ? Interpolation::kSparse : Interpolation::kDense;
    }

    static constexpr std::size_t kSparseMargin = 2;

    SMP gcd_recursive(const SMP& A0, const SMP& B0) {
        const std::size_t v = A0.nvars, k = v - 1;
        std::vector<Group> ga = groups_in_last_variable(A0);
        std::vector<Group> gb = groups_in_last_variable(B0);
        const gfp::Coeffs ca = content_of(ga, ring_);
        const gfp::Coeffs cb = content_of(gb, ring_);
        const gfp::Coeffs c = gfp::gcd(ring_, ca, cb);
        if (ca.size() > 1) {
            for (Group& g : ga) g.coefficient = gfp::quotient(ring_, g.coefficient, ca);
        }
        if (cb.size() > 1) {
            for (Group& g : gb) g.coefficient = gfp::quotient(ring_, g.coefficient, cb);
        }
        const SMP& A = A0;  // shape (prefix exponents) only; values come from the groups
        const SMP& B = B0;
        const gfp::Coeffs& lead_a = ga.back().coefficient;
        const gfp::Coeffs& lead_b = gb.back().coefficient;
        const gfp::Coeffs gamma = gfp::gcd(ring_, lead_a, lead_b);

        uint32_t da = 0, db = 0;
        for (const Group& g : ga) da = std::max<uint32_t>(da, static_cast<uint32_t>(g.coefficient.size() - 1));
        for (const Group& g : gb) db = std::max<uint32_t>(db, static_cast<uint32_t>(g.coefficient.size() - 1));
        const uint32_t bound = std::min({bounds_[k], da, db});
        const std::size_t needed = bound + (gamma.size() - 1) + 1;

        std::vector<uint64_t> points;
        std::vector<SMP> images;
        std::vector<uint32_t> lead_monomial;
        std::vector<uint64_t> tried;
        std::size_t rejected = 0;
        std::uniform_int_distribution<uint64_t> draw(1, ring_.modulus() - 1);
        // Large operands: the images of one batch are independent, so they
        // go to the worker pool (each task with its own generator).
        const bool parallel = A.size() + B.size() >= kParallelTerms;
        const std::size_t powers = std::max(longest_group(ga), longest_group(gb));
        // Sparse interpolation needs images in at least two variables.
        Interpolation mode =
            method_ != GcdMethod::kDense && k >= 2 ? Interpolation::kUndecided : Interpolation::kDense;
        std::size_t first_price = 0;
        while (images.size() < needed) {
            if (rejected > needed + 32) throw UnluckyChoices{};
            // Undecided, the first image comes alone: its work is the dense price.
            const std::size_t want = mode == Interpolation::kUndecided ? 1 : needed - images.size();
            const SMP* form = mode == Interpolation::kSparse ? &images.front() : nullptr;
            std::vector<uint64_t> batch;
            while (batch.size() < want) {
                const uint64_t a = draw(rng_);
                if (std::find(tried.begin(), tried.end(), a) != tried.end()) continue;
                tried.push_back(a);
                if (gfp::evaluate(ring_, lead_a, a) == 0 || gfp::evaluate(ring_, lead_b, a) == 0) {
                    if (++rejected > needed + 32) throw UnluckyChoices{};
                    continue;
                }
                batch.push_back(a);
            }
            std::vector<PricedImage> results(batch.size());
            if (parallel && batch.size() > 1) {
                ThreadPool& pool = ThreadPool::instance();
                std::vector<std::future<PricedImage>> futures;
                for (uint64_t a : batch) {
                    const uint64_t seed = rng_();
                    futures.push_back(pool.submit([this, &A, &B, &ga, &gb, a, seed, powers, form]() {
                        std::mt19937_64 local(seed);
                        ModularGcd inner(ring_, bounds_, local, method_);
                        return inner.priced_image(A, B, ga, gb, PointPowers(ring_, a, powers), form);
                    }));
                }
                for (std::size_t j = 0; j < batch.size(); ++j) results[j] = pool.wait(futures[j]);
            } else {
                for (std::size_t j = 0; j < batch.size(); ++j) {
                    ModularGcd inner(ring_, bounds_, rng_, method_);
                    results[j] = inner.priced_image(A, B, ga, gb, PointPowers(ring_, batch[j], powers), form);
                }
            }
            for (const PricedImage& r : results) {
                work_ += r.work;
                // A form that does not fit: the rest of this level goes densely.
                if (r.sparse_failed) mode = Interpolation::kDense;
            }
            if (mode == Interpolation::kUndecided) first_price = results.front().work;
            for (std::size_t j = 0; j < batch.size(); ++j) {
                if (!results[j].image) {
                    ++rejected;
                    continue;
                }
                SMP& image = *results[j].image;
                const uint64_t a = batch[j];
                if (is_constant(image)) {
                    // The primitive parts have a gcd of degree 0 in the first k
                    // variables, hence a constant: only the content gcd remains.
                    return content_times_monic(c, constant_one(v));
                }
                const uint32_t* lm = image.exponents(image.size() - 1);
                const int cmp = images.empty() ? -1 : compare_exponents(lm, lead_monomial.data(), k);
                if (cmp > 0) {
                    ++rejected;
                    continue;
                }
                if (cmp < 0) {
                    points.clear();
                    images.clear();
                    lead_monomial.assign(lm, lm + k);
                }
                const uint64_t s = gfp::evaluate(ring_, gamma, a);
                for (uint64_t& x : image.coeffs) x = ring_.mul(x, s);
                points.push_back(a);
                images.push_back(std::move(image));
            }
            if (mode == Interpolation::kUndecided && !images.empty()) {
                const SMP Aa = evaluate_groups(A, ga, PointPowers(ring_, points.front(), powers));
                const SMP Ba = evaluate_groups(B, gb, PointPowers(ring_, points.front(), powers));
                mode = choose(Aa, Ba, images.front(), first_price);
            }
        }
        SMP H = interpolate(images, points, v);
        std::vector<Group> gh = groups_in_last_variable(H);
        const gfp::Coeffs ch = content_of(gh, ring_);
        if (ch.size() > 1) {
            for (Group& g : gh) g.coefficient = gfp::quotient(ring_, g.coefficient, ch);
            H = from_groups(H, gh);
        }
        return content_times_monic(c, std::move(H));
    }

    // The image at x_{v-1} = a, by sparse interpolation of `form` when one is
    // given (densely when that fails), with the work it took.
    PricedImage priced_image(const SMP& A, const SMP& B, const std::vector<Group>& ga, const std::vector<Group>& gb,
                             const PointPowers& a, const SMP* form) {
        PricedImage r;
        if (form != nullptr) {
            const SMP Aa = evaluate_groups(A, ga, a), Ba = evaluate_groups(B, gb, a);
            work_ += A.size() + B.size();
            if (!Aa.is_zero() && !Ba.is_zero()) {
                const uint32_t da = Aa.exponents(Aa.size() - 1)[0], db = Ba.exponents(Ba.size() - 1)[0];
                work_ += sparse_gcd_cost(*form, Aa.size(), Ba.size(), da, db);
                r.image = sparse_gcd_from_form(ring_, Aa, Ba, *form, rng_);
            }
            r.sparse_failed = !r.image;
        }
        if (!r.image) r.image = image_at(A, B, ga, gb, a);
        r.work = work_;
        return r;
    }

    // The monic gcd of A and B (read through their groups) at x_{v-1} = a;
    // nothing when the recursion finds no usable points.
    std::optional<SMP> image_at(const SMP& A, const SMP& B, const std::vector<Group>& ga,
                                const std::vector<Group>& gb, const PointPowers& a) {
        try {
            work_ += A.size() + B.size();
            if (A.nvars == 2) {
                // Univariate images: straight into dense form, no sparse detour.
                return from_dense(counted_gcd(ring_, dense_image(A, ga, a), dense_image(B, gb, a), work_));
            }
            return gcd(evaluate_groups(A, ga, a), evaluate_groups(B, gb, a));
        } catch (const UnluckyChoices&) {
            return std::nullopt;
        }
    }

    gfp::Coeffs dense_image(const SMP& shape, const std::vector<Group>& groups, const PointPowers& a) const {
        gfp::Coeffs d;
        // The groups ascend in the first exponent: the last one is the degree.
        if (!groups.empty()) d.assign(shape.exponents(groups.back().first)[0] + 1, 0);
        for (const Group& g : groups) {
            const uint32_t e = shape.exponents(g.first)[0];
            if (d.size() <= e) d.resize(e + 1, 0);
            d[e] = a.value(g.coefficient);
        }
        gfp::trim(d);
        return d;
    }

    SMP evaluate_groups(const SMP& shape, const std::vector<Group>& groups, const PointPowers& a) const {
        SMP r;
        r.nvars = shape.nvars - 1;
        r.exps.reserve(groups.size() * r.nvars);
        r.coeffs.reserve(groups.size());
        for (const Group& g : groups) {
            const uint64_t value = a.value(g.coefficient);
            if (value != 0) r.push(shape.exponents(g.first), value);
        }
        return r;
    }

    // c (a polynomial in the last variable) times `body`, made monic.
    SMP content_times_monic(const gfp::Coeffs& c, SMP body) {
        if (c.size() > 1) {
            std::vector<Group> g = groups_in_last_variable(body);
            for (Group& x : g) x.coefficient = gfp::mul(ring_, x.coefficient, c);
            body = from_groups(body, g);
        }
        make_monic(body, ring_);
        return body;
    }

    SMP interpolate(const std::vector<SMP>& images, const std::vector<uint64_t>& points, std::size_t v) {
        const std::size_t k = v - 1;
        // Union of the supports (all equal for lucky points, but a coefficient
        // may vanish at one of them).
        std::vector<uint32_t> support = images.front().exps;
        for (std::size_t m = 1; m < images.size(); ++m) {
            const SMP& im = images[m];
            if (im.exps == support) continue;
            std::vector<uint32_t> merged;
            std::size_t i = 0, j = 0;
            const std::size_t ns = support.size() / k, ni = im.size();
            while (i < ns || j < ni) {
                int cmp;
                if (i == ns) cmp = 1;
                else if (j == ni) cmp = -1;
                else cmp = compare_exponents(support.data() + i * k, im.exponents(j), k);
                const uint32_t* src = cmp <= 0 ? support.data() + i * k : im.exponents(j);
                merged.insert(merged.end(), src, src + k);
                if (cmp <= 0) ++i;
                if (cmp >= 0) ++j;
            }
            support = std::move(merged);
        }
        const std::size_t ns = support.size() / k, np = images.size();
        std::vector<uint64_t> values(ns * np, 0);
        for (std::size_t m = 0; m < np; ++m) {
            const SMP& im = images[m];
            std::size_t i = 0;
            for (std::size_t j = 0; j < im.size(); ++j) {
                while (compare_exponents(support.data() + i * k, im.exponents(j), k) != 0) ++i;
                values[i * np + m] = im.coeffs[j];
            }
        }
        NewtonInterpolator newton(points, ring_);
        SMP H;
        H.nvars = v;
        std::vector<uint32_t> row(v);
        for (std::size_t i = 0; i < ns; ++i) {
            gfp::Coeffs d = newton.interpolate(
                std::vector<uint64_t>(values.begin() + i * np, values.begin() + (i + 1) * np));
            std::copy(support.data() + i * k, support.data() + (i + 1) * k, row.begin());
            for (std::size_t e = 0; e < d.size(); ++e) {
                if (d[e] == 0) continue;
                row[k] = static_cast<uint32_t>(e);
                H.push(row.data(), d[e]);
            }
        }
        return H;
    }
};

// Degree of p in each variable (for the modular image as well).
std::vector<uint32_t> degrees(const SMP& p) {
    std::vector<uint32_t> d(p.nvars, 0);
    for (std::size_t t = 0; t < p.size(); ++t) {
        for (std::size_t i = 0; i < p.nvars; ++i) d[i] = std::max(d[i], p.exponents(t)[i]);
    }
    return d;
}

// The image of p in variable k, every other variable set to values[j].
gfp::Coeffs univariate_image(const SMP& p, std::size_t k, const std::vector<std::vector<uint64_t>>& powers,
                               const ModularRing& ring) {
    gfp::Coeffs d;
    for (std::size_t t = 0; t < p.size(); ++t) {
        const uint32_t* e = p.exponents(t);
        uint64_t c = p.coeffs[t];
        for (std::size_t j = 0; j < p.nvars; ++j) {
            if (j != k && e[j] != 0) c = ring.mul(c, powers[j][e[j]]);
        }
        if (d.size() <= e[k]) d.resize(e[k] + 1, 0);
        d[e[k]] = ring.add(d[e[k]], c);
    }
    gfp::trim(d);
    return d;
}

// Upper bounds for the degree of the gcd in each variable: the degree of the
// gcd of univariate images at points where neither leading coefficient in
// that variable vanishes (the image of the gcd then keeps its degree and
// divides the gcd of the images).
std::vector<uint32_t> degree_bounds(const SMP& P, const SMP& Q, const ModularRing& ring, std::mt19937_64& rng) {
    const std::size_t n = P.nvars;
    const std::vector<uint32_t> dp = degrees(P), dq = degrees(Q);
    std::vector<uint32_t> bounds(n);
    std::uniform_int_distribution<uint64_t> draw(1, ring.modulus() - 1);
    for (std::size_t k = 0; k < n; ++k) {
        bounds[k] = std::min(dp[k], dq[k]);
        for (int attempt = 0; attempt < 4 && bounds[k] > 0; ++attempt) {
            std::vector<std::vector<uint64_t>> powers(n);
            for (std::size_t j = 0; j < n; ++j) {
                const uint64_t r = draw(rng);
                powers[j].assign(std::max(dp[j], dq[j]) + 1, 1);
                for (std::size_t e = 1; e < powers[j].size(); ++e) powers[j][e] = ring.mul(powers[j][e - 1], r);
            }
            gfp::Coeffs ip = univariate_image(P, k, powers, ring);
            gfp::Coeffs iq = univariate_image(Q, k, powers, ring);
            if (ip.size() != dp[k] + 1u || iq.size() != dq[k] + 1u) continue;
            bounds[k] = static_cast<uint32_t>(gfp::gcd(ring, std::move(ip), std::move(iq)).size() - 1);
            break;
        }
    }
    return bounds;
}

bool is_constant_poly(const Poly<Rational>& p) {
    for (const PolyTerm<Rational>& t : p.terms) {
        if (t.monomial.degree64() != 0) return false;
    }
    return true;
}

constexpr std::size_t kMaxPrimes = 4096;

// The primitive gcd over Z of primitive integer polynomials P and Q over the
// same two or more variables.
Poly<Rational> primitive_gcd_modular(const Poly<Rational>& P, const Poly<Rational>& Q, GcdMethod method) {
    const std::size_t n = P.variables.size();
    const mpz_class& lead_p = P.terms.back().coefficient.numerator();
    const mpz_class& lead_q = Q.terms.back().coefficient.numerator();
    const mpz_class gamma = integer_gcd(lead_p, lead_q);
    std::mt19937_64 rng(0x9e3779b97f4a7c15ull);

    std::vector<uint32_t> bounds;
    SparseCrtAccumulator acc(n);
    std::vector<uint32_t> lead_monomial;
    Poly<Rational> previous;
    bool have_previous = false;
    // After the first prime the gcd's form is known: the images modulo the
    // next primes come from it by sparse interpolation when that is cheaper
    // than the first prime's work, until it fails once.
    SMP form;
    std::size_t first_work = 0;
    bool form_usable = method != GcdMethod::kDense;
    for (std::size_t index = 0; index < kMaxPrimes; ++index) {
        check_wall_clock_limit();
        const uint64_t p = word_prime(index);
        const unsigned long pl = static_cast<unsigned long>(p);
        if (mpz_fdiv_ui(lead_p.get_mpz_t(), pl) == 0 || mpz_fdiv_ui(lead_q.get_mpz_t(), pl) == 0) continue;
        const ModularRing ring = ModularRing::of_known_prime(p);
        const SMP Pp = sparse_modular_image(P, ring);
        const SMP Qp = sparse_modular_image(Q, ring);
        if (bounds.empty()) {
            bounds = degree_bounds(Pp, Qp, ring, rng);
            if (std::all_of(bounds.begin(), bounds.end(), [](uint32_t b) { return b == 0; })) {
                return Poly<Rational>(Rational(1), P.variables);
            }
        }
        SMP G;
        bool from_form = false;
        if (form_usable && !form.is_zero()) {
            const std::size_t price = sparse_gcd_cost(form, Pp.size(), Qp.size(), sparse_degree_in(Pp, 0),
                                                      sparse_degree_in(Qp, 0));
            if (method == GcdMethod::kSparse || price < first_work) {
                std::optional<SMP> g = sparse_gcd_from_form(ring, Pp, Qp, form, rng);
                if (g) {
                    G = std::move(*g);
                    from_form = true;
                } else {
                    form_usable = false;
                }
            }
        }
        if (!from_form) {
            try {
                ModularGcd engine(ring, bounds, rng, method);
                G = engine.gcd(Pp, Qp);
                if (first_work == 0) first_work = engine.work();
            } catch (const UnluckyChoices&) {
                continue;
            }
        }
        // p divides neither leading coefficient, so the image of the gcd keeps
        // its leading monomial and divides G.
        if (is_constant(G)) return Poly<Rational>(Rational(1), P.variables);
        const uint32_t* lm = G.exponents(G.size() - 1);
        const int cmp = acc.primes() == 0 ? -1 : compare_exponents(lm, lead_monomial.data(), n);
        if (cmp > 0) continue;
        if (cmp < 0) {
            acc = SparseCrtAccumulator(n);
            lead_monomial.assign(lm, lm + n);
            have_previous = false;
            form = G;
        }
        const uint64_t g = mpz_fdiv_ui(gamma.get_mpz_t(), pl);
        for (uint64_t& c : G.coeffs) c = ring.mul(c, g);
        acc.add_image(G, p);
        Poly<Rational> lifted = acc.lift(P.variables);
        // A lift whose coefficients all stay far below the modulus is almost
        // surely final (a wrong one looks like random residues), so it is
        // tried at once; the trial division decides either way.
        const bool stable = have_previous && lifted == previous;
        const bool roomy = acc.max_lifted_bits() + 8 < mpz_sizeinbase(acc.modulus().get_mpz_t(), 2);
        if (stable || roomy) {
            Poly<Rational> H = primitive_part(lifted);
            // The two confirming divisions are independent: one runs on the pool.
            std::future<bool> divides_q =
                ThreadPool::instance().submit([&Q, &H] { return try_exact_divide_multivariate(Q, H).has_value(); });
            const bool divides_p = try_exact_divide_multivariate(P, H).has_value();
            if (ThreadPool::instance().wait(divides_q) && divides_p) return H;
            if (stable) {
                // Consistent but wrong images: start over with fresh primes,
                // densely, as a form can be wrong where the dense method is not.
                acc = SparseCrtAccumulator(n);
                have_previous = false;
                form_usable = false;
                continue;
            }
        }
        previous = std::move(lifted);
        have_previous = true;
    }
    throw Error(ErrorCode::kResourceLimit,
                "gcd_multivariate: no consistent modular images after " + std::to_string(kMaxPrimes) + " primes");
}

Poly<Rational> times_constant(Poly<Rational> g, const Rational& c) {
    if (c.is_one() || c.is_zero()) return g;
    return scale(g, c);
}

Poly<Rational> gcd_multivariate_with(Poly<Rational> A, Poly<Rational> B, GcdMethod method) {
    if (A.terms.empty()) {
        if (B.terms.empty()) return A;
        return make_monic(B);
    }
    if (B.terms.empty()) return make_monic(A);
    if (A.variables != B.variables) {
        std::vector<std::string> merged = merge_variable_lists(A, B);
        A = change_variables(A, merged);
        B = change_variables(B, merged);
    }
    if (A.variables.size() <= 1) return univariate_gcd(std::move(A), std::move(B));
    const Rational ca = content(A), cb = content(B);
    const Rational cg(integer_gcd(ca.numerator(), cb.numerator()));
    const auto order_kind = A.order_kind;
    const auto reserved = A.reserved;
    // Integer operands of content 1 are their own primitive parts: moved, not
    // copied (a copy of a large operand costs as much as a modular image).
    Poly<Rational> P = ca.is_one() ? std::move(A) : primitive_part(A);
    Poly<Rational> Q = cb.is_one() ? std::move(B) : primitive_part(B);
    Poly<Rational> G;
    if (is_constant_poly(P) || is_constant_poly(Q)) {
        G = Poly<Rational>(Rational(1), P.variables);
    } else {
        G = primitive_gcd_modular(P, Q, method);
    }
    G.order_kind = order_kind;
    G.reserved = reserved;
    G.block_size = 0;
    return times_constant(make_monic(G), cg);
}

}  // namespace

Poly<Rational> gcd_multivariate(Poly<Rational> A, Poly<Rational> B) {
    return gcd_multivariate_with(std::move(A), std::move(B), GcdMethod::kAutomatic);
}

Poly<Rational> gcd_multivariate_dense(Poly<Rational> A, Poly<Rational> B) {
    return gcd_multivariate_with(std::move(A), std::move(B), GcdMethod::kDense);
}

Poly<Rational> gcd_multivariate_sparse(Poly<Rational> A, Poly<Rational> B) {
    return gcd_multivariate_with(std::move(A), std::move(B), GcdMethod::kSparse);
}

}  // namespace tovalix
