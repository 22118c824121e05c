/*
 * Converts a degree-order Groebner basis over GF(p) to a lex basis. It walks candidate monomials
 * in increasing lex order and builds each one's normal form from a parent's. Each new normal form
 * is eliminated against the rows kept so far. A dependency yields a lex basis element; otherwise
 * the monomial joins the staircase and queues its n multiples by a variable.
 * standard_monomial_count counts the staircase of a set of leading monomials by search from 1, and
 * fglm_choice combines that count with fglm_table_bytes and the time constants.
 */
#include "algebra/groebner/gb_fglm.h"

#include <algorithm>
#include <map>
#include <set>

#include "algebra/groebner/gb_convert.h"
#include "base/deadline.h"
#include "base/memory_budget.h"

namespace tovalix {

namespace {

using gb::MonomialLayout;
using ModularWork = gb::WorkPoly<uint64_t>;
using Exponents = std::vector<uint32_t>;  // degree first, as the working form stores them

// One eliminated row of the table. Every later row is zero at this row's pivot, and comb's last
// slot stands for the candidate monomial itself.
struct Row {
    std::size_t pivot;
    std::vector<uint64_t> v;     // normal-form coordinates, v[pivot] = 1
    std::vector<uint64_t> comb;  // the row as a combination of the staircase monomials
};

}  // namespace

std::optional<std::vector<Poly<ModularIntRT>>> fglm_to_lex(const std::vector<Poly<ModularIntRT>>& basis) {
    // An empty basis, or one starting with zero, gives no answer rather than a basis.
    if (basis.empty() || basis[0].is_zero()) return std::nullopt;
    const std::vector<std::string>& vars = basis[0].variables;
    const MonomialLayout L = gb::layout_of(vars, basis[0].order_kind);
    const MonomialLayout lex{L.n, Lex};
    const std::size_t n = L.n, s = L.stride();
    const ModularRing F = basis[0].ring_context();
    const gb::ModularCoefficients K{F};
    gb::GroebnerState<gb::ModularCoefficients> st(L, K);
    std::vector<bool> pure(n, false);
    for (const auto& g : basis) {
        ModularWork w = gb::to_work(L, F, g);
        std::size_t nonzero = 0, last = 0;
        // Slot 0 of the leading monomial's exponents holds the degree, so variables sit at slots
        // 1..n. One nonzero slot marks a pure power of variable last.
        for (std::size_t i = 1; i <= n; ++i) {
            if (w.exps[i] != 0) {
                ++nonzero;
                last = i - 1;
            }
        }
        if (nonzero == 1) pure[last] = true;
        // A constant leading monomial puts 1 in the ideal, so the lex basis is just {1}.
        if (nonzero == 0) {  // the unit ideal
            Poly<ModularIntRT> one(int64_t{1}, static_cast<int64_t>(F.modulus()), vars);
            return std::vector<Poly<ModularIntRT>>{one};
        }
        st.add_divisor(std::move(w));
    }
    // Without a pure power of every variable the quotient is infinite and the walk below would
    // never end.
    for (bool p : pure) {
        if (!p) return std::nullopt;
    }

    std::map<Exponents, std::size_t> column;  // monomials of normal forms
    std::vector<Exponents> staircase;         // lex standard monomials found
    std::vector<ModularWork> staircase_nf;
    std::vector<Row> rows;
    std::vector<Exponents> lead;  // leading monomials of the lex basis
    std::vector<Poly<ModularIntRT>> out;
    // The map is keyed by this lex comparison, so begin() is always the smallest candidate. A
    // candidate reached twice keeps only the first parent emplaced.
    auto lex_less = [&](const Exponents& a, const Exponents& b) { return lex.compare(a.data(), b.data()) < 0; };
    // candidates with the staircase element and variable they come from
    std::map<Exponents, std::pair<std::size_t, std::size_t>, decltype(lex_less)> candidates(lex_less);
    // The monomial 1 starts the walk; SIZE_MAX marks it as having no parent.
    candidates.emplace(Exponents(s, 0), std::make_pair(SIZE_MAX, SIZE_MAX));
    MemoryGrowth table("FGLM's table of normal forms");

    while (!candidates.empty()) {
        check_wall_clock_limit();
        auto it = candidates.begin();
        const Exponents m = it->first;
        const auto [parent, var] = it->second;
        candidates.erase(it);
        bool covered = false;
        // Multiples of a lex leading monomial already found are neither standard nor new leading
        // monomials, so they are dropped.
        for (const Exponents& l : lead) covered = covered || MonomialLayout::divides(l.data(), m.data(), n);
        if (covered) continue;
        // the normal form of m: x_var times that of its parent, reduced again
        ModularWork nf;
        if (parent == SIZE_MAX) {
            nf.exps.assign(s, 0);
            nf.coeffs.push_back(1);
        } else {
            nf = staircase_nf[parent];
            // Multiplying by x_var bumps each term's degree slot and slot var + 1. For example, a
            // term with exponents [2,1,1] times x_0 becomes [3,2,1].
            for (std::size_t k = 0; k < nf.size(); ++k) {
                nf.exps[k * s] += 1;
                nf.exps[k * s + 1 + var] += 1;
            }
        }
        nf = st.normal_form(std::move(nf), true, SIZE_MAX, false);
        std::vector<uint64_t> v(column.size(), 0);
        for (std::size_t k = 0; k < nf.size(); ++k) {
            const Exponents e(nf.exps.begin() + static_cast<std::ptrdiff_t>(k * s),
                              nf.exps.begin() + static_cast<std::ptrdiff_t>((k + 1) * s));
            // The first time a monomial appears it gets the next column number, and v grows to
            // match, so rows built earlier may be shorter than v.
            auto [c, added] = column.emplace(e, column.size());
            if (added) v.push_back(0);
            v[c->second] = nf.coeffs[k];
        }
        // comb starts as the unit vector of m, in the slot after the staircase.
        std::vector<uint64_t> comb(staircase.size() + 1, 0);
        comb.back() = 1;
        // One pass in insertion order suffices. Subtracting a later row never brings back an
        // earlier pivot, because later rows are zero there.
        for (const Row& r : rows) {
            check_wall_clock_limit();
            if (r.pivot >= v.size() || v[r.pivot] == 0) continue;
            check_wall_clock_limit(r.v.size() + r.comb.size());
            const uint64_t f = v[r.pivot];
            for (std::size_t j = 0; j < r.v.size(); ++j) {
                if (r.v[j] != 0) v[j] = F.sub(v[j], F.mul(f, r.v[j]));
            }
            for (std::size_t j = 0; j < r.comb.size(); ++j) {
                if (r.comb[j] != 0) comb[j] = F.sub(comb[j], F.mul(f, r.comb[j]));
            }
        }
        std::size_t pivot = SIZE_MAX;
        for (std::size_t j = 0; j < v.size() && pivot == SIZE_MAX; ++j) {
            if (v[j] != 0) pivot = j;
        }
        // v reduced to zero means m minus a combination of staircase monomials lies in the ideal;
        // comb holds that combination.
        if (pivot == SIZE_MAX) {
            // m - (its normal form in the staircase) lies in the ideal: a lex basis element
            Poly<ModularIntRT> g;
            g.variables = vars;
            g.order_kind = Lex;
            g.ring = F;
            for (std::size_t j = 0; j < comb.size(); ++j) {
                if (comb[j] == 0) continue;
                // Slot j below the staircase size is a staircase monomial and the last slot is m.
                // The Monomial skips the degree at index 0.
                const Exponents& e = j < staircase.size() ? staircase[j] : m;
                ModularIntRT c;
                c.value = static_cast<int64_t>(comb[j]);
                c.modulus = static_cast<int64_t>(F.modulus());
                g.terms.push_back(PolyTerm<ModularIntRT>{Monomial(e.data() + 1, n), c});
            }
            g.normalize_terms();
            out.push_back(std::move(g));
            lead.push_back(m);
            continue;
        }
        // Scaling by the inverse makes v[pivot] = 1 as Row expects; comb is scaled alike so it
        // still describes the row.
        const uint64_t inv = F.inv(v[pivot]);
        for (uint64_t& x : v) x = F.mul(x, inv);
        for (uint64_t& x : comb) x = F.mul(x, inv);
        table.add(memory_product(v.size() + comb.size() + nf.exps.size(), sizeof(uint64_t)));
        rows.push_back(Row{pivot, std::move(v), std::move(comb)});
        staircase.push_back(m);
        staircase_nf.push_back(std::move(nf));
        const std::size_t here = staircase.size() - 1;
        // Each new staircase monomial queues its n multiples by one variable, with degree and
        // variable slots bumped together.
        for (std::size_t i = 0; i < n; ++i) {
            Exponents next = m;
            next[0] += 1;
            next[i + 1] += 1;
            candidates.emplace(std::move(next), std::make_pair(here, i));
        }
    }
    // Orders by each polynomial's last-term monomial, greatest first; the stable sort keeps
    // discovery order on ties.
    std::stable_sort(out.begin(), out.end(), [&](const Poly<ModularIntRT>& a, const Poly<ModularIntRT>& b) {
        return lex_compare(a.terms.back().monomial, b.terms.back().monomial) > 0;
    });
    return out;
}

std::optional<std::size_t> standard_monomial_count(const std::vector<Monomial>& leads, std::size_t n,
                                                   std::size_t cap) {
    std::vector<bool> pure(n, false);
    for (const Monomial& m : leads) {
        std::size_t nonzero = 0, last = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (m.exponent_or_zero(i) != 0) {
                ++nonzero;
                last = i;
            }
        }
        // A lead equal to 1 divides every monomial, so none is standard.
        if (nonzero == 0) return 0;  // the unit ideal
        if (nonzero == 1) pure[last] = true;
    }
    for (bool p : pure) {
        if (!p) return std::nullopt;
    }
    using Plain = std::vector<uint32_t>;  // one exponent per variable
    auto standard = [&](const Plain& e) {
        for (const Monomial& m : leads) {
            bool divides = true;
            for (std::size_t i = 0; i < n && divides; ++i) divides = m.exponent_or_zero(i) <= e[i];
            if (divides) return false;
        }
        return true;
    };
    // Every standard monomial but 1 is a variable times a smaller standard one.
    std::set<Plain> seen{Plain(n, 0)};
    std::vector<Plain> todo{Plain(n, 0)};
    while (!todo.empty()) {
        check_wall_clock_limit();
        const Plain e = std::move(todo.back());
        todo.pop_back();
        for (std::size_t i = 0; i < n; ++i) {
            Plain next = e;
            ++next[i];
            if (!standard(next) || !seen.insert(next).second) continue;
            // Stops as soon as the count passes cap, so seen never holds more than cap + 1
            // monomials.
            if (seen.size() > cap) return std::nullopt;
            todo.push_back(std::move(next));
        }
    }
    return seen.size();
}

std::size_t fglm_table_bytes(std::size_t dimension) {
    // About D^2 words of rows plus a quarter more for the kept normal forms. The saturating
    // arithmetic stops a huge D from wrapping. Example: D = 1000 gives 1,250,000 words, 10,000,000
    // bytes.
    const std::size_t words = memory_product(dimension, dimension);
    return memory_product(saturating_sum(words, words / 4), sizeof(uint64_t));
}

double fglm_estimated_nanoseconds(std::size_t dimension, std::size_t n, bool binomial_basis) {
    // Example: D = 1000, n = 2 gives least = 10 * 2 * 10^6 = 2 * 10^7 ns. The dense figure is 0.5
    // * 2 * 10^9 = 10^9, which is returned unless the basis is binomial.
    const double d = static_cast<double>(dimension), least = kFglmNanosecondsPerStep * static_cast<double>(n) * d * d;
    if (binomial_basis) return least;
    return std::max(least, kFglmDenseNanosecondsPerStep * static_cast<double>(n) * d * d * d);
}

std::optional<FglmChoice> fglm_choice(const std::vector<Monomial>& leads, std::size_t n, std::size_t conversions,
                                      std::size_t tables_at_once) {
    const std::optional<std::size_t> dimension = standard_monomial_count(leads, n, kMaxFglmQuotientDimension);
    if (!dimension) return std::nullopt;
    FglmChoice choice;
    choice.dimension = *dimension;
    // tables_at_once and conversions are floored at 1, so passing 0 still weighs one table and one
    // conversion.
    choice.fits = memory_fits_budget(memory_product(fglm_table_bytes(*dimension), std::max<std::size_t>(tables_at_once, 1)));
    const double d = static_cast<double>(*dimension);
    const double least_ns = kFglmNanosecondsPerStep * static_cast<double>(n) * d * d *
                            static_cast<double>(std::max<std::size_t>(conversions, 1));
    // Example: n = 2, D = 4000 and one conversion give 3.2 * 10^8 ns, so the direct run is tried
    // first for 1.6 * 10^8 ns. D = 1000 gives 2 * 10^7 ns, which leaves the field 0.
    if (least_ns >= kFglmDirectFirstNanoseconds) choice.direct_first_ns = static_cast<int64_t>(least_ns / 2);
    return choice;
}

}  // namespace tovalix
