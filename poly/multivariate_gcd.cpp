// Brown's modular gcd of multivariate polynomials with exact confirmation.
#include "poly/multivariate_gcd.h"

#include <algorithm>
#include <bit>
#include <future>
#include <numeric>
#include <optional>
#include <queue>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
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
#include "poly/factor_binomial.h"
#include "poly/factor_univariate.h"
#include "numbertheory/arithmetic_functions.h"
#include "numbertheory/cyclotomic_polynomial.h"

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
    MemoryGrowth growth("the gcd's dense images");
    std::size_t t = 0;
    while (t < p.size()) {
        Group g{t, {}};
        std::size_t u = t;
        uint32_t top = 0;
        while (u < p.size() && compare_exponents(p.exponents(u), p.exponents(t), k) == 0) {
            top = std::max(top, p.exponents(u)[k]);
            ++u;
        }
        // Each group is dense in the last variable: weighed before it is made.
        growth.add(memory_product(std::size_t{top} + 1, sizeof(uint64_t)));
        g.coefficient.assign(std::size_t{top} + 1, 0);
        for (u = t; u < p.size() && compare_exponents(p.exponents(u), p.exponents(t), k) == 0; ++u) {
            g.coefficient[p.exponents(u)[k]] = p.coeffs[u];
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

// The content of p in its last variable: the gcd of the coefficients of its
// runs, the last run (often the simplest: a Lex leading coefficient) first,
// stopping as soon as it is a constant; a run is read into dense form only
// when it is reached.
gfp::Coeffs content_in_last_variable(const SMP& p, const ModularRing& ring) {
    const std::size_t k = p.nvars - 1;
    gfp::Coeffs c, run;
    std::size_t end = p.size();
    while (end > 0) {
        std::size_t begin = end - 1;
        while (begin > 0 && compare_exponents(p.exponents(begin - 1), p.exponents(end - 1), k) == 0) --begin;
        require_memory(memory_product(std::size_t{p.exponents(end - 1)[k]} + 1, sizeof(uint64_t)),
                       "the gcd's dense images");
        run.assign(p.exponents(end - 1)[k] + 1, 0);
        for (std::size_t t = begin; t < end; ++t) run[p.exponents(t)[k]] = p.coeffs[t];
        c = gfp::gcd(ring, std::move(c), run);
        if (c.size() == 1) break;
        end = begin;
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
        const uint64_t two_64 = ring.reduce(1, 0);
        two_128_ = ring.mul(two_64, two_64);
    }

    // The value at the point of the n coefficients c (by power, n <= the count made).
    // The products are summed in three words and reduced once: the reductions,
    // not the products, were most of the cost of an evaluation.
    uint64_t value(const uint64_t* c, std::size_t n) const noexcept {
        unsigned __int128 acc = 0;
        uint64_t carries = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned __int128 product = static_cast<unsigned __int128>(c[i]) * powers_[i];
            carries += __builtin_add_overflow(acc, product, &acc) ? 1 : 0;
        }
        uint64_t r = ring_.reduce(ring_.reduce_word(static_cast<uint64_t>(acc >> 64)), static_cast<uint64_t>(acc));
        if (carries != 0) r = ring_.add(r, ring_.mul(ring_.reduce_word(carries), two_128_));
        return r;
    }

private:
    const ModularRing& ring_;
    std::vector<uint64_t> powers_;
    uint64_t two_128_ = 0;  // 2^128 mod p
};

// An operand of the dense recursion at every level v = n, n-1, ..., 1 at
// once. At level v, with the variables after x_{v-1} set to values, the
// operand is a polynomial in x_0 .. x_{v-1}, read as groups (one per monomial
// in x_0 .. x_{v-2} that occurs, in Lex order) whose coefficients are dense
// polynomials in x_{v-1}, stored as blocks of one flat array. Which groups
// occur does not depend on the values (a coefficient may vanish, a group
// stays), so the levels are laid out once per operand and setting x_{v-1}
// writes each group's value straight into its slot of the array one level
// down: the recursion then neither regroups terms nor allocates per group.
class LevelLayout {
public:
    struct Level {
        std::vector<uint32_t> prefix;  // v - 1 exponents per group
        std::vector<std::size_t> offset;  // group g is [offset[g], offset[g + 1])
        std::vector<std::size_t> slot;    // where group g's value goes one level down
        std::size_t groups() const noexcept { return offset.size() - 1; }
        std::size_t width() const noexcept { return offset.back(); }
    };

    explicit LevelLayout(const SMP& p) : levels_(p.nvars + 1) {
        const std::size_t n = p.nvars;
        Level& top = levels_[n];
        const std::size_t k = n - 1;
        // The top level is dense in the last variable in each group: its size
        // is weighed from the degrees before any of it is built (a gcd of
        // x^(10^8) y + 1 and y would otherwise ask for gigabytes). The engine
        // keeps the operand's values and one buffer of the same width.
        // The terms [t, end) share their exponents but the last, and need
        // `width` slots for it.
        auto group_from = [&](std::size_t t, std::size_t& end) {
            uint32_t width = 0;
            for (end = t; end < p.size() && compare_exponents(p.exponents(end), p.exponents(t), k) == 0; ++end)
                width = std::max(width, p.exponents(end)[k] + 1);
            return width;
        };
        std::size_t width_total = 0;
        for (std::size_t t = 0, u = 0; t < p.size(); t = u) width_total += group_from(t, u);
        require_memory(memory_product(width_total, 2 * sizeof(uint64_t)), "the gcd's dense images");
        top.offset.push_back(0);
        for (std::size_t t = 0; t < p.size();) {
            std::size_t u = t;
            const uint32_t width = group_from(t, u);
            const std::size_t start = top.offset.back();
            top.prefix.insert(top.prefix.end(), p.exponents(t), p.exponents(t) + k);
            top.offset.push_back(start + width);
            check_wall_clock_limit(width);
            top_values_.resize(start + width, 0);
            for (; t < u; ++t) top_values_[start + p.exponents(t)[k]] = p.coeffs[t];
        }
        for (std::size_t v = n; v >= 2; --v) {
            Level& upper = levels_[v];
            Level& lower = levels_[v - 1];
            const std::size_t ku = v - 1, kl = v - 2;
            lower.offset.push_back(0);
            upper.slot.resize(upper.groups());
            for (std::size_t g = 0; g < upper.groups();) {
                const uint32_t* head = upper.prefix.data() + g * ku;
                std::size_t h = g;
                uint32_t width = 0;
                while (h < upper.groups() && compare_exponents(upper.prefix.data() + h * ku, head, kl) == 0) {
                    width = std::max(width, upper.prefix[h * ku + kl] + 1);
                    upper.slot[h] = lower.offset.back() + upper.prefix[h * ku + kl];
                    ++h;
                }
                lower.prefix.insert(lower.prefix.end(), head, head + kl);
                lower.offset.push_back(lower.offset.back() + width);
                g = h;
            }
            // Each lower level is as dense, in its own variable, and the
            // engine keeps one buffer per operand for it: weighed before any
            // is made (x^(10^8) - 1 in x, y is one group at the top, and 10^8
            // slots one level down).
            require_memory(memory_product(lower.width(), 2 * sizeof(uint64_t)), "the gcd's dense images");
        }
    }

    const Level& level(std::size_t v) const noexcept { return levels_[v]; }
    const gfp::Coeffs& top_values() const noexcept { return top_values_; }

private:
    std::vector<Level> levels_;
    gfp::Coeffs top_values_;
};

// The degree of a block (-1 when it is zero).
long block_degree(const uint64_t* c, std::size_t n) noexcept {
    while (n > 0 && c[n - 1] == 0) --n;
    return static_cast<long>(n) - 1;
}

gfp::Coeffs block_coeffs(const uint64_t* c, std::size_t n) {
    gfp::Coeffs r(c, c + n);
    gfp::trim(r);
    return r;
}

// The operand at level v with its values: the array of the level's layout,
// held in a buffer of the engine.
struct LevelOperand {
    const LevelLayout::Level* level;
    uint64_t* values;
    std::size_t terms;  // nonzero values
    const uint64_t* block(std::size_t g) const noexcept { return values + level->offset[g]; }
    std::size_t block_size(std::size_t g) const noexcept { return level->offset[g + 1] - level->offset[g]; }
};

// The gcd of two monic univariate images and its price in products mod p
// (the unit in which the two interpolations are compared).
gfp::Coeffs counted_gcd(const ModularRing& ring, gfp::Coeffs a, gfp::Coeffs b, std::size_t& work) {
    work += (a.size() + 1) * (b.size() + 1);
    // Far apart in degree, the larger is first reduced by a division, linear
    // in its length: a gcd step that keeps the whole of it rescales it on
    // every step, quadratic in it (x^(10^8) - 1 against x^2 - 1).
    if (a.size() < b.size()) std::swap(a, b);
    gfp::trim(b);
    if (b.size() > 1 && a.size() > 2 * b.size()) a = gfp::rem(ring, a, b);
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
        const LevelLayout la(A), lb(B);
        layout_a_ = &la;
        layout_b_ = &lb;
        uint64_t* a = buffer(0, v, la.top_values().size());
        uint64_t* b = buffer(1, v, lb.top_values().size());
        std::copy(la.top_values().begin(), la.top_values().end(), a);
        std::copy(lb.top_values().begin(), lb.top_values().end(), b);
        return gcd_at_level(v, LevelOperand{&la.level(v), a, A.size()}, LevelOperand{&lb.level(v), b, B.size()});
    }

private:
    const ModularRing& ring_;
    const std::vector<uint32_t>& bounds_;
    std::mt19937_64& rng_;
    GcdMethod method_;
    std::size_t work_ = 0;
    const LevelLayout* layout_a_ = nullptr;
    const LevelLayout* layout_b_ = nullptr;
    // The arrays of the two operands by level, reused from point to point:
    // a fresh array per evaluation costs more in page faults than the
    // evaluation itself.
    std::vector<gfp::Coeffs> buffers_[2];

    uint64_t* buffer(int operand, std::size_t v, std::size_t width) {
        std::vector<gfp::Coeffs>& b = buffers_[operand];
        if (b.size() <= v) b.resize(v + 1);
        if (b[v].size() < width) b[v].resize(width);
        return b[v].data();
    }

    // An engine for the images of one task on the worker pool: the same
    // ring, bounds, method and layouts, its own generator and buffers.
    ModularGcd(const ModularGcd& parent, std::mt19937_64& rng)
        : ring_(parent.ring_), bounds_(parent.bounds_), rng_(rng), method_(parent.method_),
          layout_a_(parent.layout_a_), layout_b_(parent.layout_b_) {}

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
    Interpolation choose(std::size_t a_terms, std::size_t b_terms, uint32_t da, uint32_t db, const SMP& form,
                         std::size_t dense_price) const {
        if (method_ == GcdMethod::kSparse) return Interpolation::kSparse;
        const std::size_t sparse_price = sparse_gcd_cost(form, a_terms, b_terms, da, db);
        return sparse_price < dense_price / kSparseMargin ? Interpolation::kSparse : Interpolation::kDense;
    }

    static constexpr std::size_t kSparseMargin = 2;

    // The content in x_{v-1} of an operand at level v (zero blocks skipped),
    // the last group first (see content_in_last_variable).
    gfp::Coeffs level_content(const LevelOperand& x) const {
        gfp::Coeffs c;
        for (std::size_t g = x.level->groups(); g-- > 0;) {
            const long d = block_degree(x.block(g), x.block_size(g));
            if (d < 0) continue;
            c = gfp::gcd(ring_, std::move(c), block_coeffs(x.block(g), static_cast<std::size_t>(d) + 1));
            if (c.size() == 1) break;
        }
        return c;
    }

    void divide_blocks(LevelOperand& x, const gfp::Coeffs& c) const {
        for (std::size_t g = 0; g < x.level->groups(); ++g) {
            uint64_t* b = x.values + x.level->offset[g];
            const std::size_t n = x.block_size(g);
            const gfp::Coeffs q = gfp::quotient(ring_, block_coeffs(b, n), c);
            std::fill(b, b + n, 0);
            std::copy(q.begin(), q.end(), b);
        }
    }

    SMP gcd_at_level(std::size_t v, LevelOperand A, LevelOperand B) {
        check_wall_clock_limit();
        const std::size_t k = v - 1;
        const gfp::Coeffs ca = level_content(A);
        const gfp::Coeffs cb = level_content(B);
        const gfp::Coeffs c = gfp::gcd(ring_, ca, cb);
        if (ca.size() > 1) divide_blocks(A, ca);
        if (cb.size() > 1) divide_blocks(B, cb);
        const std::size_t top_a = A.level->groups() - 1, top_b = B.level->groups() - 1;
        const gfp::Coeffs lead_a = block_coeffs(A.block(top_a), A.block_size(top_a));
        const gfp::Coeffs lead_b = block_coeffs(B.block(top_b), B.block_size(top_b));
        const gfp::Coeffs gamma = gfp::gcd(ring_, lead_a, lead_b);

        long da = 0, db = 0;
        std::size_t powers = 1;
        for (std::size_t g = 0; g < A.level->groups(); ++g) {
            da = std::max(da, block_degree(A.block(g), A.block_size(g)));
            powers = std::max(powers, A.block_size(g));
        }
        for (std::size_t g = 0; g < B.level->groups(); ++g) {
            db = std::max(db, block_degree(B.block(g), B.block_size(g)));
            powers = std::max(powers, B.block_size(g));
        }
        const uint32_t bound = std::min<uint32_t>({bounds_[k], static_cast<uint32_t>(da), static_cast<uint32_t>(db)});
        const std::size_t needed = bound + (gamma.size() - 1) + 1;

        std::vector<uint64_t> points;
        std::vector<SMP> images;
        std::vector<uint32_t> lead_monomial;
        std::vector<uint64_t> tried;
        std::size_t rejected = 0;
        std::uniform_int_distribution<uint64_t> draw(1, ring_.modulus() - 1);
        // Large operands: the images of one batch are independent, so they
        // go to the worker pool (each task with its own generator).
        const bool parallel = A.terms + B.terms >= kParallelTerms;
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
                    futures.push_back(pool.submit([this, v, &A, &B, a, seed, powers, form]() {
                        std::mt19937_64 local(seed);
                        ModularGcd inner(*this, local);
                        return inner.priced_image(v, A, B, PointPowers(ring_, a, powers), form);
                    }));
                }
                for (std::size_t j = 0; j < batch.size(); ++j) results[j] = pool.wait(futures[j]);
            } else {
                for (std::size_t j = 0; j < batch.size(); ++j) {
                    results[j] = priced_image(v, A, B, PointPowers(ring_, batch[j], powers), form);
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
                const PointPowers at(ring_, points.front(), powers);
                const LevelOperand Aa = evaluate(v, 0, A, at);
                const LevelOperand Ba = evaluate(v, 1, B, at);
                mode = choose(Aa.terms, Ba.terms, degree_in_first(Aa), degree_in_first(Ba), images.front(),
                              first_price);
            }
        }
        SMP H = interpolate(images, points, v);
        const gfp::Coeffs ch = content_in_last_variable(H, ring_);
        if (ch.size() > 1) {
            std::vector<Group> gh = groups_in_last_variable(H);
            for (Group& g : gh) g.coefficient = gfp::quotient(ring_, g.coefficient, ch);
            H = from_groups(H, gh);
        }
        return content_times_monic(c, std::move(H));
    }

    // The degree in x_0 of an operand at level 2 or more: its last group, a
    // nonzero leading coefficient, has the greatest exponent of x_0.
    static uint32_t degree_in_first(const LevelOperand& x) noexcept {
        const std::size_t last = x.level->groups() - 1;
        const std::size_t stride = x.level->prefix.size() / x.level->groups();
        return x.level->prefix[last * stride];
    }

    // The operand at level v with x_{v-1} set to the point: the array of
    // level v - 1, each group's value in its slot.
    LevelOperand evaluate(std::size_t v, int operand, const LevelOperand& x, const PointPowers& a) {
        const LevelLayout::Level& lower = (operand == 0 ? layout_a_ : layout_b_)->level(v - 1);
        LevelOperand r{&lower, buffer(operand, v - 1, lower.width()), 0};
        std::fill(r.values, r.values + lower.width(), 0);
        const LevelLayout::Level& upper = *x.level;
        for (std::size_t g = 0; g < upper.groups(); ++g) {
            check_wall_clock_limit(x.block_size(g));
            const uint64_t value = a.value(x.block(g), x.block_size(g));
            r.values[upper.slot[g]] = value;
            r.terms += value != 0;
        }
        return r;
    }

    // The operand at level v (at least 2) as a sparse polynomial.
    static SMP sparse_of(std::size_t v, const LevelOperand& x) {
        const LevelLayout::Level& level = *x.level;
        const std::size_t k = v - 1;
        SMP r;
        r.nvars = v;
        r.exps.reserve(x.terms * v);
        r.coeffs.reserve(x.terms);
        std::vector<uint32_t> row(v);
        for (std::size_t g = 0; g < level.groups(); ++g) {
            check_wall_clock_limit(x.block_size(g));
            std::copy(level.prefix.data() + g * k, level.prefix.data() + (g + 1) * k, row.begin());
            for (std::size_t e = 0; e < x.block_size(g); ++e) {
                if (x.block(g)[e] == 0) continue;
                row[k] = static_cast<uint32_t>(e);
                r.push(row.data(), x.block(g)[e]);
            }
        }
        return r;
    }

    // The image at x_{v-1} = a, by sparse interpolation of `form` when one is
    // given (densely when that fails), with the work it took (not added to
    // this engine's count).
    PricedImage priced_image(std::size_t v, const LevelOperand& A, const LevelOperand& B, const PointPowers& a,
                             const SMP* form) {
        PricedImage r;
        const std::size_t before = work_;
        const LevelOperand Aa = evaluate(v, 0, A, a);
        const LevelOperand Ba = evaluate(v, 1, B, a);
        work_ += A.terms + B.terms;
        if (form != nullptr) {
            if (Aa.terms != 0 && Ba.terms != 0) {
                const SMP As = sparse_of(v - 1, Aa), Bs = sparse_of(v - 1, Ba);
                const uint32_t da = As.exponents(As.size() - 1)[0], db = Bs.exponents(Bs.size() - 1)[0];
                work_ += sparse_gcd_cost(*form, As.size(), Bs.size(), da, db);
                r.image = sparse_gcd_from_form(ring_, As, Bs, *form, rng_);
            }
            r.sparse_failed = !r.image;
        }
        if (!r.image) r.image = image_at(v, Aa, Ba);
        r.work = work_ - before;
        work_ = before;
        return r;
    }

    // The monic gcd of the operands at level v - 1 (A and B at level v read
    // at a point); nothing when the recursion finds no usable points.
    std::optional<SMP> image_at(std::size_t v, const LevelOperand& Aa, const LevelOperand& Ba) {
        try {
            if (v == 2) {
                // Univariate images: the level-1 arrays are dense already.
                return from_dense(counted_gcd(ring_, block_coeffs(Aa.values, Aa.level->width()),
                                              block_coeffs(Ba.values, Ba.level->width()), work_));
            }
            return gcd_at_level(v - 1, Aa, Ba);
        } catch (const UnluckyChoices&) {
            return std::nullopt;
        }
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

// The image of p in variable k, every other variable set to values[j], as
// (exponent, coefficient) pairs by ascending exponent without zeros. Powers
// of a value come from a table up to a modest degree, beyond it by repeated
// squaring: nothing grows with the degrees, which can be far beyond any
// dense form (x^(10^8) y + x + 1).
std::vector<std::pair<uint32_t, uint64_t>> sparse_univariate_image(const SMP& p, std::size_t k,
                                                                   const std::vector<uint64_t>& values,
                                                                   const ModularRing& ring) {
    constexpr uint32_t kTabledDegree = 1u << 12;
    const std::vector<uint32_t> d = degrees(p);
    std::vector<std::vector<uint64_t>> powers(p.nvars);
    for (std::size_t j = 0; j < p.nvars; ++j) {
        if (j == k || d[j] > kTabledDegree) continue;
        powers[j].assign(d[j] + 1, 1);
        for (std::size_t e = 1; e <= d[j]; ++e) powers[j][e] = ring.mul(powers[j][e - 1], values[j]);
    }
    std::vector<std::pair<uint32_t, uint64_t>> terms;
    terms.reserve(p.size());
    for (std::size_t t = 0; t < p.size(); ++t) {
        const uint32_t* e = p.exponents(t);
        uint64_t c = p.coeffs[t];
        for (std::size_t j = 0; j < p.nvars && c != 0; ++j) {
            if (j == k || e[j] == 0) continue;
            c = ring.mul(c, powers[j].empty() ? ring.pow(values[j], e[j]) : powers[j][e[j]]);
        }
        if (c != 0) terms.emplace_back(e[k], c);
    }
    std::sort(terms.begin(), terms.end());
    std::size_t out = 0;
    for (std::size_t t = 0; t < terms.size();) {
        uint64_t c = 0;
        const uint32_t e = terms[t].first;
        for (; t < terms.size() && terms[t].first == e; ++t) c = ring.add(c, terms[t].second);
        if (c != 0) terms[out++] = {e, c};
    }
    terms.resize(out);
    return terms;
}

// The dense form of a sparse image, weighed first: its size is its degree.
gfp::Coeffs dense_image(const std::vector<std::pair<uint32_t, uint64_t>>& terms) {
    if (terms.empty()) return {};
    const std::size_t size = std::size_t{terms.back().first} + 1;
    require_memory(memory_product(size, sizeof(uint64_t)), "the gcd's dense images");
    gfp::Coeffs d(size, 0);
    for (const auto& [e, c] : terms) d[e] = c;
    return d;
}

// The sparse image a reduced modulo the dense m (degree at least 1): the
// powers of x modulo m from one exponent to the next, so the cost follows the
// number of terms and the logarithms of the gaps, not the degree of a.
gfp::Coeffs sparse_rem(const ModularRing& ring, const std::vector<std::pair<uint32_t, uint64_t>>& a,
                       const gfp::Coeffs& m) {
    gfp::Coeffs r, power{1};
    const gfp::Coeffs x{0, 1};
    uint32_t at = 0;
    for (const auto& [e, c] : a) {
        check_wall_clock_limit(m.size());
        if (e != at) {
            power = gfp::rem(ring, gfp::mul(ring, power, gfp::powmod(ring, x, mpz_class(e - at), m)), m);
            at = e;
        }
        r = gfp::add(ring, r, gfp::scale(ring, power, c));
    }
    gfp::trim(r);
    return r;
}

// The degree of the gcd of two non-zero univariate images: the dense gcd
// when both are small or close in degree, else the larger reduced modulo the
// smaller first, so that only the smaller is ever dense.
std::size_t image_gcd_degree(const ModularRing& ring, const std::vector<std::pair<uint32_t, uint64_t>>& a,
                             const std::vector<std::pair<uint32_t, uint64_t>>& b) {
    const auto& small = a.back().first <= b.back().first ? a : b;
    const auto& large = &small == &a ? b : a;
    if (small.back().first == 0) return 0;
    const gfp::Coeffs s = dense_image(small);
    constexpr uint32_t kDenseDegree = 1u << 12;
    if (large.back().first <= kDenseDegree || large.back().first <= 4 * small.back().first) {
        return static_cast<std::size_t>(gfp::gcd(ring, dense_image(large), s).size() - 1);
    }
    return static_cast<std::size_t>(gfp::gcd(ring, s, sparse_rem(ring, large, s)).size() - 1);
}

// Upper bounds for the degree of the gcd in each variable: the degree of the
// gcd of univariate images at points where neither leading coefficient in
// that variable vanishes (the image of the gcd then keeps its degree and
// divides the gcd of the images).
// True when some coefficient of p in x_k is a non-zero constant: a power of
// x_k alone that no other term with that power of x_k joins.
bool has_constant_coefficient(const SMP& p, std::size_t k) {
    std::vector<std::pair<uint32_t, bool>> powers;  // (power of x_k, term free of the others)
    powers.reserve(p.size());
    for (std::size_t t = 0; t < p.size(); ++t) {
        const uint32_t* e = p.exponents(t);
        bool alone = true;
        for (std::size_t j = 0; j < p.nvars && alone; ++j) alone = j == k || e[j] == 0;
        powers.emplace_back(e[k], alone);
    }
    std::sort(powers.begin(), powers.end());
    for (std::size_t i = 0; i < powers.size(); ++i) {
        const bool single = (i == 0 || powers[i - 1].first != powers[i].first) &&
                            (i + 1 == powers.size() || powers[i + 1].first != powers[i].first);
        if (single && powers[i].second) return true;
    }
    return false;
}

std::vector<uint32_t> degree_bounds(const SMP& P, const SMP& Q, const ModularRing& ring, std::mt19937_64& rng) {
    const std::size_t n = P.nvars;
    const std::vector<uint32_t> dp = degrees(P), dq = degrees(Q);
    std::vector<uint32_t> bounds(n);
    for (std::size_t k = 0; k < n; ++k) bounds[k] = std::min(dp[k], dq[k]);
    std::uniform_int_distribution<uint64_t> draw(1, ring.modulus() - 1);
    // The cheapest images first. A gcd free of x_k divides every coefficient
    // in x_k of both operands, so once a bound is 0, a constant coefficient
    // in x_k makes the gcd 1: the images in the other variables, which can
    // be of any degree, are not needed then.
    std::vector<std::size_t> order(n);
    for (std::size_t k = 0; k < n; ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::max(dp[a], dq[a]) < std::max(dp[b], dq[b]);
    });
    for (std::size_t k : order) {
        check_wall_clock_limit();
        for (int attempt = 0; attempt < 4 && bounds[k] > 0; ++attempt) {
            std::vector<uint64_t> values(n);
            for (uint64_t& v : values) v = draw(rng);
            const auto ip = sparse_univariate_image(P, k, values, ring);
            const auto iq = sparse_univariate_image(Q, k, values, ring);
            if (ip.empty() || iq.empty() || ip.back().first != dp[k] || iq.back().first != dq[k]) continue;
            bounds[k] = static_cast<uint32_t>(image_gcd_degree(ring, ip, iq));
            break;
        }
        if (bounds[k] == 0 && (has_constant_coefficient(P, k) || has_constant_coefficient(Q, k))) {
            return std::vector<uint32_t>(n, 0);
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

// Sums of products by packed monomial: an open-addressing table that only
// grows (a monomial once taken is never met again in a division).
class Accumulators {
public:
    explicit Accumulators(std::size_t expected) {
        std::size_t capacity = 1024;
        while (capacity < 2 * expected) capacity *= 2;
        slots_.resize(capacity);
        shift_ = 64 - std::countr_zero(capacity);
    }

    // Subtracts x from the sum at m; true when m is new.
    bool subtract(uint64_t m, __int128 x) {
        Slot& s = find(m);
        if (s.key != 0) {
            s.set(s.get() - x);
            return false;
        }
        s.key = m + 1;
        s.set(-x);
        if (++size_ * 2 > slots_.size()) grow();
        return true;
    }

    // The sum at m (which must be present).
    __int128 take(uint64_t m) { return find(m).get(); }

    // Asks for the slot of m ahead of its use: a division walks the table
    // at random, and a large dividend's table lies beyond the caches.
    void prefetch(uint64_t m) const noexcept { __builtin_prefetch(&slots_[home(m)], 1); }

private:
    // 24 bytes: the key is the monomial plus one (0 marks a free slot; a
    // packed monomial has its guard bits clear, so m + 1 never wraps), the
    // sum is split into words so that no 16-byte alignment pads the slot.
    struct Slot {
        uint64_t key = 0;
        uint64_t low = 0;
        int64_t high = 0;
        __int128 get() const noexcept {
            return static_cast<__int128>((static_cast<unsigned __int128>(static_cast<uint64_t>(high)) << 64) | low);
        }
        void set(__int128 v) noexcept {
            low = static_cast<uint64_t>(v);
            high = static_cast<int64_t>(v >> 64);
        }
    };

    // Fibonacci hashing: the top bits of the product mix every bit of m.
    std::size_t home(uint64_t m) const noexcept { return static_cast<std::size_t>((m * 0x9e3779b97f4a7c15ull) >> shift_); }

    Slot& find(uint64_t m) {
        const std::size_t mask = slots_.size() - 1;
        const uint64_t key = m + 1;
        std::size_t i = home(m);
        while (slots_[i].key != 0 && slots_[i].key != key) i = (i + 1) & mask;
        return slots_[i];
    }

    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        --shift_;
        for (const Slot& s : old) {
            if (s.key != 0) find(s.key - 1) = s;
        }
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    int shift_ = 0;
};

// Exact division of integer polynomials on machine words, for the check of
// a candidate gcd: monomials packed into one word in Lex order (the first
// variable in the top field, a guard bit above every field so that a failed
// monomial division shows as a cleared guard), coefficients in 64 bits and
// sums in 128. The quotient's terms come from the top of the remainder, which
// is the dividend merged with the products h_i q_j held in a heap, one
// stream per term of the divisor (Johnson; Monagan and Pearce, "Sparse
// polynomial division using a heap", 2011), except that the products of a
// new quotient term are added at once into sums kept by monomial and only the
// distinct monomials wait in the heap: dense operands share most monomials,
// so the heap stays small. No intermediate remainder is ever built.
class WordDivision {
public:
    // Nothing when the operands do not fit the words: the caller then
    // divides the general way.
    static std::optional<WordDivision> of(const Poly<Rational>& A, const Poly<Rational>& H) {
        const std::size_t n = A.variables.size();
        if (H.variables != A.variables || H.terms.empty() || A.terms.empty()) return std::nullopt;
        WordDivision d;
        std::vector<uint32_t> degree_a(n, 0), degree_h(n, 0);
        for (const PolyTerm<Rational>& t : A.terms)
            for (std::size_t i = 0; i < n; ++i) degree_a[i] = std::max(degree_a[i], t.monomial.exponent_or_zero(i));
        for (const PolyTerm<Rational>& t : H.terms)
            for (std::size_t i = 0; i < n; ++i) degree_h[i] = std::max(degree_h[i], t.monomial.exponent_or_zero(i));
        // Fields from the last variable up: exponent bits plus the guard.
        std::vector<unsigned> shift(n);
        unsigned used = 0;
        for (std::size_t i = n; i-- > 0;) {
            if (degree_h[i] > degree_a[i]) return d.not_dividing();
            const unsigned bits = degree_a[i] == 0 ? 1 : 64 - static_cast<unsigned>(__builtin_clzll(degree_a[i])) + 1;
            if (used + bits > 64) return std::nullopt;
            shift[i] = used;
            used += bits;
            d.guards_ |= uint64_t(1) << (used - 1);
            // Every quotient exponent is at most deg_i A - deg_i H when H divides A.
            d.quotient_limit_ |= uint64_t(degree_a[i] - degree_h[i]) << shift[i];
        }
        auto pack = [&](const Monomial& m) {
            uint64_t w = 0;
            for (std::size_t i = 0; i < n; ++i) w |= uint64_t(m.exponent_or_zero(i)) << shift[i];
            return w;
        };
        // Terms from the leading one down (Poly keeps them ascending in Lex
        // whatever its order kind, and the packing keeps Lex).
        for (std::size_t t = A.terms.size(); t-- > 0;) {
            const Rational& c = A.terms[t].coefficient;
            if (!c.is_integer() || mpz_sizeinbase(c.numerator().get_mpz_t(), 2) > kDividendBits) return std::nullopt;
            d.a_monomial_.push_back(pack(A.terms[t].monomial));
            d.a_coefficient_.push_back(to_int128(c.numerator()));
        }
        std::size_t h_bits = 0;
        for (std::size_t t = H.terms.size(); t-- > 0;) {
            const Rational& c = H.terms[t].coefficient;
            if (!c.is_integer() || !mpz_fits_slong_p(c.numerator().get_mpz_t())) return std::nullopt;
            h_bits = std::max(h_bits, mpz_sizeinbase(c.numerator().get_mpz_t(), 2));
            d.h_monomial_.push_back(pack(H.terms[t].monomial));
            d.h_coefficient_.push_back(c.numerator().get_si());
        }
        // A remainder coefficient is a dividend coefficient plus at most |H|
        // products h_i q_j: with |a| < 2^124 and |h_i q_j| |H| < 2^124 it
        // stays below 2^125.
        const std::size_t count_bits = 64 - static_cast<std::size_t>(__builtin_clzll(H.terms.size()));
        if (h_bits + count_bits + 1 >= kDividendBits) return std::nullopt;
        d.quotient_bits_ = std::min<std::size_t>(62, kDividendBits - h_bits - count_bits);
        return d;
    }

    // Whether H divides A; nothing when a quotient coefficient outgrows a word.
    std::optional<bool> divides() {
        if (decided_) return verdict_;
        const uint64_t lead = h_monomial_[0];
        const int64_t lead_coefficient = h_coefficient_[0];
        Accumulators products(a_monomial_.size());
        // Distinct monomials of pending products, the greatest on top.
        std::priority_queue<uint64_t> pending;
        std::size_t k = 0;
        while (k < a_monomial_.size() || !pending.empty()) {
            uint64_t m = 0;
            if (k < a_monomial_.size()) m = a_monomial_[k];
            if (!pending.empty() && (k == a_monomial_.size() || pending.top() > m)) m = pending.top();
            __int128 c = 0;
            if (k < a_monomial_.size() && a_monomial_[k] == m) c = a_coefficient_[k++];
            if (!pending.empty() && pending.top() == m) {
                pending.pop();
                c += products.take(m);
            }
            if (c == 0) continue;
            // The top of the remainder must be a multiple of H's leading term.
            const uint64_t quotient = (m | guards_) - lead;
            if ((quotient & guards_) != guards_ || c % lead_coefficient != 0) return settle(false);
            const uint64_t qm = quotient & ~guards_;
            if ((((quotient_limit_ | guards_) - qm) & guards_) != guards_) return settle(false);
            const __int128 qc = c / lead_coefficient;
            const __int128 limit = static_cast<__int128>(1) << quotient_bits_;
            if (qc >= limit || qc <= -limit) return std::nullopt;
            check_wall_clock_limit(h_monomial_.size());
            // Every product with the new quotient term lies below m: its sum
            // is complete before its monomial reaches the top.
            const int64_t q = static_cast<int64_t>(qc);
            const std::size_t terms = h_monomial_.size();
            for (std::size_t i = 1; i < std::min(terms, kPrefetchDistance + 1); ++i) products.prefetch(h_monomial_[i] + qm);
            for (std::size_t i = 1; i < terms; ++i) {
                if (i + kPrefetchDistance < terms) products.prefetch(h_monomial_[i + kPrefetchDistance] + qm);
                if (products.subtract(h_monomial_[i] + qm, static_cast<__int128>(h_coefficient_[i]) * q))
                    pending.push(h_monomial_[i] + qm);
            }
        }
        return settle(true);
    }

private:
    // Dividend coefficients up to this many bits.
    static constexpr std::size_t kDividendBits = 124;
    // How many products ahead a slot is asked for (about a memory latency's worth).
    static constexpr std::size_t kPrefetchDistance = 16;

    static __int128 to_int128(const mpz_class& z) {
        const std::size_t limbs = mpz_size(z.get_mpz_t());
        unsigned __int128 u = 0;
        if (limbs > 0) u = mpz_getlimbn(z.get_mpz_t(), 0);
        if (limbs > 1) u |= static_cast<unsigned __int128>(mpz_getlimbn(z.get_mpz_t(), 1)) << 64;
        const __int128 v = static_cast<__int128>(u);
        return sgn(z) < 0 ? -v : v;
    }

    WordDivision not_dividing() {
        decided_ = true;
        verdict_ = false;
        return *this;
    }
    std::optional<bool> settle(bool v) {
        decided_ = true;
        verdict_ = v;
        return v;
    }

    bool decided_ = false, verdict_ = false;
    uint64_t guards_ = 0, quotient_limit_ = 0;
    std::size_t quotient_bits_ = 0;
    std::vector<uint64_t> a_monomial_, h_monomial_;
    std::vector<__int128> a_coefficient_;
    std::vector<int64_t> h_coefficient_;
};

// Whether H divides A over Z (integer polynomials over the same variables):
// on machine words when they suffice, otherwise by the general division.
bool divides_exactly(const Poly<Rational>& A, const Poly<Rational>& H) {
    if (std::optional<WordDivision> d = WordDivision::of(A, H)) {
        if (std::optional<bool> verdict = d->divides()) return *verdict;
    }
    return try_exact_divide_multivariate(A, H).has_value();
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
            std::future<bool> divides_q = ThreadPool::instance().submit([&Q, &H] { return divides_exactly(Q, H); });
            const bool divides_p = divides_exactly(P, H);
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

// ---- A gcd with a small operand, in one variable, without a dense image ----
//
// The content of a(x) y + b(x) is gcd(a, b), and one of them is often small
// while the other has a huge degree and a few terms (x^(10^8) - 1): any dense
// image of it is a table of that degree. The gcd divides the small operand,
// so it is found from the small operand's irreducible factors, each tested
// against the large one by its terms alone.

// Below this degree the small operand is factored and its images are dense.
constexpr uint32_t kSmallOperandDegree = 1u << 12;
// Cyclotomic factors are recognised up to this degree (their index n has
// phi(n) = degree, so n <= 2 degree^2).
constexpr uint32_t kCyclotomicTestDegree = 256;
// Multiplicities tested by derivatives up to this.
constexpr std::size_t kMaxTestedMultiplicity = 16;

// The terms of p in its one occurring variable v: (exponent, coefficient), ascending.
std::vector<std::pair<uint32_t, mpz_class>> terms_in(const Poly<Rational>& p, std::size_t v) {
    std::vector<std::pair<uint32_t, mpz_class>> out;
    out.reserve(p.terms.size());
    for (const auto& t : p.terms) out.emplace_back(t.monomial.exponent_or_zero(v), t.coefficient.numerator());
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

// The residues modulo p of sparse terms, equal exponents summed, zeros dropped.
std::vector<std::pair<uint32_t, uint64_t>> terms_mod(const std::vector<std::pair<uint32_t, mpz_class>>& a,
                                                     const ModularRing& ring) {
    std::vector<std::pair<uint32_t, uint64_t>> out;
    for (const auto& [e, c] : a) {
        const uint64_t r = gfp::residue(ring, c);
        if (r == 0) continue;
        if (!out.empty() && out.back().first == e) {
            out.back().second = ring.add(out.back().second, r);
            if (out.back().second == 0) out.pop_back();
        } else {
            out.emplace_back(e, r);
        }
    }
    return out;
}

// The j-th derivative of the sparse terms (falling factorials of the exponents).
std::vector<std::pair<uint32_t, mpz_class>> derivative_terms(const std::vector<std::pair<uint32_t, mpz_class>>& a,
                                                             std::size_t j) {
    std::vector<std::pair<uint32_t, mpz_class>> out;
    for (const auto& [e, c] : a) {
        if (e < j) continue;
        mpz_class d = c;
        for (std::size_t i = 0; i < j; ++i) d *= static_cast<unsigned long>(e - i);
        out.emplace_back(static_cast<uint32_t>(e - j), std::move(d));
    }
    return out;
}

// True when the monic integer q (lowest degree first) divides the sparse a,
// given that q divides x^n - 1: a is folded modulo x^n - 1 (x^n = 1 there),
// then divided by q. Exact, with integers only, whatever the degree of a.
bool cyclotomic_divides(const std::vector<mpz_class>& q, uint64_t n,
                        const std::vector<std::pair<uint32_t, mpz_class>>& a) {
    std::vector<mpz_class> r(n);
    for (const auto& [e, c] : a) r[e % n] += c;
    const std::size_t d = q.size() - 1;
    for (std::size_t top = r.size(); top-- > d;) {
        check_wall_clock_limit(d);
        if (sgn(r[top]) == 0) continue;
        const mpz_class c = r[top];
        for (std::size_t i = 0; i <= d; ++i) r[top - d + i] -= c * q[i];
    }
    for (std::size_t i = 0; i < std::min(d, r.size()); ++i) {
        if (sgn(r[i]) != 0) return false;
    }
    return true;
}

// The index n of the cyclotomic polynomial q (integer, lowest degree first), or 0.
uint64_t cyclotomic_index(const std::vector<mpz_class>& q) {
    const std::size_t d = q.size() - 1;
    if (d == 0 || d > kCyclotomicTestDegree || q.back() != 1 || abs(q.front()) != 1) return 0;
    for (uint64_t n = 1; n <= 2 * d * d + 2; ++n) {
        check_wall_clock_limit();
        if (euler_phi(n) != d) continue;
        if (cyclotomic_polynomial(n) == q) return n;
    }
    return 0;
}

// gcd(large, small), both primitive integer polynomials over the same list
// in which only variable v occurs, the small one of degree at most
// kSmallOperandDegree: nothing when a factor of the small one passes the
// modular test but is neither x nor cyclotomic (the dense road decides then).
std::optional<Poly<Rational>> gcd_with_small_operand(const Poly<Rational>& large, const Poly<Rational>& small,
                                                     std::size_t v) {
    const auto a = terms_in(large, v);
    const Poly<Rational> one(Rational(1), large.variables);
    // The image of the gcd modulo p divides the gcd of the images when p
    // divides neither leading coefficient, so a gcd of degree 0 there proves 1.
    const mpz_class& la = a.back().second;
    const mpz_class lb = small.terms.back().coefficient.numerator();
    std::optional<ModularRing> ring;
    for (std::size_t index = 0; !ring; ++index) {
        const unsigned long p = static_cast<unsigned long>(word_prime(index));
        if (mpz_fdiv_ui(la.get_mpz_t(), p) != 0 && mpz_fdiv_ui(lb.get_mpz_t(), p) != 0) {
            ring = ModularRing::of_known_prime(word_prime(index));
        }
    }
    const auto ap = terms_mod(a, *ring);
    auto dense_mod = [&](const Poly<Rational>& q) {
        gfp::Coeffs d(degree_in(q, v) + 1, 0);
        for (const auto& t : q.terms) d[t.monomial.exponent_or_zero(v)] = gfp::residue(*ring, t.coefficient.numerator());
        gfp::trim(d);
        return d;
    };
    const gfp::Coeffs bp = dense_mod(small);
    if (gfp::gcd(*ring, bp, sparse_rem(*ring, ap, bp)).size() == 1) return one;
    Poly<Rational> g = one;
    for (const auto& [q, m] : factor_polynomial_grouped(small)) {
        if (is_constant_poly(q)) continue;
        check_wall_clock_limit();
        const uint32_t dq = degree_in(q, v);
        std::size_t k = 0;
        if (q.terms.size() == 1) {
            // q = x: its power in the large operand is its lowest exponent.
            k = std::min<std::size_t>(m, a.front().first);
        } else {
            const gfp::Coeffs qp = dense_mod(q);
            if (qp.size() != dq + 1u) return std::nullopt;
            if (sparse_rem(*ring, ap, qp).empty()) {
                std::vector<mpz_class> qz(dq + 1);
                for (const auto& t : q.terms) qz[t.monomial.exponent_or_zero(v)] = t.coefficient.numerator();
                const uint64_t n = cyclotomic_index(qz);
                if (n == 0 || m > kMaxTestedMultiplicity) return std::nullopt;
                // q^j divides a exactly when q divides a and its first j - 1 derivatives.
                while (k < m && cyclotomic_divides(qz, n, derivative_terms(a, k))) ++k;
            }
        }
        for (std::size_t j = 0; j < k; ++j) g = g * q;
    }
    return g;
}

// The one variable that occurs in p, or p.variables.size() when none or several do.
std::size_t only_variable(const Poly<Rational>& p) {
    const std::vector<std::size_t> used = occurring_variables(p);
    return used.size() == 1 ? used.front() : p.variables.size();
}

// gcd(P, Q) of primitive P and Q in one and the same variable when one is
// small and the other of huge degree (gcd_with_small_operand); nothing when
// they are not so, or the dense road must decide.
std::optional<Poly<Rational>> gcd_of_small_and_huge(const Poly<Rational>& P, const Poly<Rational>& Q) {
    if (is_constant_poly(P) || is_constant_poly(Q)) return std::nullopt;
    const std::size_t v = only_variable(P);
    if (v >= P.variables.size() || only_variable(Q) != v) return std::nullopt;
    const uint32_t dp = degree_in(P, v), dq = degree_in(Q, v);
    const uint32_t ds = std::min(dp, dq), dl = std::max(dp, dq);
    if (ds > kSmallOperandDegree || dl <= kSmallOperandDegree || dl <= 4 * ds) return std::nullopt;
    return dp > dq ? gcd_with_small_operand(P, Q, v) : gcd_with_small_operand(Q, P, v);
}

// gcd(P, Q) of two binomials in one and the same variable x, read from their
// terms: P = c1 x^k (x^a - c), Q = d1 x^l (x^b - d) with c, d != 0. With
// g = gcd(a, b) = u a + w b, a common root r of x^a - c and x^b - d has
// r^g = c^u d^w =: s, one rational number, with s^(a/g) = c and s^(b/g) = d;
// conversely every root of x^g - s is then a common root. So the gcd is
// x^min(k, l) (x^g - s) when c has a rational (a/g)-th root s that is also a
// (b/g)-th root of d (a/g and b/g are coprime, so at most one of the two real
// roots of either fits), and x^min(k, l) otherwise: gcd(x^a - 1, x^b - 1) is
// x^gcd(a, b) - 1 at any degree, where the Euclidean and the modular roads
// work on tables of the degree. Nothing when P and Q are not such binomials.
std::optional<Poly<Rational>> gcd_of_binomials(const Poly<Rational>& P, const Poly<Rational>& Q) {
    if (P.terms.size() != 2 || Q.terms.size() != 2) return std::nullopt;
    const std::size_t v = only_variable(P);
    if (v >= P.variables.size() || only_variable(Q) != v) return std::nullopt;
    // Terms are kept in increasing order: the low term first.
    const uint64_t k = P.terms[0].monomial.exponent_or_zero(v), l = Q.terms[0].monomial.exponent_or_zero(v);
    const uint64_t a = P.terms[1].monomial.exponent_or_zero(v) - k, b = Q.terms[1].monomial.exponent_or_zero(v) - l;
    const Rational c = -P.terms[0].coefficient / P.terms[1].coefficient;
    const Rational d = -Q.terms[0].coefficient / Q.terms[1].coefficient;
    const uint64_t g = std::gcd(a, b);
    // The real roots of order n, from the one real_rational_root gives.
    auto real_roots = [](const std::optional<Rational>& r, uint64_t n) {
        std::vector<Rational> out;
        if (r) out.push_back(*r);
        if (r && n % 2 == 0) out.push_back(-*r);
        return out;
    };
    std::optional<Rational> s;
    for (const Rational& x : real_roots(real_rational_root(c, a / g), a / g)) {
        for (const Rational& y : real_roots(real_rational_root(d, b / g), b / g)) {
            if (x == y) s = x;
        }
    }
    Poly<Rational> out(Rational(1), P.variables);
    if (s) {
        out = Poly<Rational>(Rational(0), P.variables);
        Monomial high = Monomial::zeros(P.variables.size());
        high.set_exponent(v, static_cast<uint32_t>(g));
        out.add_term(std::move(high), Rational(1));
        out.add_term(Monomial::zeros(P.variables.size()), -*s);
    }
    if (const uint64_t low = std::min(k, l); low > 0) {
        for (auto& t : out.terms) t.monomial.set_exponent(v, static_cast<uint32_t>(t.monomial.exponent_or_zero(v) + low));
    }
    return out;
}

// The gcd of primitive P and Q where their terms decide it: a constant
// operand, two binomials in one variable (gcd_of_binomials), or a small
// operand against one of huge degree (gcd_of_small_and_huge).
std::optional<Poly<Rational>> gcd_by_terms(const Poly<Rational>& P, const Poly<Rational>& Q) {
    // A constant divides everything and shares no factor: no division of the
    // other operand (a dense one at its degree) is needed to say so.
    if (is_constant_poly(P) || is_constant_poly(Q)) return Poly<Rational>(Rational(1), P.variables);
    if (std::optional<Poly<Rational>> g = gcd_of_binomials(P, Q)) return g;
    return gcd_of_small_and_huge(P, Q);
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
    const Rational ca = content(A), cb = content(B);
    const Rational cg(integer_gcd(ca.numerator(), cb.numerator()));
    if (A.variables.size() <= 1) {
        // One variable: the Euclidean road of a sparse operand of huge degree
        // grows its coefficients without end, and the modular one is dense.
        if (std::optional<Poly<Rational>> g = gcd_by_terms(primitive_part(A), primitive_part(B)))
            return times_constant(make_monic(*g), cg);
        return univariate_gcd(std::move(A), std::move(B));
    }
    const auto order_kind = A.order_kind;
    const auto reserved = A.reserved;
    // Integer operands of content 1 are their own primitive parts: moved, not
    // copied (a copy of a large operand costs as much as a modular image).
    Poly<Rational> P = ca.is_one() ? std::move(A) : primitive_part(A);
    Poly<Rational> Q = cb.is_one() ? std::move(B) : primitive_part(B);
    Poly<Rational> G;
    std::optional<Poly<Rational>> sparse = gcd_by_terms(P, Q);
    if (sparse) {
        G = std::move(*sparse);
    } else if (is_constant_poly(P) || is_constant_poly(Q)) {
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
