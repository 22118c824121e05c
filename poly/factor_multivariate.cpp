#include "poly/factor_multivariate.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <utility>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "poly/factor_binomial.h"
#include "poly/factor_gfp.h"
#include "poly/factor_quadratic_form.h"
#include "poly/factor_univariate.h"
#include "poly/hensel_multivariate.h"
#include "poly/multivariate_division.h"
#include "poly/multivariate_gcd.h"
#include "poly/poly_arith.h"
#include "poly/poly_calculus.h"
#include "poly/poly_content.h"
#include "poly/poly_mul.h"
#include "numbertheory/primes.h"

namespace tovalix {

namespace {

// The lifting works on dense arrays; beyond this many coefficient slots (32 MB
// of residues for each polynomial it keeps) it would exhaust memory long
// before it finished, so it refuses with a clear error instead.
constexpr uint64_t kDenseLiftLimit = uint64_t(1) << 22;
// Subset trials of the recombination before it gives up with Error 300.
constexpr std::size_t kRecombinationLimit = 4096;
// Evaluation points compared for the fewest image factors and the degree sieve.
constexpr std::size_t kPointsCompared = 3;

// The coefficient of the greatest term in the lexicographic order (terms are kept in that order).
const Rational& lex_lc(const Poly<Rational>& f) { return f.terms.back().coefficient; }

// f made the primitive integer multiple with positive lexicographic leading
// coefficient, in place (no copy when it already is one).
void normalise(Poly<Rational>& f) {
    if (f.terms.empty()) return;
    Rational c = content<Rational>(f);
    if (lex_lc(f).is_negative()) c = -c;
    if (c.is_one()) return;
    const Rational inv = Rational(1) / c;
    for (auto& t : f.terms) t.coefficient = t.coefficient * inv;
}

Poly<Rational> normalised(Poly<Rational> f) {
    normalise(f);
    return f;
}

// The coefficients of f in variable i: exponent -> polynomial over f's variables (exponent i zero).
std::map<uint32_t, Poly<Rational>> coefficients_in(const Poly<Rational>& f, std::size_t i) {
    std::map<uint32_t, Poly<Rational>> out;
    for (const auto& t : f.terms) {
        const uint32_t e = t.monomial.exponent_or_zero(i);
        auto it = out.find(e);
        if (it == out.end()) it = out.emplace(e, f.empty_like()).first;
        Monomial m = t.monomial;
        m.set_exponent(i, 0);
        it->second.terms.push_back(PolyTerm<Rational>{std::move(m), t.coefficient});
    }
    for (auto& [e, c] : out) c.normalize_terms();
    return out;
}

// The content of f in variable i, normalised; 1 when some coefficient is a constant.
Poly<Rational> content_in(const Poly<Rational>& f, std::size_t i) {
    const Poly<Rational> one(Rational(1), f.variables);
    // A power of x_i that occurs in one term only, free of the other
    // variables, has a constant coefficient: the common case, found without copying f.
    std::map<uint32_t, std::pair<std::size_t, bool>> seen;  // exponent -> (terms, pure power)
    for (const auto& t : f.terms) {
        const uint32_t e = t.monomial.exponent_or_zero(i);
        auto& [count, pure] = seen[e];
        ++count;
        pure = t.monomial.degree64() == e;
    }
    for (const auto& [e, entry] : seen) {
        if (entry.first == 1 && entry.second) return one;
    }
    // A coefficient of one term makes the content a monomial: the least
    // power of each other variable over all terms, read without a gcd.
    bool single = false;
    for (const auto& [e, entry] : seen) single = single || entry.first == 1;
    if (single) {
        Monomial low = f.terms.front().monomial;
        for (const auto& t : f.terms) {
            for (std::size_t v = 0; v < f.variables.size(); ++v) {
                low.set_exponent(v, std::min(low.exponent_or_zero(v), t.monomial.exponent_or_zero(v)));
            }
        }
        low.set_exponent(i, 0);
        Poly<Rational> m(Rational(0), f.variables);
        m.add_term(std::move(low), Rational(1));
        return m;
    }
    std::map<uint32_t, Poly<Rational>> cs = coefficients_in(f, i);
    for (const auto& [e, c] : cs) {
        if (is_constant_polynomial(c)) return one;
    }
    // The smallest coefficients first keep the gcds cheap.
    std::vector<const Poly<Rational>*> order;
    for (const auto& [e, c] : cs) order.push_back(&c);
    std::sort(order.begin(), order.end(),
              [](const auto* a, const auto* b) { return a->terms.size() < b->terms.size(); });
    Poly<Rational> g = *order.front();
    for (std::size_t k = 1; k < order.size() && !is_constant_polynomial(g); ++k) g = gcd_multivariate(g, *order[k]);
    return is_constant_polynomial(g) ? one : normalised(g);
}

struct Factored {
    Poly<Rational> factor;
    int multiplicity;
};

// ---- The square-free core ----

// One evaluation point: values of x_1..x_k, and the irreducible factors over Z of the image.
struct Point {
    std::vector<long> values;
    std::vector<Poly<Rational>> images;  // over [x], non-constant, primitive
    std::vector<bool> degree_sums;       // subset sums of the image degrees
};

std::vector<bool> subset_sums(const std::vector<Poly<Rational>>& images, std::size_t d) {
    std::vector<bool> s(d + 1, false);
    s[0] = true;
    for (const auto& u : images) {
        const std::size_t e = total_degree(u);
        for (std::size_t k = d + 1; k-- > e;) {
            if (s[k - e]) s[k] = true;
        }
    }
    return s;
}

// The image of g in variable x over [name of x]: a holds one value for every
// other variable, in the order of g's list.
// Each power of a value is made once, for the exponents that occur only:
// a table of all powers up to the degree would grow with it (x^(10^8) y + ...)
// and so would its entries. A power's size is weighed before GMP makes it.
Poly<Rational> image_at(const Poly<Rational>& g, std::size_t x, const std::vector<long>& a) {
    // The image is factored, and so made dense, in x: that table is weighed
    // before the powers of the point, which take minutes at degrees near
    // 10^9 and cannot be stopped inside GMP.
    const uint64_t dx = degree_in(g, x);
    require_memory(memory_product(dx + 1, sizeof(Rational)), "the dense coefficient list");
    Poly<Rational> r(Rational(0), {g.variables[x]});
    std::vector<std::map<uint32_t, mpz_class>> powers(a.size());
    for (const auto& t : g.terms) {
        check_wall_clock_limit();
        mpz_class c = t.coefficient.numerator();
        for (std::size_t l = 0; l < a.size() && sgn(c) != 0; ++l) {
            const uint32_t e = t.monomial.exponent_or_zero(l < x ? l : l + 1);
            if (e == 0) continue;
            if (a[l] == 0) {
                c = 0;
                continue;
            }
            if (a[l] == 1) continue;
            if (a[l] == -1) {
                if (e % 2 == 1) c = -c;
                continue;
            }
            auto [it, fresh] = powers[l].try_emplace(e);
            if (fresh) {
                const std::size_t bits = memory_product(e, 64 - static_cast<std::size_t>(__builtin_clzl(
                                                                  static_cast<unsigned long>(std::labs(a[l])))));
                require_memory(bits / 8, "the coefficients of an evaluation image");
                mpz_class base(a[l]);
                mpz_pow_ui(it->second.get_mpz_t(), base.get_mpz_t(), e);
            }
            c *= it->second;
        }
        if (sgn(c) == 0) continue;
        Monomial m = Monomial::zeros(1);
        m.set_exponent(0, t.monomial.exponent_or_zero(x));
        r.add_term(std::move(m), Rational(c));
    }
    return r;
}

Rational value_at(const Poly<Rational>& lc, const std::vector<long>& a) {
    std::vector<Rational> v(lc.variables.size(), Rational(0));
    for (std::size_t l = 0; l < a.size(); ++l) v[l + 1] = Rational(a[l]);
    return evaluate_polynomial(lc, v);
}

// Sum of the absolute values of the coefficients, and the greatest of them.
mpz_class norm1(const Poly<Rational>& p) {
    mpz_class s = 0;
    for (const auto& t : p.terms) s += abs(t.coefficient.numerator());
    return s;
}
mpz_class norm_max(const Poly<Rational>& p) {
    mpz_class s = 0;
    for (const auto& t : p.terms) s = std::max(s, mpz_class(abs(t.coefficient.numerator())));
    return s;
}

// Exponent vectors in the order dense_terms lists them: the last variable first.
bool dense_order_less(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    for (std::size_t l = a.size(); l-- > 0;) {
        if (a[l] != b[l]) return a[l] < b[l];
    }
    return false;
}

// Chinese remaindering term by term: the values x = old (mod M), x = v (mod p)
// in [0, M p), from the combined residues `old` and the residues `next` modulo
// p, both in dense_terms order; minv = M^(-1) mod p.
std::vector<std::pair<std::vector<uint32_t>, mpz_class>> crt_merge(
    const ModularRing& F, const mpz_class& M, uint64_t minv,
    const std::vector<std::pair<std::vector<uint32_t>, mpz_class>>& old,
    const std::vector<std::pair<std::vector<uint32_t>, uint64_t>>& next) {
    std::vector<std::pair<std::vector<uint32_t>, mpz_class>> out;
    out.reserve(std::max(old.size(), next.size()));
    auto combine = [&](const std::vector<uint32_t>& e, const mpz_class* o, uint64_t v) {
        const uint64_t ro = o ? gfp::residue(F, *o) : 0;
        const uint64_t t = F.mul(F.sub(v, ro), minv);
        mpz_class x = M * static_cast<unsigned long>(t);
        if (o) x += *o;
        if (sgn(x) != 0) out.emplace_back(e, std::move(x));
    };
    std::size_t i = 0, j = 0;
    while (i < old.size() || j < next.size()) {
        if (j == next.size() || (i < old.size() && dense_order_less(old[i].first, next[j].first))) {
            combine(old[i].first, &old[i].second, 0);
            ++i;
        } else if (i == old.size() || dense_order_less(next[j].first, old[i].first)) {
            combine(next[j].first, nullptr, next[j].second);
            ++j;
        } else {
            combine(old[i].first, &old[i].second, next[j].second);
            ++i;
            ++j;
        }
    }
    return out;
}

class Core {
public:
    // g: square-free, primitive in x = its first variable, integer, over its occurring variables only.
    // g is kept by reference: it must outlive the Core.
    explicit Core(const Poly<Rational>& g) : g_(g), k_(g_.variables.size() - 1) {
        d_ = degree_in(g_, 0);
    }

    std::vector<Poly<Rational>> run() {
        if (d_ <= 1) return {g_};
        // All image factors of one point at once: the common case of no
        // extraneous factor. Only when that fails are more points compared.
        add_points(1);
        if (points_[best_].images.size() <= 1) return {g_};
        if (auto lifted = lift_all()) return *lifted;
        const std::size_t first = best_;
        add_points(kPointsCompared);
        if (points_[best_].images.size() <= 1 || irreducible_by_degrees()) return {g_};
        if (best_ != first) {
            if (auto lifted = lift_all()) return *lifted;
        }
        return recombine();
    }

    // All image factors of the best point at once; with a leading coefficient
    // that is not a constant, first with its factors shared out among the
    // image factors (Wang's distribution: the values of the factors at the
    // point divide the leading coefficients of the image factors they belong
    // to), which keeps the polynomial as it is; then with lc(g) imposed on
    // every factor, which always works but multiplies g by lc^(r-1).
    std::optional<std::vector<Poly<Rational>>> lift_all() {
        const Point& best = points_[best_];
        if (lc_parts_ && !lc_parts_->empty()) {
            if (auto shares = distribute(best)) {
                if (auto lifted = lift(g_, best.images, &*shares, true)) return lifted;
            }
        }
        return lift(g_, best.images, nullptr, true);
    }

    std::optional<std::vector<Poly<Rational>>> distribute(const Point& pt) const {
        const std::size_t r = pt.images.size();
        std::vector<mpz_class> gamma(r);
        for (std::size_t i = 0; i < r; ++i) gamma[i] = abs(lex_lc(pt.images[i]).numerator());
        std::vector<std::pair<mpz_class, const Poly<Rational>*>> values;
        for (const Poly<Rational>& l : *lc_parts_) values.emplace_back(abs(value_at(l, pt.values).numerator()), &l);
        std::stable_sort(values.begin(), values.end(), [](const auto& u, const auto& v) { return u.first > v.first; });
        std::vector<Poly<Rational>> shares(r, Poly<Rational>(Rational(1), g_.variables));
        for (const auto& [v, l] : values) {
            if (v <= 1) return std::nullopt;
            std::size_t i = 0;
            while (i < r && !mpz_divisible_p(gamma[i].get_mpz_t(), v.get_mpz_t())) ++i;
            if (i == r) return std::nullopt;
            mpz_divexact(gamma[i].get_mpz_t(), gamma[i].get_mpz_t(), v.get_mpz_t());
            shares[i] = shares[i] * *l;
        }
        return shares;
    }

    // Wang's condition on a point: the value of every distinct factor of the
    // leading coefficient keeps a prime of its own, shared neither with the
    // content of the image nor with the values before it.
    bool distinct_values(const std::vector<long>& a, const Poly<Rational>& image) const {
        std::vector<mpz_class> seen{content<Rational>(image).numerator()};
        const Poly<Rational>* last = nullptr;
        for (const Poly<Rational>& l : *lc_parts_) {
            if (last && *last == l) continue;
            last = &l;
            mpz_class q = abs(value_at(l, a).numerator());
            for (const mpz_class& d : seen) {
                mpz_class g = integer_gcd(q, d);
                while (g > 1) {
                    q /= g;
                    g = integer_gcd(q, d);
                }
            }
            if (q <= 1) return false;
            seen.push_back(q);
        }
        return true;
    }

private:
    const Poly<Rational>& g_;
    std::size_t k_;
    std::size_t d_;
    std::vector<Point> points_;
    std::size_t best_ = 0;
    std::vector<bool> allowed_;
    gfp::SplitMix random_{0x5eed0f1a7u};
    // The irreducible factors of a leading coefficient that is not a constant, with repeats.
    std::optional<std::vector<Poly<Rational>>> lc_parts_;
    std::size_t attempt_ = 0;
    long radius_ = 2;

    Poly<Rational> lc_of(const Poly<Rational>& h) const { return coefficient_of_power(h, 0, degree_in(h, 0)); }

    // Good points until there are `count` (or one with an irreducible image):
    // the leading coefficient does not vanish and the image is square-free.
    // Zero first, then small random values in a slowly widening range.
    void add_points(std::size_t count) {
        const Poly<Rational> lc = lc_of(g_);
        if (!lc_parts_) {
            lc_parts_.emplace();
            if (!is_constant_polynomial(lc)) {
                for (const Poly<Rational>& l : factor_multivariate(lc)) {
                    if (!is_constant_polynomial(l)) lc_parts_->push_back(l);
                }
            }
        }
        std::vector<long> a(k_, 0);
        while (points_.size() < count && (points_.empty() || points_.back().images.size() > 1)) {
            check_wall_clock_limit();
            const std::size_t attempt = attempt_++;
            if (attempt > 0) {
                if (attempt % 8 == 0) radius_ = std::min<long>(radius_ * 2, 1L << 20);
                for (long& v : a) v = static_cast<long>(random_.next() % (2 * radius_ + 1)) - radius_;
            }
            if (attempt >= 400) {
                if (!points_.empty()) break;
                throw Error(ErrorCode::kResourceLimit, "factor: no evaluation point keeps the polynomial square-free");
            }
            if (value_at(lc, a).is_zero()) continue;
            const Poly<Rational> u = image_at(g_, 0, a);
            if (!is_square_free(u)) continue;
            // Points that let the leading coefficient be shared out are worth some search.
            if (lc_parts_ && !lc_parts_->empty() && attempt < 48 && !distinct_values(a, u)) continue;
            Point pt;
            pt.values = a;
            for (const Poly<Rational>& h : factor_univariate_impl(u)) {
                if (!is_constant_polynomial(h)) pt.images.push_back(h);
            }
            pt.degree_sums = subset_sums(pt.images, d_);
            points_.push_back(std::move(pt));
        }
        allowed_.assign(d_ + 1, true);
        for (std::size_t i = 0; i < points_.size(); ++i) {
            for (std::size_t e = 0; e <= d_; ++e) allowed_[e] = allowed_[e] && points_[i].degree_sums[e];
            if (points_[i].images.size() < points_[best_].images.size()) best_ = i;
        }
    }

    bool irreducible_by_degrees() const {
        for (std::size_t e = 1; e < d_; ++e) {
            if (allowed_[e]) return false;
        }
        return true;
    }

    // The factors of h whose images at the chosen point are the products in
    // `groups`, each primitive in x with integer coefficients, or nothing when
    // h has no such factorisation.
    // Too large a problem raises Error 300, or with `quiet` gives nothing
    // (for the attempt with all factors at once, which the recombination can replace).
    std::optional<std::vector<Poly<Rational>>> lift(const Poly<Rational>& h, const std::vector<Poly<Rational>>& groups,
                                                      const std::vector<Poly<Rational>>* shares = nullptr,
                                                      bool quiet = false) {
        const std::vector<long>& a = points_[best_].values;
        const std::size_t r = groups.size();
        const Poly<Rational> lc = lc_of(h);
        const bool lc_constant = is_constant_polynomial(lc);
        // Leading coefficients of the factors to lift: lc(h) itself on every
        // factor, so A = lc^(r-1) h; or, with shares of lc(h) = c * prod
        // shares[i], c * shares[i] on factor i, so A = c^(r-1) h.
        std::vector<Poly<Rational>> lcs(r, lc);
        Poly<Rational> scaled;
        const Poly<Rational>* target = &h;
        if (shares) {
            Rational c = lex_lc(lc);
            for (const auto& q : *shares) c = c / lex_lc(q);
            if (!c.is_integer()) return std::nullopt;
            for (std::size_t i = 0; i < r; ++i) lcs[i] = scale((*shares)[i], c);
            if (!c.is_one()) {
                scaled = scale(h, Rational(pow_int(c.numerator(), r - 1)));
                target = &scaled;
            }
        } else if (r > 1) {
            if (!lc_constant) {
                scaled = h * poly_pow(lc, r - 1);
                target = &scaled;
            } else if (!lex_lc(lc).is_one()) {
                scaled = scale(h, Rational(pow_int(lex_lc(lc).numerator(), r - 1)));
                target = &scaled;
            }
        }
        const Poly<Rational>& A = *target;
        std::vector<uint32_t> degrees(k_ + 1);
        for (std::size_t l = 0; l <= k_; ++l) degrees[l] = degree_in(A, l);
        const uint64_t slots = dense_size(degrees, total_degree(A));
        if (slots > kDenseLiftLimit) {
            if (quiet) return std::nullopt;
            throw Error(ErrorCode::kResourceLimit, "factor: polynomial too large for the multivariate lifting");
        }
        // A, the leading coefficients and the factors are each at most as
        // large as A's table, and the corrections and the chain of partial
        // products take about as many again.
        require_memory(memory_product(static_cast<std::size_t>(slots), sizeof(uint64_t) * (2 * r + 4)),
                       "the dense lifting tables");
        std::vector<Rational> lc_at(r);
        for (std::size_t i = 0; i < r; ++i) lc_at[i] = value_at(lcs[i], a);
        // Mahler's bound: a factor of A has coefficients below 2^(sum of degrees) * |A|_2.
        mpz_class norm2sq = 0;
        for (const auto& t : A.terms) norm2sq += t.coefficient.numerator() * t.coefficient.numerator();
        mpz_class bound;
        mpz_sqrt(bound.get_mpz_t(), norm2sq.get_mpz_t());
        bound += 1;
        unsigned long degree_sum = 0;
        for (uint32_t e : degrees) degree_sum += e;
        bound <<= degree_sum;
        const mpz_class norm_a = norm_max(A);

        // Residues combined over the primes so far, per factor, in the order of dense_terms.
        std::vector<std::vector<std::pair<std::vector<uint32_t>, mpz_class>>> crt(r);
        mpz_class M = 1;
        for (std::size_t index = 0;; ++index) {
            const ModularRing F = ModularRing::of_known_prime(word_prime(index));
            std::vector<gfp::Coeffs> u(r);
            gfp::Coeffs product{1};
            bool good = true;
            for (std::size_t i = 0; i < r && good; ++i) {
                const uint64_t lcp = gfp::residue(F, lc_at[i].numerator());
                u[i] = gfp::image(F, groups[i], "factor_multivariate");
                if (lcp == 0 || u[i].size() != total_degree(groups[i]) + 1) {
                    good = false;
                } else {
                    u[i] = gfp::scale(F, u[i], F.mul(lcp, F.inv(u[i].back())));
                    product = gfp::mul(F, product, u[i]);
                }
            }
            if (!good || gfp::gcd(F, product, gfp::derivative(F, product)).size() != 1) continue;
            DenseModPoly dA = dense_from_poly(A, F);
            std::vector<DenseModPoly> dL(r);
            for (std::size_t i = 0; i < r; ++i) dL[i] = dense_from_poly(lcs[i], F);
            for (std::size_t l = 0; l < k_; ++l) {
                const uint64_t s = F.from_signed(a[l]);
                dense_shift(F, dA, k_, l + 1, s);
                for (DenseModPoly& d : dL) dense_shift(F, d, k_, l + 1, s);
            }
            std::vector<DenseModPoly> U;
            if (!hensel_lift_multivariate(F, dA, dL, k_, u, U)) return std::nullopt;
            const mpz_class p(static_cast<unsigned long>(F.modulus()));
            const uint64_t minv = F.inv(gfp::residue(F, M));
            for (std::size_t i = 0; i < r; ++i) {
                for (std::size_t l = 0; l < k_; ++l) dense_shift(F, U[i], k_, l + 1, F.from_signed(-a[l]));
                crt[i] = crt_merge(F, M, minv, crt[i], dense_terms(U[i], k_));
            }
            M *= p;
            const mpz_class half = M / 2;
            std::vector<Poly<Rational>> candidate(r);
            for (std::size_t i = 0; i < r; ++i) {
                Poly<Rational> c = A.empty_like();
                c.terms.reserve(crt[i].size());
                for (const auto& [e, v] : crt[i]) {
                    c.terms.push_back(PolyTerm<Rational>{Monomial(e), Rational(v > half ? mpz_class(v - M) : v)});
                }
                c.normalize_terms();
                candidate[i] = std::move(c);
            }
            // The product agrees with A modulo M. It is A when it also agrees
            // modulo further primes until the modulus exceeds twice the
            // greatest coefficient either side can have.
            mpz_class need = 1;
            for (const auto& c : candidate) need *= norm1(c);
            need = 2 * std::max(need, norm_a);
            const bool exact = agrees_modulo_checks(candidate, A, M, need, index + 1);
            if (!exact && M > 2 * bound) return std::nullopt;
            if (exact) return finish(candidate, lc_constant);
        }
    }

    // True when prod candidate = A modulo check primes whose product with M
    // exceeds `need`; the check primes follow the lifting primes used so far
    // in the word-prime list, so none of them is counted twice.
    static bool agrees_modulo_checks(const std::vector<Poly<Rational>>& candidate, const Poly<Rational>& A,
                                     mpz_class modulus, const mpz_class& need, std::size_t first) {
        const std::size_t k = A.variables.size() - 1;
        for (std::size_t index = first; modulus <= need; ++index) {
            check_wall_clock_limit();
            const ModularRing F = ModularRing::of_known_prime(word_prime(index));
            DenseModPoly prod = dense_from_poly(candidate[0], F);
            for (std::size_t i = 1; i < candidate.size(); ++i) prod = dense_mul(F, prod, dense_from_poly(candidate[i], F), k);
            if (!dense_equal(prod, dense_from_poly(A, F), k)) return false;
            modulus *= mpz_class(static_cast<unsigned long>(F.modulus()));
        }
        return true;
    }

    static mpz_class pow_int(const mpz_class& b, std::size_t e) {
        mpz_class r;
        mpz_pow_ui(r.get_mpz_t(), b.get_mpz_t(), e);
        return r;
    }

    // Primitive parts in x of the lifted factors.
    std::vector<Poly<Rational>> finish(std::vector<Poly<Rational>>& F, bool lc_constant) const {
        for (Poly<Rational>& f : F) {
            if (!lc_constant) {
                const Poly<Rational> c = content_in(f, 0);
                if (!is_constant_polynomial(c)) f = exact_divide_multivariate(f, c);
            }
            normalise(f);
        }
        return F;
    }

    std::vector<Poly<Rational>> recombine() {
        const Point& best = points_[best_];
        std::vector<std::size_t> rest(best.images.size());
        for (std::size_t i = 0; i < rest.size(); ++i) rest[i] = i;
        Poly<Rational> h = g_;
        std::vector<Poly<Rational>> out;
        std::size_t trials = 0;
        for (std::size_t s = 1; 2 * s <= rest.size();) {
            bool found = false;
            std::vector<std::size_t> pick(s);
            for (std::size_t i = 0; i < s; ++i) pick[i] = i;
            const std::size_t dh = degree_in(h, 0);
            while (true) {
                std::size_t deg = 0;
                for (std::size_t i : pick) deg += total_degree(best.images[rest[i]]);
                if (allowed_[deg] && allowed_[dh - deg]) {
                    if (++trials > kRecombinationLimit) {
                        throw Error(ErrorCode::kResourceLimit,
                                    "factor: recombination of " + std::to_string(best.images.size()) +
                                        " image factors exceeds the search limit");
                    }
                    Poly<Rational> one(Rational(1), best.images[0].variables);
                    std::vector<Poly<Rational>> groups{one, one};
                    std::vector<bool> chosen(rest.size(), false);
                    for (std::size_t i : pick) chosen[i] = true;
                    for (std::size_t i = 0; i < rest.size(); ++i) {
                        groups[chosen[i] ? 0 : 1] = groups[chosen[i] ? 0 : 1] * best.images[rest[i]];
                    }
                    if (auto lifted = lift(h, groups)) {
                        out.push_back((*lifted)[0]);
                        h = (*lifted)[1];
                        std::vector<std::size_t> left;
                        for (std::size_t i = 0; i < rest.size(); ++i) {
                            if (!chosen[i]) left.push_back(rest[i]);
                        }
                        rest = std::move(left);
                        found = true;
                        break;
                    }
                }
                // Next s-subset of 0..rest.size()-1 in lexicographic order.
                std::size_t i = s;
                while (i > 0 && pick[i - 1] == rest.size() - s + i - 1) --i;
                if (i == 0) break;
                ++pick[i - 1];
                for (std::size_t j = i; j < s; ++j) pick[j] = pick[j - 1] + 1;
            }
            if (!found) ++s;
        }
        out.push_back(normalised(h));
        return out;
    }
};

// Factors of a square-free polynomial primitive in variable x (an index of f's
// variables), appended with the multiplicity m, each over f's variables.
void factor_square_free(const Poly<Rational>& f, std::size_t x, int m, std::vector<Factored>& out) {
    const std::vector<std::size_t> used = occurring_variables(f);
    if (used.size() <= 1) {
        for (const Poly<Rational>& h : factor_univariate_impl(f)) {
            if (!is_constant_polynomial(h)) out.push_back({normalised(h), m});
        }
        return;
    }
    std::vector<std::string> vars{f.variables[x]};
    for (std::size_t i : used) {
        if (i != x) vars.push_back(f.variables[i]);
    }
    Poly<Rational> reordered;
    if (vars != f.variables) reordered = change_variables(f, vars);
    Core core(vars == f.variables ? f : reordered);
    for (const Poly<Rational>& h : core.run()) out.push_back({change_variables(h, f.variables), m});
}

// True when f (primitive in x) is square-free, shown by a square-free image of
// full degree; false when a few points could not show it.
bool square_free_by_images(const Poly<Rational>& f, std::size_t x) {
    const uint32_t d = degree_in(f, x);
    gfp::SplitMix random(0x51f7u);
    std::vector<long> a(f.variables.size() - 1, 0);
    for (int attempt = 0; attempt < 6; ++attempt) {
        if (attempt > 0) {
            for (long& v : a) v = static_cast<long>(random.next() % 41) - 20;
        }
        const Poly<Rational> u = image_at(f, x, a);
        if (degree_in(u, 0) == d && is_square_free(u)) return true;
    }
    return false;
}

// The main variable: the least degree, then a constant leading coefficient.
std::size_t main_variable(const Poly<Rational>& f, const std::vector<std::size_t>& used) {
    std::size_t best = used.front();
    std::pair<uint32_t, int> key{UINT32_MAX, 1};
    for (std::size_t i : used) {
        const uint32_t d = degree_in(f, i);
        const int lc_free = is_constant_polynomial(coefficient_of_power(f, i, d)) ? 0 : 1;
        const std::pair<uint32_t, int> k{d, lc_free};
        if (k < key) {
            key = k;
            best = i;
        }
    }
    return best;
}

void factor_primitive_in(const Poly<Rational>& g, std::size_t x, int m, std::vector<Factored>& out);

// A homogeneous f not divisible by its last occurring variable z factors as
// f(..., z = 1) with one variable less: each factor h made homogeneous again
// by powers of z is a factor of f, irreducible when h is (a split of it
// would give one of h, since z divides neither part). False when f is not
// such a polynomial.
bool factor_homogeneous(const Poly<Rational>& f, const std::vector<std::size_t>& used, int m,
                        std::vector<Factored>& out) {
    const std::size_t z = used.back();
    uint64_t degree = f.terms.front().monomial.degree64();
    bool free_of_z = false;
    for (const auto& t : f.terms) {
        if (t.monomial.degree64() != degree) return false;
        free_of_z = free_of_z || t.monomial.exponent_or_zero(z) == 0;
    }
    if (!free_of_z || degree < 2) return false;
    for (const Poly<Rational>& h : factor_multivariate(dehomogenize(f, z))) {
        if (is_constant_polynomial(h)) continue;
        const uint64_t d = total_degree(h);
        Poly<Rational> H = f.empty_like();
        H.terms.reserve(h.terms.size());
        for (const auto& t : h.terms) {
            Monomial e = Monomial::zeros(f.variables.size());
            for (std::size_t i = 0, j = 0; i < f.variables.size(); ++i) {
                if (i == z) continue;
                e.set_exponent(i, t.monomial.exponent_or_zero(j++));
            }
            e.set_exponent(z, static_cast<uint32_t>(d - t.monomial.degree64()));
            H.terms.push_back(PolyTerm<Rational>{std::move(e), t.coefficient});
        }
        H.normalize_terms();
        normalise(H);
        out.push_back({std::move(H), m});
    }
    return true;
}

// True when no variable occurs in both terms of the two-term f.
bool no_variable_divides_both(const Poly<Rational>& f) {
    const Monomial& a = f.terms[0].monomial;
    const Monomial& b = f.terms[1].monomial;
    for (std::size_t i = 0; i < f.variables.size(); ++i) {
        if (a.exponent_or_zero(i) != 0 && b.exponent_or_zero(i) != 0) return false;
    }
    return true;
}

// True when f in two variables (no variable dividing it) is irreducible by
// its Newton polygon alone. The Newton polygon of a product is the Minkowski
// sum of those of its factors (Ostrowski), so when the polygon is not such a
// sum of two lattice polygons other than points, every splitting of f has a
// monomial part, which a polynomial free of monomial factors does not have. A
// triangle is such a sum only when the lattice lengths of its three edges
// (the gcd of each edge's coordinates) share a factor: its summands are then
// smaller copies of it. The terms decide this in O(t log t), whatever the
// degrees, where any image or lifting would be dense in them.
bool irreducible_by_newton_polygon(const Poly<Rational>& f, const std::vector<std::size_t>& used) {
    if (used.size() != 2 || f.terms.size() < 3) return false;
    using Point2 = std::pair<int64_t, int64_t>;
    std::vector<Point2> points;
    points.reserve(f.terms.size());
    int64_t low_x = INT64_MAX, low_y = INT64_MAX;
    for (const auto& t : f.terms) {
        const int64_t ex = t.monomial.exponent_or_zero(used[0]), ey = t.monomial.exponent_or_zero(used[1]);
        low_x = std::min(low_x, ex);
        low_y = std::min(low_y, ey);
        points.emplace_back(ex, ey);
    }
    if (low_x != 0 || low_y != 0) return false;
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    // Andrew's monotone chain; exponents below 2^32 keep the cross products in 128 bits.
    auto cross = [](const Point2& o, const Point2& a, const Point2& b) {
        return static_cast<__int128>(a.first - o.first) * (b.second - o.second) -
               static_cast<__int128>(a.second - o.second) * (b.first - o.first);
    };
    std::vector<Point2> hull(2 * points.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    hull.resize(k > 0 ? k - 1 : 0);
    if (hull.size() != 3) return false;
    uint64_t g = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const Point2& a = hull[i];
        const Point2& b = hull[(i + 1) % 3];
        g = std::gcd(g, static_cast<uint64_t>(std::abs(b.first - a.first)));
        g = std::gcd(g, static_cast<uint64_t>(std::abs(b.second - a.second)));
    }
    return g == 1;
}

// The irreducible factors of f (primitive, integer, non-constant), with multiplicity m.
void factor_primitive(const Poly<Rational>& f, int m, std::vector<Factored>& out) {
    check_wall_clock_limit();
    const std::vector<std::size_t> used = occurring_variables(f);
    if (used.empty()) return;
    if (used.size() == 1) {
        factor_square_free(f, used[0], m, out);  // the univariate factoriser handles repeats too
        return;
    }
    if (total_degree(f) == 2) {
        // The quadratic form decides total degree 2 in a few rational
        // eliminations, far below the cost of one lifting; [f] is a proof of
        // irreducibility.
        const std::vector<Poly<Rational>> split = factor_quadratic_form(f);
        if (split.size() == 2) {
            for (const Poly<Rational>& h : split) out.push_back({normalised(h), m});
        } else {
            out.push_back({f, m});
        }
        return;
    }
    if (irreducible_by_newton_polygon(f, used)) {
        out.push_back({f, m});
        return;
    }
    if (factor_homogeneous(f, used, m, out)) return;
    if (f.terms.size() == 2 && no_variable_divides_both(f)) {
        // A binomial is one univariate binomial in disguise; a univariate
        // image of it would have the full degree and split into many
        // modular factors for the lifting to recombine.
        for (const Poly<Rational>& h : factor_sparse_binomial(f)) out.push_back({normalised(h), m});
        return;
    }
    const std::size_t x = main_variable(f, used);
    const Poly<Rational> c = content_in(f, x);
    if (!is_constant_polynomial(c)) {
        factor_primitive(c, m, out);
        Poly<Rational> rest = normalised(exact_divide_multivariate(f, c));
        // A rest in one variable goes to the univariate factoriser, which
        // reads a binomial's factors from its terms (x^(10^8) + 1).
        if (occurring_variables(rest).size() <= 1) {
            factor_primitive(rest, m, out);
        } else {
            factor_primitive_in(rest, x, m, out);
        }
        return;
    }
    // Primitive and linear in x: irreducible. Otherwise a content in another
    // variable is split off first: its coefficients there are few and small
    // where the degree is huge (x y^(10^7) + 2 y^(10^7) + x^2 + 2 x is
    // (x + 2)(y^(10^7) + x)), while the lifting would be dense in it.
    if (degree_in(f, x) > 1) {
        for (std::size_t i : used) {
            if (i == x) continue;
            const Poly<Rational> ci = content_in(f, i);
            if (is_constant_polynomial(ci)) continue;
            factor_primitive(ci, m, out);
            factor_primitive(normalised(exact_divide_multivariate(f, ci)), m, out);
            return;
        }
    }
    factor_primitive_in(f, x, m, out);
}

// The same for f primitive in x.
void factor_primitive_in(const Poly<Rational>& g, std::size_t x, int m, std::vector<Factored>& out) {
    if (degree_in(g, x) == 1) {
        out.push_back({g, m});
        return;
    }
    if (square_free_by_images(g, x)) {
        factor_square_free(g, x, m, out);
        return;
    }
    // One gcd gives the square-free part b = g / gcd(g, dg/dx); the
    // multiplicity of each irreducible factor of b is one more than the
    // number of times it divides the gcd. This costs fewer gcds and
    // divisions than a full square-free decomposition.
    Poly<Rational> a = gcd_multivariate(g, partial_derivative<Rational>(g, x));
    if (is_constant_polynomial(a)) {
        factor_square_free(g, x, m, out);
        return;
    }
    const Poly<Rational> b = normalised(exact_divide_multivariate(g, a));
    std::vector<Factored> simple;
    factor_square_free(b, x, 1, simple);
    for (Factored& h : simple) {
        int k = 1;
        while (!is_constant_polynomial(a) && degree_in(a, x) >= degree_in(h.factor, x)) {
            check_wall_clock_limit();
            std::optional<Poly<Rational>> q = try_exact_divide_multivariate(a, h.factor);
            if (!q) break;
            a = std::move(*q);
            ++k;
        }
        out.push_back({std::move(h.factor), m * k});
    }
}

// The list of factor_multivariate_grouped from the irreducible factors found
// (each normalised, over any variable list) of a polynomial over `variables`
// whose lexicographic leading coefficient is lc. With `univariate` (one
// variable, alone in the list) the factors of one multiplicity are in
// factor_univariate_grouped's order instead.
GroupedFactors group_factors(std::vector<Factored> found, Rational lc, const std::vector<std::string>& variables,
                             bool univariate = false) {
    // Equal factors found on different paths are merged.
    std::vector<Factored> merged;
    for (Factored& h : found) {
        h.factor = change_variables(h.factor, variables);
        bool same = false;
        for (Factored& q : merged) {
            if (q.factor == h.factor) {
                q.multiplicity += h.multiplicity;
                same = true;
                break;
            }
        }
        if (!same) merged.push_back(std::move(h));
    }
    std::vector<std::pair<Factored, std::string>> keyed;
    for (Factored& h : merged) keyed.emplace_back(h, univariate ? std::string() : h.factor.to_string());
    std::sort(keyed.begin(), keyed.end(), [univariate](const auto& a, const auto& b) {
        if (a.first.multiplicity != b.first.multiplicity) return a.first.multiplicity < b.first.multiplicity;
        if (univariate) return univariate_factor_order_less(a.first.factor, b.first.factor);
        const uint32_t da = total_degree(a.first.factor), db = total_degree(b.first.factor);
        if (da != db) return da < db;
        if (a.first.factor.terms.size() != b.first.factor.terms.size()) {
            return a.first.factor.terms.size() < b.first.factor.terms.size();
        }
        return a.second < b.second;
    });
    GroupedFactors out;
    for (const auto& [h, text] : keyed) {
        out.emplace_back(h.factor, static_cast<uint64_t>(h.multiplicity));
        // a unit leading coefficient (x^(10^9)) is never raised to the power
        const Rational l = lex_lc(h.factor);
        if (!l.abs().is_one()) {
            lc = lc / rational_pow(l, static_cast<uint64_t>(h.multiplicity));
        } else if (l.is_negative() && h.multiplicity % 2 == 1) {
            lc = -lc;
        }
    }
    if (!lc.abs().is_one()) out.emplace_back(Poly<Rational>(lc.abs(), variables), 1);
    if (lc.is_negative()) out.emplace_back(Poly<Rational>(Rational(-1), variables), 1);
    return out;
}

}  // namespace

std::vector<Poly<Rational>> factor_multivariate(const Poly<Rational>& f) {
    return expand_grouped_factors(factor_multivariate_grouped(f));
}

GroupedFactors factor_multivariate_grouped(const Poly<Rational>& f) {
    if (is_constant_polynomial(f)) return {{f, 1}};
    if (occurring_variables(f).size() <= 1) return factor_univariate_grouped(f);
    std::vector<Factored> found;
    // Powers of single variables first: they are factors the lifting would only rediscover.
    std::vector<uint32_t> low(f.variables.size(), UINT32_MAX);
    for (const auto& t : f.terms) {
        for (std::size_t i = 0; i < low.size(); ++i) low[i] = std::min(low[i], t.monomial.exponent_or_zero(i));
    }
    bool monomial_content = false;
    for (std::size_t i = 0; i < low.size(); ++i) {
        if (low[i] == 0) continue;
        monomial_content = true;
        found.push_back({Poly<Rational>(i, f.variables), static_cast<int>(low[i])});
    }
    const Rational c = content<Rational>(f);
    if (monomial_content || !c.is_one() || lex_lc(f).is_negative()) {
        Poly<Rational> g = f;
        for (auto& t : g.terms) {
            for (std::size_t i = 0; i < low.size(); ++i) {
                if (low[i] != 0) t.monomial.set_exponent(i, t.monomial.exponent_or_zero(i) - low[i]);
            }
        }
        normalise(g);
        factor_primitive(g, 1, found);
    } else {
        factor_primitive(f, 1, found);
    }
    return group_factors(std::move(found), lex_lc(f), f.variables);
}

GroupedFactors factor_given_product(const std::vector<std::pair<Poly<Rational>, uint64_t>>& given) {
    if (given.empty()) throw Error(ErrorCode::kInvalidArgument, "factor: an empty product");
    const std::vector<std::string>& variables = given.front().first.variables;
    // One occurring variable: over that variable alone, in the univariate order.
    std::vector<bool> occurs(variables.size(), false);
    for (const auto& [p, k] : given) {
        if (p.variables != variables) throw Error(ErrorCode::kInvalidArgument, "factor: factors over different variables");
        for (std::size_t v : occurring_variables(p)) occurs[v] = true;
    }
    const bool univariate = std::count(occurs.begin(), occurs.end(), true) == 1;
    if (univariate && variables.size() > 1) {
        const std::vector<std::string> one{variables[std::find(occurs.begin(), occurs.end(), true) - occurs.begin()]};
        std::vector<std::pair<Poly<Rational>, uint64_t>> narrowed;
        for (const auto& [p, k] : given) narrowed.emplace_back(change_variables(p, one), k);
        GroupedFactors list = factor_given_product(narrowed);
        for (auto& [h, k] : list) h = change_variables(h, variables);
        return list;
    }
    std::vector<Factored> found;
    Rational lc(1);
    uint64_t total = 0, multiplicities = 0;
    for (const auto& [p, k] : given) {
        if (p.is_zero()) return {{Poly<Rational>(Rational(0), variables), 1}};
        if (k == 0) continue;
        total += k;
        if (total > (uint64_t(1) << 30)) throw Error(ErrorCode::kResourceLimit, "factor: multiplicity too large");
        const Rational& l = lex_lc(p);
        if (l.abs().is_one()) {
            if (l.is_negative() && k % 2 == 1) lc = -lc;
        } else {
            const std::size_t bits = mpz_sizeinbase(l.numerator().get_mpz_t(), 2) +
                                     mpz_sizeinbase(l.denominator().get_mpz_t(), 2);
            require_memory(memory_product(static_cast<std::size_t>(k), bits) / 8, "the power of a leading coefficient");
            lc *= rational_pow(l, k);
        }
        for (auto& [h, m] : factor_polynomial_grouped(p)) {
            if (is_constant_polynomial(h)) continue;
            check_wall_clock_limit();
            // The merged multiplicities are counted in int: their sum must fit.
            multiplicities += m * k;
            if (multiplicities > static_cast<uint64_t>(INT_MAX)) {
                throw Error(ErrorCode::kResourceLimit,
                            "factor: the multiplicity " + std::to_string(m * k) + " of a factor is beyond the factor list");
            }
            found.push_back({h, static_cast<int>(m * k)});
        }
    }
    return group_factors(std::move(found), lc, variables, univariate);
}

}  // namespace tovalix
