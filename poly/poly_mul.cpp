// The product of Poly<Rational>: choosing the kernel and the threads, Karatsuba, and the public entry points.
#include "poly/poly_mul.h"

#include <algorithm>
#include <thread>

#include "base/resource_limits.h"
#include "base/thread_pool.h"
#include "poly/poly_mul_detail.h"

namespace tovalix {

// Built once, on first use, from std::thread::hardware_concurrency(). That call returns 0 when the
// count is unknown, which falls into the 256 case. Only parallel_threshold is adjusted here;
// parallel_min_products keeps its default.
const MultiplyTuning& MultiplyTuning::instance() {
    static const MultiplyTuning tuning = [] {
        MultiplyTuning t;
        unsigned p = std::thread::hardware_concurrency();
        t.parallel_threshold = p >= 8 ? 128 : (p >= 4 ? 192 : 256);
        return t;
    }();
    return tuning;
}

namespace {

// Read once: the count comes from the system's files at each call, a
// noticeable cost beside a small product.
unsigned processor_count() {
    static const unsigned count = [] {
        const unsigned p = std::thread::hardware_concurrency();
        return p < 2 ? 2u : p;
    }();
    return count;
}

// Result exponent bounds; Error 300 when one exceeds 32 bits.
std::vector<uint64_t> result_bounds(const Poly<Rational>& a, const Poly<Rational>& b) {
    // Each bound is the largest exponent of that variable in a plus the largest in b. For example,
    // a reaching x^3 and b reaching x^5 give 8. This is an upper bound on the product's exponents,
    // not always reached.
    const std::size_t n = a.variables.size();
    std::vector<uint64_t> ma(n, 0), mb(n, 0), r(n);
    for (const auto& t : a.terms) {
        for (std::size_t i = 0; i < n; ++i) ma[i] = std::max<uint64_t>(ma[i], t.monomial.exponent_or_zero(i));
    }
    for (const auto& t : b.terms) {
        for (std::size_t i = 0; i < n; ++i) mb[i] = std::max<uint64_t>(mb[i], t.monomial.exponent_or_zero(i));
    }
    for (std::size_t i = 0; i < n; ++i) {
        r[i] = ma[i] + mb[i];
        if (r[i] > 0xffffffffull) {
            throw Error(ErrorCode::kResourceLimit,
                        "Poly: exponent overflow in product (exponent of " + a.variables[i] + " above 2^32 - 1)");
        }
    }
    return r;
}

// max_threads 0 lets the operands' sizes decide whether the pool is used.
Poly<Rational> multiply_impl(const Poly<Rational>& a, const Poly<Rational>& b, std::size_t max_threads) {
    // The operands are rewritten over the merged list, so the recursive call takes the
    // equal-variables path at once.
    if (a.variables != b.variables) {
        std::vector<std::string> m = merge_variable_lists(a, b);
        Poly<Rational> cb = change_variables(b, m);
        Poly<Rational> ca = change_variables(a, m);
        return multiply_impl(ca, cb, max_threads);
    }
    Poly<Rational> r = a.empty_like();
    // An empty operand gives an empty result that keeps a's settings.
    if (a.terms.empty() || b.terms.empty()) return r;
    const std::size_t na = a.terms.size(), nb = b.terms.size();
    // A single-term operand, or operands with no variables, need no layout. The rows are merged
    // directly.
    if (na == 1 || nb == 1 || a.variables.empty()) {
        r.terms = poly_detail::multiply_rows(a, b, 0, na);
        return r;
    }
    std::size_t threads = 1;
    const MultiplyTuning& tuning = MultiplyTuning::instance();
    // For example, with 8 processors the threshold is 128. Operands of 700 and 800 terms pass both
    // tests, since 560000 >= 2^19, so all processors are used. Any explicit max_threads of 2 or
    // more is taken as given, whatever the sizes.
    if (max_threads == 0 && std::min(na, nb) >= tuning.parallel_threshold &&
        uint64_t(na) * nb >= tuning.parallel_min_products) {
        threads = processor_count();
    } else if (max_threads > 1) {
        threads = max_threads;
    }
    // The calling thread works alongside the pool's workers.
    if (threads > 1) threads = std::min<std::size_t>(threads, ThreadPool::instance().worker_count() + 1);
    std::vector<uint64_t> bound = result_bounds(a, b);
    poly_mul_detail::Layout L;
    // The block kernel needs at least one trailing variable in its dense block. Both it and the
    // packed kernel return false to decline, so the kernels are tried in this order.
    if (poly_mul_detail::make_layout(bound, L) && L.n > L.prefix_vars) {
        if (poly_mul_detail::block_multiply(a, b, L, threads, r.terms)) return r;
    }
    if (poly_mul_detail::packed_multiply(a, b, bound, threads, r.terms)) return r;
    // Exponents too wide to pack in two words: merge the sorted rows a_i * b.
    r.terms = poly_detail::multiply_rows(a, b, 0, na);
    return r;
}

// Karatsuba split of p at degree h: terms of total degree >= h (with the first
// exponent lowered by h) go to hi, the rest to lo.
void split_at(const Poly<Rational>& p, const Poly<Rational>& settings, uint32_t h, Poly<Rational>& lo,
              Poly<Rational>& hi) {
    // The result takes its variables from settings but its order kind and reserved word from p.
    // With h = 3, x^5 goes to hi as x^2, x^2 stays in lo, and a term with no exponents goes to lo.
    lo = settings.empty_like();
    hi = settings.empty_like();
    lo.order_kind = hi.order_kind = p.order_kind;
    lo.reserved = hi.reserved = p.reserved;
    for (const PolyTerm<Rational>& t : p.terms) {
        if (t.monomial.count() != 0 && t.monomial.data()[0] >= h) {
            Monomial m = t.monomial;
            m.data()[0] -= h;
            hi.terms.push_back(PolyTerm<Rational>{std::move(m), t.coefficient});
        } else {
            lo.terms.push_back(t);
        }
    }
}

// Multiplies z by x^by in the first variable. A monomial with no exponents first gets a first slot
// of 0.
Poly<Rational> shift_first(const Poly<Rational>& z, const Poly<Rational>& settings, uint32_t by) {
    Poly<Rational> r = settings.empty_like();
    r.terms.reserve(z.terms.size());
    for (const PolyTerm<Rational>& t : z.terms) {
        Monomial m = t.monomial;
        if (m.count() == 0) m.push_back(0);
        uint64_t e = uint64_t(m.data()[0]) + by;
        if (e > 0xffffffffull) throw Error(ErrorCode::kResourceLimit, "karatsuba_multiply: exponent overflow");
        m.data()[0] = static_cast<uint32_t>(e);
        r.terms.push_back(PolyTerm<Rational>{std::move(m), t.coefficient});
    }
    return r;
}

// Also true for a polynomial with no terms.
bool only_first_variable(const Poly<Rational>& p) {
    for (const PolyTerm<Rational>& t : p.terms) {
        for (std::size_t i = 1; i < t.monomial.count(); ++i) {
            if (t.monomial.data()[i] != 0) return false;
        }
    }
    return true;
}

}  // namespace

template <>
Poly<Rational> operator*<Rational>(const Poly<Rational>& a, const Poly<Rational>& b) {
    return multiply_impl(a, b, 0);
}

Poly<Rational> multiply_sequential(const Poly<Rational>& a, const Poly<Rational>& b) {
    return multiply_impl(a, b, 1);
}

Poly<Rational> multiply_on_threads(const Poly<Rational>& a, const Poly<Rational>& b, std::size_t threads) {
    // A request of 0 threads is raised to 1, which computes on the calling thread only.
    return multiply_impl(a, b, std::max<std::size_t>(threads, 1));
}

Poly<Rational> karatsuba_multiply(const Poly<Rational>& a, const Poly<Rational>& b) {
    const std::size_t threshold = ResourceLimits::global().karatsuba_threshold;
    if (a.terms.size() <= threshold || b.terms.size() <= threshold) return a * b;
    // The split lowers the first exponent only; with another variable present
    // it would not be exact, so such operands take the ordinary product.
    if (a.variables != b.variables || !only_first_variable(a) || !only_first_variable(b)) return a * b;
    // For example, d = 9 gives n = 10 and h = 5, so each operand is lo + x^5 * hi.
    const uint64_t d = std::max(total_degree(a), total_degree(b));
    const uint64_t n = d + 1;
    // n < 2 means both operands are constants, where a split gains nothing.
    if (n < 2 || n > 0xffffffffull) return a * b;
    const uint32_t h = static_cast<uint32_t>(n / 2);
    Poly<Rational> a_lo, a_hi, b_lo, b_hi;
    split_at(a, a, h, a_lo, a_hi);
    split_at(b, a, h, b_lo, b_hi);
    b_lo.order_kind = b_hi.order_kind = b.order_kind;
    b_lo.reserved = b_hi.reserved = b.reserved;
    // a_s and b_s feed the single middle product that replaces the two cross products.
    Poly<Rational> a_s = a_lo + a_hi;
    Poly<Rational> b_s = b_lo + b_hi;
    Poly<Rational> z0, z2, m;
    // Each of the three recursive products writes only its own result variable, so running them as
    // chunks shares no output.
    if (std::min(a.terms.size(), b.terms.size()) < MultiplyTuning::instance().parallel_threshold) {
        z0 = karatsuba_multiply(a_lo, b_lo);
        z2 = karatsuba_multiply(a_hi, b_hi);
        m = karatsuba_multiply(a_s, b_s);
    } else {
        poly_mul_detail::run_chunks(3, 2, [&](std::size_t c) {
            if (c == 0) z0 = karatsuba_multiply(a_lo, b_lo);
            else if (c == 1) z2 = karatsuba_multiply(a_hi, b_hi);
            else m = karatsuba_multiply(a_s, b_s);
        });
    }
    // Since m = (a_lo + a_hi)(b_lo + b_hi), z1 = a_lo*b_hi + a_hi*b_lo. The product is then z0 +
    // x^h*z1 + x^(2h)*z2.
    Poly<Rational> z1 = m - z0 - z2;
    return (z0 + shift_first(z1, a, h)) + shift_first(z2, a, 2 * h);
}

Poly<Rational> poly_multiply(const Poly<Rational>& a, const Poly<Rational>& b) { return a * b; }

Poly<Rational> poly_multiply_karatsuba(const Poly<Rational>& a, const Poly<Rational>& b) {
    return karatsuba_multiply(a, b);
}

}  // namespace tovalix
