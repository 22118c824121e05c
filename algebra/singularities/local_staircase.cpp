#include "algebra/singularities/local_staircase.h"

#include <algorithm>
#include <functional>
#include <queue>

#include "base/deadline.h"
#include "base/error.h"

namespace tovalix {

namespace {

// A monomial of degree below 256 in at most seven variables packed in one
// word: the total degree in the top byte, the exponent of variable i in byte
// 6 - i.  Products of monomials that stay below the truncation add as words,
// quotients subtract, and no byte carries.
using PackedMonomial = uint64_t;
constexpr unsigned kDegreeShift = 56;
constexpr PackedMonomial kExponentMask = (PackedMonomial(1) << kDegreeShift) - 1;

uint32_t packed_degree(PackedMonomial m) { return static_cast<uint32_t>(m >> kDegreeShift); }

uint32_t packed_exponent(PackedMonomial m, std::size_t i) {
    return static_cast<uint32_t>((m >> (8 * (6 - i))) & 0xff);
}

// The local degree order: the lower degree leads, ties by lex in x_1 > x_2 > ...
bool packed_leads(PackedMonomial a, PackedMonomial b) {
    const uint32_t da = packed_degree(a), db = packed_degree(b);
    if (da != db) return da < db;
    return (a & kExponentMask) > (b & kExponentMask);
}

bool packed_divides(PackedMonomial a, PackedMonomial b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (packed_exponent(a, i) > packed_exponent(b, i)) return false;
    return true;
}

PackedMonomial packed_lcm(PackedMonomial a, PackedMonomial b, std::size_t n) {
    PackedMonomial m = 0;
    uint32_t deg = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const uint32_t e = std::max(packed_exponent(a, i), packed_exponent(b, i));
        deg += e;
        m |= PackedMonomial(e) << (8 * (6 - i));
    }
    // The degree may pass a byte here; such an lcm lies beyond every truncation.
    return deg > kLocalStaircaseMaxDegree ? ~PackedMonomial(0) : (m | (PackedMonomial(deg) << kDegreeShift));
}

bool packed_coprime(PackedMonomial a, PackedMonomial b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (packed_exponent(a, i) != 0 && packed_exponent(b, i) != 0) return false;
    return true;
}

// A polynomial modulo m^D with integer coefficients (the ideal does not see
// a rational factor), terms leading first.
struct TruncatedPoly {
    std::vector<PackedMonomial> monomials;
    std::vector<mpz_class> coefficients;
    bool empty() const { return monomials.empty(); }
};

void make_primitive(TruncatedPoly& p) {
    if (p.empty()) return;
    mpz_class g = 0;
    for (const auto& c : p.coefficients) {
        mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), c.get_mpz_t());
        if (g == 1) break;
    }
    if (p.coefficients.front() < 0) g = -g;
    if (g != 1)
        for (auto& c : p.coefficients) mpz_divexact(c.get_mpz_t(), c.get_mpz_t(), g.get_mpz_t());
}

TruncatedPoly truncate_rational(const Poly<Rational>& f, std::size_t n, uint32_t D) {
    // Clear denominators first: the common multiple of the denominators.
    mpz_class l = 1;
    for (const auto& t : f.terms) mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), t.coefficient.denominator().get_mpz_t());
    std::vector<std::pair<PackedMonomial, mpz_class>> terms;
    for (const auto& t : f.terms) {
        PackedMonomial m = 0;
        uint32_t deg = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const uint32_t e = t.monomial.exponent_or_zero(i);
            deg += e;
            if (deg >= D) break;
            m |= PackedMonomial(e) << (8 * (6 - i));
        }
        if (deg >= D) continue;
        mpz_class c = t.coefficient.numerator() * (l / t.coefficient.denominator());
        terms.emplace_back(m | (PackedMonomial(deg) << kDegreeShift), std::move(c));
    }
    std::sort(terms.begin(), terms.end(), [](const auto& a, const auto& b) { return packed_leads(a.first, b.first); });
    TruncatedPoly p;
    for (auto& [m, c] : terms) {
        p.monomials.push_back(m);
        p.coefficients.push_back(std::move(c));
    }
    make_primitive(p);
    return p;
}

// a*p - b*q*g modulo m^D, where q*lm(g) = lm(p) and a*lc(p) = b*lc(g): the
// leading terms cancel.
TruncatedPoly reduce_step(const TruncatedPoly& p, const TruncatedPoly& g, PackedMonomial q, const mpz_class& a,
                          const mpz_class& b, uint32_t D) {
    TruncatedPoly r;
    r.monomials.reserve(p.monomials.size() + g.monomials.size());
    r.coefficients.reserve(p.monomials.size() + g.monomials.size());
    const uint32_t dq = packed_degree(q);
    std::size_t i = 1, j = 1;
    const std::size_t np = p.monomials.size(), ng = g.monomials.size();
    // Multiplying by q keeps the order of g's terms; those reaching degree D
    // vanish, and since they come last the loop over g stops there.
    auto g_alive = [&](std::size_t k) { return k < ng && packed_degree(g.monomials[k]) + dq < D; };
    mpz_class c;
    while (i < np || g_alive(j)) {
        if (!g_alive(j) || (i < np && packed_leads(p.monomials[i], q + g.monomials[j]))) {
            r.monomials.push_back(p.monomials[i]);
            r.coefficients.push_back(a * p.coefficients[i]);
            ++i;
        } else if (i >= np || packed_leads(q + g.monomials[j], p.monomials[i])) {
            r.monomials.push_back(q + g.monomials[j]);
            r.coefficients.push_back(-b * g.coefficients[j]);
            ++j;
        } else {
            c = a * p.coefficients[i] - b * g.coefficients[j];
            if (c != 0) {
                r.monomials.push_back(p.monomials[i]);
                r.coefficients.push_back(c);
            }
            ++i;
            ++j;
        }
    }
    return r;
}

class TruncatedLocalBasis {
public:
    TruncatedLocalBasis(std::size_t n, uint32_t D) : n_(n), D_(D) {}

    // Reduces the leading term of p until no leading monomial of the basis
    // divides it (the tail is left as it is: only leading monomials count).
    TruncatedPoly top_reduce(TruncatedPoly p) const {
        while (!p.empty()) {
            const PackedMonomial lm = p.monomials.front();
            const TruncatedPoly* best = nullptr;
            for (const auto& g : basis_)
                if (packed_divides(g.monomials.front(), lm, n_) &&
                    (!best || g.monomials.size() < best->monomials.size()))
                    best = &g;
            if (!best) break;
            mpz_class d = gcd(p.coefficients.front(), best->coefficients.front());
            const mpz_class a = best->coefficients.front() / d;
            const mpz_class b = p.coefficients.front() / d;
            p = reduce_step(p, *best, lm - best->monomials.front(), a, b, D_);
            check_wall_clock_limit();
        }
        make_primitive(p);
        return p;
    }

    const std::vector<TruncatedPoly>& elements() const { return basis_; }

    void add(TruncatedPoly p) { basis_.push_back(std::move(p)); }

    std::vector<std::vector<uint32_t>> corners() const {
        std::vector<std::vector<uint32_t>> out;
        for (const auto& g : basis_) {
            std::vector<uint32_t> e(n_);
            for (std::size_t i = 0; i < n_; ++i) e[i] = packed_exponent(g.monomials.front(), i);
            out.push_back(std::move(e));
        }
        return out;
    }

private:
    std::size_t n_;
    uint32_t D_;
    std::vector<TruncatedPoly> basis_;
};

bool corner_divides(const std::vector<uint32_t>& l, const std::vector<uint32_t>& e) {
    for (std::size_t i = 0; i < e.size(); ++i)
        if (l[i] > e[i]) return false;
    return true;
}

// Visits the monomials of degree D outside `corners` in the documented order;
// a visitor returning false stops the walk.
void walk_standard_of_degree(const std::vector<std::vector<uint32_t>>& corners, std::size_t n, uint32_t D,
                             const std::function<bool(const std::vector<uint32_t>&)>& visit) {
    auto standard = [&](const std::vector<uint32_t>& e) {
        return std::none_of(corners.begin(), corners.end(), [&](const auto& l) { return corner_divides(l, e); });
    };
    std::vector<uint32_t> cur(n, 0);
    bool go_on = true;
    // cur[p..] distributes `left` over the positions p..n-1; a prefix that is
    // already no standard monomial (padded with zeros) cuts the branch, since
    // divisibility is monotone.
    auto walk = [&](auto&& self, std::size_t p, uint32_t left) -> void {
        if (p + 1 == n) {
            cur[p] = left;
            if (standard(cur)) go_on = visit(cur);
            cur[p] = 0;
            return;
        }
        for (uint32_t e = 0; e <= left && go_on; ++e) {
            cur[p] = e;
            if (!standard(cur)) break;
            self(self, p + 1, left - e);
        }
        cur[p] = 0;
    };
    if (n == 0) {
        if (D == 0 && standard(cur)) visit(cur);
        return;
    }
    walk(walk, 0, D);
}

}  // namespace

std::vector<std::vector<uint32_t>> staircase_below_corners(const std::vector<std::vector<uint32_t>>& corners,
                                                           std::size_t nvars) {
    std::vector<std::vector<uint32_t>> out;
    for (uint32_t D = 0;; ++D) {
        check_wall_clock_limit();
        const std::size_t before = out.size();
        walk_standard_of_degree(corners, nvars, D, [&out](const std::vector<uint32_t>& e) {
            out.push_back(e);
            return true;
        });
        if (out.size() == before || nvars == 0) break;
    }
    return out;
}

std::optional<std::vector<std::vector<uint32_t>>> local_staircase_truncated(
    const std::vector<Poly<Rational>>& generators, std::size_t nvars, uint32_t truncation, const mpz_class& bound) {
    if (nvars > kLocalStaircaseMaxVariables || truncation > kLocalStaircaseMaxDegree || truncation == 0)
        throw Error(ErrorCode::kInvalidArgument, "local staircase: truncation out of range");
    const std::size_t n = nvars;
    const uint32_t D = truncation;
    TruncatedLocalBasis basis(n, D);

    // Work items by the degree of their leading monomial (a generator) or of
    // the lcm (a pair), lowest first; -1 as second index marks a generator.
    struct Item {
        uint32_t degree;
        std::size_t first;
        std::ptrdiff_t second;
    };
    auto later = [](const Item& a, const Item& b) {
        if (a.degree != b.degree) return a.degree > b.degree;
        return a.second == -1 ? false : (b.second == -1 ? true : a.first > b.first);
    };
    std::priority_queue<Item, std::vector<Item>, decltype(later)> queue(later);
    std::vector<TruncatedPoly> inputs;
    // pending[j][i], i < j: the pair (i, j) waits in the queue.
    std::vector<std::vector<char>> pending;
    for (const auto& g : generators) {
        TruncatedPoly p = truncate_rational(g, n, D);
        if (p.empty()) continue;  // g lies in m^D
        queue.push({packed_degree(p.monomials.front()), inputs.size(), -1});
        inputs.push_back(std::move(p));
    }

    uint32_t checked = 0;  // every degree below it is settled and not closed
    mpz_class standard_count = 0;
    // Settles the degrees below `upto`; true when one of them is closed.
    auto settle_below = [&](uint32_t upto) {
        const auto corners = basis.corners();
        for (; checked < upto && checked < D; ++checked) {
            std::size_t found = 0;
            walk_standard_of_degree(corners, n, checked, [&](const std::vector<uint32_t>&) {
                ++found;
                return true;
            });
            if (found == 0) return true;
            standard_count += static_cast<unsigned long>(found);
            if (standard_count > bound)
                throw Error(ErrorCode::kDomainError, "the singularity at the origin is not isolated");
        }
        return false;
    };

    while (!queue.empty()) {
        const Item item = queue.top();
        queue.pop();
        if (item.degree > checked && settle_below(item.degree))
            return staircase_below_corners(basis.corners(), n);
        TruncatedPoly s;
        if (item.second < 0) {
            s = inputs[item.first];
        } else {
            const std::size_t i = item.first, j = static_cast<std::size_t>(item.second);
            pending[j][i] = 0;
            const TruncatedPoly& f = basis.elements()[i];
            const TruncatedPoly& g = basis.elements()[j];
            const PackedMonomial l = packed_lcm(f.monomials.front(), g.monomials.front(), n);
            // Buchberger's chain criterion: a k whose leading monomial divides
            // the lcm, with both pairs (i, k) and (j, k) done, makes this
            // S-polynomial a combination of theirs.
            bool chained = false;
            for (std::size_t k = 0; k < basis.elements().size() && !chained; ++k) {
                if (k == i || k == j || !packed_divides(basis.elements()[k].monomials.front(), l, n)) continue;
                chained = !pending[std::max(i, k)][std::min(i, k)] && !pending[std::max(j, k)][std::min(j, k)];
            }
            if (chained) continue;
            mpz_class d = gcd(f.coefficients.front(), g.coefficients.front());
            // The S-polynomial, as one reduction of (l/lm f)*f by g.
            TruncatedPoly fl;
            const PackedMonomial qf = l - f.monomials.front();
            for (std::size_t k = 0; k < f.monomials.size(); ++k) {
                if (packed_degree(f.monomials[k]) + packed_degree(qf) >= D) break;
                fl.monomials.push_back(f.monomials[k] + qf);
                fl.coefficients.push_back(f.coefficients[k]);
            }
            s = reduce_step(fl, g, l - g.monomials.front(), g.coefficients.front() / d, f.coefficients.front() / d,
                            D);
        }
        TruncatedPoly h = basis.top_reduce(std::move(s));
        if (h.empty()) continue;
        const PackedMonomial lm = h.monomials.front();
        if (packed_degree(lm) == 0) return std::vector<std::vector<uint32_t>>{};  // a unit
        const std::size_t index = basis.elements().size();
        pending.emplace_back(index, 0);
        for (std::size_t k = 0; k < index; ++k) {
            const PackedMonomial other = basis.elements()[k].monomials.front();
            // Coprime leading monomials: the S-polynomial reduces to zero.
            if (packed_coprime(lm, other, n)) continue;
            const PackedMonomial l = packed_lcm(lm, other, n);
            if (l == ~PackedMonomial(0) || packed_degree(l) >= D) continue;
            queue.push({packed_degree(l), k, static_cast<std::ptrdiff_t>(index)});
            pending[index][k] = 1;
        }
        basis.add(std::move(h));
    }
    if (settle_below(D)) return staircase_below_corners(basis.corners(), n);
    return std::nullopt;
}

}  // namespace tovalix
