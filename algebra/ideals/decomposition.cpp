// Decompositions over Q(U) for a largest independent set U, contracted back.
#include "algebra/ideals/decomposition.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "algebra/groebner/groebner_basis.h"
#include "algebra/groebner/reduction.h"
#include "algebra/ideals/dimension.h"
#include "algebra/ideals/elimination.h"
#include "algebra/ideals/hilbert.h"
#include "algebra/ideals/quotient.h"
#include "base/deadline.h"
#include "base/memory_budget.h"
#include "base/error.h"
#include "poly/factor_univariate.h"
#include "poly/multivariate_division.h"
#include "poly/multivariate_gcd.h"
#include "poly/poly_arith.h"
#include "poly/poly_calculus.h"
#include "poly/poly_content.h"
#include "poly/poly_mul.h"

namespace tovalix {

namespace {

// How many linear forms are tried before the search for a primitive element
// gives up: a form fails only on a proper hypersurface of coefficients, so a
// handful of deterministic choices suffices in practice.
constexpr int kPrimitiveElementAttempts = 24;

// The ring of one decomposition step: all variables, the independent ones U
// (their positions) and the others X.
struct Split {
    std::vector<std::string> vars;
    std::vector<std::size_t> U, X;

    std::vector<std::string> names(const std::vector<std::size_t>& idx) const {
        std::vector<std::string> out;
        for (std::size_t i : idx) out.push_back(vars[i]);
        return out;
    }
};

Ideal over(const Ideal& I, const std::vector<std::string>& vars) { return ideal_over(I, vars, DegRevLex); }

Poly<Rational> over_one(const Poly<Rational>& p, const std::vector<std::string>& vars) {
    Poly<Rational> q = p.variables == vars ? p : change_variables(p, vars);
    q.order_kind = DegRevLex;
    return q;
}

// The distinct irreducible factors of p that are not constants, primitive.
// The grouped list: a factor of multiplicity 10^9 is one entry, not 10^9.
std::vector<Poly<Rational>> distinct_factors(const Poly<Rational>& p) {
    std::vector<Poly<Rational>> out;
    for (auto& [factor, multiplicity] : factor_polynomial_grouped(p)) {
        Poly<Rational> f = std::move(factor);
        if (is_constant_polynomial(f)) continue;
        f = primitive_part(f);
        f.order_kind = p.order_kind;
        if (std::none_of(out.begin(), out.end(), [&](const Poly<Rational>& g) { return (g - f).is_zero(); }))
            out.push_back(std::move(f));
    }
    return out;
}

// What the block basis (X eliminated, a product order) tells about I over K = Q(U): the
// product h of the distinct factors of the leading coefficients, and the
// K-dimension of K[X]/I^e (standard monomials in X).
struct Extension {
    Poly<Rational> h;
    uint64_t k_dimension = 0;
};

// The K-dimension of K[X]/I^e read off the leading X parts of a basis of I^e.
uint64_t k_dimension_of(const std::vector<std::vector<uint32_t>>& leads, std::size_t nx) {
    const HilbertInvariants inv = hilbert_invariants(hilbert_numerator_sparse(leads, nx), nx);
    if (inv.dimension != 0)
        throw Error(ErrorCode::kInternalError, "decomposition: the ideal is not zero-dimensional over Q(U)");
    return inv.degree.get_ui();
}

Extension extension_of(const Ideal& G, const Split& s) {
    if (s.U.empty()) {
        // K = Q: no coefficient to invert, and G itself counts the standard
        // monomials (a basis in a degree order; computing it again would cost
        // as much as the first time)
        if (contains_unit(G)) return {unit_polynomial(s.vars, DegRevLex), 0};
        std::vector<std::vector<uint32_t>> leads;
        for (const Poly<Rational>& g : G) {
            const Monomial lm = leading_monomial(g);
            std::vector<uint32_t> e(s.vars.size());
            for (std::size_t i = 0; i < e.size(); ++i) e[i] = lm.exponent_or_zero(i);
            leads.push_back(std::move(e));
        }
        return {unit_polynomial(s.vars, DegRevLex), k_dimension_of(leads, s.vars.size())};
    }
    std::vector<std::string> order = s.names(s.X);
    const std::vector<std::string> u = s.names(s.U);
    order.insert(order.end(), u.begin(), u.end());
    const std::size_t nx = s.X.size();
    const Ideal B = elimination_basis(ideal_over(G, order, DegRevLex), nx);
    Extension ext;
    ext.h = unit_polynomial(s.vars, DegRevLex);
    std::vector<Poly<Rational>> factors;
    std::vector<std::vector<uint32_t>> leads;
    for (const Poly<Rational>& b : B) {
        const Monomial lm = leading_monomial(b);  // its X part leads in the product order
        std::vector<uint32_t> xpart(nx);
        for (std::size_t i = 0; i < nx; ++i) xpart[i] = lm.exponent_or_zero(i);
        leads.push_back(xpart);
        Poly<Rational> c = b.empty_like();
        for (const auto& t : b.terms) {
            bool same = true;
            for (std::size_t i = 0; i < nx && same; ++i) same = t.monomial.exponent_or_zero(i) == xpart[i];
            if (!same) continue;
            Monomial m = t.monomial;
            for (std::size_t i = 0; i < nx; ++i) m.set_exponent(i, 0);
            c.add_term(std::move(m), Rational(t.coefficient));
        }
        if (is_constant_polynomial(c)) continue;
        for (const Poly<Rational>& f : distinct_factors(over_one(c, s.vars))) {
            if (std::none_of(factors.begin(), factors.end(), [&](const Poly<Rational>& g) { return (g - f).is_zero(); }))
                factors.push_back(f);
        }
    }
    for (const Poly<Rational>& f : factors) ext.h = ext.h * f;
    ext.h.order_kind = DegRevLex;
    ext.k_dimension = k_dimension_of(leads, nx);
    return ext;
}

// I^e ∩ Q[X] = I : h^oo, with what the extension tells.
struct Contraction {
    Ideal J;
    Extension ext;
};

// G a reduced basis over s.vars.
Contraction contraction_of_basis(const Ideal& G, const Split& s) {
    Contraction c;
    c.ext = extension_of(G, s);
    c.J = is_constant_polynomial(c.ext.h) ? G : over(ideal_saturation(G, c.ext.h), s.vars);
    return c;
}

Contraction contraction_of(const Ideal& I, const Split& s) { return contraction_of_basis(ideal_basis(over(I, s.vars)), s); }

// The minimal polynomial of f in Q[X]/(G), G a zero-dimensional degrevlex
// basis, as a polynomial in `t` (the last of `ext`): the first linear
// dependency among the normal forms of 1, f, f^2, ...  The rows keep only
// their nonzero entries: for a binomial ideal each power's normal form is one
// term, and dense rows would hold (and free) D^2 coefficients for a quotient
// of dimension D.  The row being reduced lives in dense scratch vectors kept
// across the powers, cleared where they were touched.
Poly<Rational> minimal_polynomial(const Ideal& G, const Poly<Rational>& f, const std::vector<std::string>& ext) {
    std::map<Monomial, std::size_t, bool (*)(const Monomial&, const Monomial&)> column(
        [](const Monomial& a, const Monomial& b) { return lex_compare(a, b) < 0; });
    using Entries = std::vector<std::pair<std::size_t, mpq_class>>;  // ascending index
    struct Row {
        Entries v;      // over the columns
        Entries combo;  // in powers of f
        std::size_t pivot = 0;
    };
    // A dense vector that remembers where it is nonzero, cleared in time proportional to that.
    struct Scratch {
        std::vector<mpq_class> at;
        std::vector<std::size_t> touched;
        std::vector<bool> listed;
        void grow(std::size_t n) {
            if (at.size() < n) {
                at.resize(n, 0);
                listed.resize(n, false);
            }
        }
        mpq_class& operator[](std::size_t i) {
            grow(i + 1);
            if (!listed[i]) {
                listed[i] = true;
                touched.push_back(i);
            }
            return at[i];
        }
        bool nonzero(std::size_t i) const { return i < at.size() && sgn(at[i]) != 0; }
        // The nonzero entries in ascending order; the vector is zero after.
        Entries take() {
            std::sort(touched.begin(), touched.end());
            Entries out;
            for (std::size_t i : touched) {
                if (sgn(at[i]) != 0) out.emplace_back(i, std::move(at[i]));
                at[i] = 0;
                listed[i] = false;
            }
            touched.clear();
            return out;
        }
    };
    std::vector<Row> rows;
    Scratch v, combo;
    const NormalFormReducer<Rational> reduce(G);
    MemoryGrowth growth("the minimal polynomial's rows");
    // every power is kept reduced, so f^k's row is read off it directly
    Poly<Rational> power = reduce(unit_polynomial(G.front().variables, DegRevLex));
    for (std::size_t k = 0;; ++k) {
        check_wall_clock_limit(rows.size());
        for (const auto& t : power.terms) {
            const std::size_t c = column.emplace(t.monomial, column.size()).first->second;
            v[c] = mpq_class(t.coefficient.numerator(), t.coefficient.denominator());
        }
        combo[k] = 1;
        for (const Row& e : rows) {
            if (!v.nonzero(e.pivot)) continue;
            check_wall_clock_limit(e.v.size() + e.combo.size());
            const mpq_class factor = v.at[e.pivot] / e.v.front().second;
            for (const auto& [i, x] : e.v) v[i] -= factor * x;
            for (const auto& [i, x] : e.combo) combo[i] -= factor * x;
        }
        Row r;
        r.v = v.take();
        r.combo = combo.take();
        if (r.v.empty()) {
            Poly<Rational> m;
            m.variables = ext;
            m.order_kind = DegRevLex;
            for (const auto& [i, x] : r.combo) {
                Monomial mono = Monomial::zeros(ext.size());
                mono.set_exponent(ext.size() - 1, static_cast<uint32_t>(i));
                m.add_term(std::move(mono), Rational(x.get_num(), x.get_den()));
            }
            return primitive_part(m);
        }
        r.pivot = r.v.front().first;
        growth.add((r.v.size() + r.combo.size()) * sizeof(Entries::value_type));
        rows.push_back(std::move(r));
        power = reduce(power * f);
        power.order_kind = DegRevLex;
    }
}

// The generator of (J + (t - z)) ∩ Q[U, t], J U-saturated with J^e
// zero-dimensional: over `ext` (the variables, then t).
Poly<Rational> eliminant(const Ideal& J, const Poly<Rational>& z, const Split& s, const std::vector<std::string>& ext) {
    if (s.U.empty()) return minimal_polynomial(J, z, ext);
    const std::string& t = ext.back();
    std::vector<std::string> order = s.names(s.X);
    order.push_back(t);
    for (const std::string& u : s.names(s.U)) order.push_back(u);
    Ideal gens = ideal_over(J, order, DegRevLex);
    gens.push_back(Poly<Rational>(s.X.size(), order) - over_one(z, order));
    const Ideal B = elimination_basis(std::move(gens), s.X.size());
    Poly<Rational> best;
    for (const Poly<Rational>& b : B) {
        bool free = !b.is_zero();
        for (std::size_t i = 0; i < s.X.size() && free; ++i) free = degree_in(b, i) == 0;
        if (free && (best.is_zero() || total_degree(b) < total_degree(best))) best = b;
    }
    if (best.is_zero()) throw Error(ErrorCode::kInternalError, "decomposition: no eliminant over Q(U)");
    return primitive_part(over_one(best, ext));
}

// The part of m free of repeated factors in the last variable of its list.
Poly<Rational> square_free_in_last(const Poly<Rational>& m) {
    const std::size_t t = m.variables.size() - 1;
    const Poly<Rational> d = partial_derivative(m, t);
    if (d.is_zero()) return m;
    const Poly<Rational> g = gcd_multivariate(m, d);
    if (is_constant_polynomial(g)) return m;
    Poly<Rational> q = exact_divide_multivariate(m, g);
    q.order_kind = m.order_kind;
    return q;
}

// m(t := z) over the ring's variables (t the last of m's list).
Poly<Rational> at_form(const Poly<Rational>& m, const Poly<Rational>& z, const std::vector<std::string>& ext,
                       const std::vector<std::string>& vars) {
    const Poly<Rational> r = substitute_polynomial(over_one(m, ext), ext.size() - 1, over_one(z, ext));
    return over_one(r, vars);
}

// The linear form of attempt k in the X variables.
Poly<Rational> linear_form(const Split& s, int k) {
    Poly<Rational> z = unit_polynomial(s.vars, DegRevLex).empty_like();
    for (std::size_t j = 0; j < s.X.size(); ++j) {
        const long c = j + 1 == s.X.size() ? 1 : 1 + static_cast<long>((j * 7 + 3) * (k + 1) % (11 + 2 * k));
        if (k == 0 && j + 1 != s.X.size()) continue;  // the last variable alone first
        Poly<Rational> x(s.X[j], s.vars);
        x.order_kind = DegRevLex;
        z = z + scale(x, Rational(c));
    }
    z.order_kind = DegRevLex;
    return z;
}

std::size_t degree_in_last(const Poly<Rational>& m) { return degree_in(m, m.variables.size() - 1); }

// The radical of a U-saturated J over K (Seidenberg), contracted, with what
// its extension tells.
Contraction radical_over_extension(const Contraction& c, const Split& s, const std::vector<std::string>& ext) {
    Ideal gens = c.J;
    bool added = false;
    for (std::size_t x : s.X) {
        Poly<Rational> v(x, s.vars);
        v.order_kind = DegRevLex;
        const Poly<Rational> m = eliminant(c.J, v, s, ext);
        const Poly<Rational> q = square_free_in_last(m);
        if (degree_in_last(q) < degree_in_last(m)) {
            gens.push_back(at_form(q, v, ext, s.vars));
            added = true;
        }
    }
    if (!added) return c;
    return contraction_of(gens, s);
}

// The maximal ideals of the radical R over K (contracted: the primes of
// I : h^oo), proven by the degree count, with the factors of the primitive
// element's eliminant that cut them out.
struct ZeroDimensionalPrimes {
    std::vector<Ideal> primes;
    std::vector<Poly<Rational>> factors_at_z;  // p_j(z) over the ring's variables
};

// Over K = Q each prime's basis is found from R's and a factor p of the
// eliminant: modulo R the multiples of p(z) span a space of dimension
// D - deg p inside the D-dimensional quotient, and the basis engines bring
// those rows of D coefficients to echelon form, (D - deg p)·D coefficient
// operations at least, (r - 1)·D^2 over the r factors.  Past this many the
// primes are refused at once: measured at 300 ns to 2 µs an operation on
// binomial systems (1.8·10^7 operations, 9 s, for 1899 points in six
// primes), the ceiling stands for half a minute to two, and a quotient of
// 18239 points in eight primes (2.3·10^9) for an hour and more.
constexpr double kMaxPrimeBasesOperations = 5e7;

void require_prime_bases_within_reach(const std::vector<Poly<Rational>>& factors, uint64_t dimension) {
    double operations = 0;
    for (const Poly<Rational>& p : factors)
        operations += static_cast<double>(dimension - std::min<uint64_t>(dimension, degree_in_last(p))) *
                      static_cast<double>(dimension);
    if (operations <= kMaxPrimeBasesOperations) return;
    char text[32];
    std::snprintf(text, sizeof text, "%.1e", operations);
    throw Error(ErrorCode::kResourceLimit,
                "decomposition: the bases of " + std::to_string(factors.size()) + " primes over a quotient of dimension " +
                    std::to_string(dimension) + " would take some " + text + " coefficient operations, past the " +
                    "ceiling of 5e7");
}

ZeroDimensionalPrimes primes_over_extension(const Contraction& R, const Split& s, const std::vector<std::string>& ext) {
    for (int k = 0; k < kPrimitiveElementAttempts; ++k) {
        const Poly<Rational> z = linear_form(s, k);
        const Poly<Rational> m = eliminant(R.J, z, s, ext);
        if (degree_in_last(m) != R.ext.k_dimension) continue;
        ZeroDimensionalPrimes out;
        std::vector<Poly<Rational>> factors;
        for (Poly<Rational>& p : distinct_factors(m)) {
            if (degree_in_last(p) > 0) factors.push_back(std::move(p));
        }
        if (s.U.empty()) require_prime_bases_within_reach(factors, R.ext.k_dimension);
        for (const Poly<Rational>& p : factors) {
            const Poly<Rational> pz = at_form(p, z, ext, s.vars);
            if (s.U.empty() && degree_in_last(p) == R.ext.k_dimension) {
                // m irreducible: R itself is the prime (m(z) lies in R, whose
                // basis over Q is reduced already)
                out.primes.push_back(R.J);
                out.factors_at_z.push_back(pz);
                continue;
            }
            Ideal gens = R.J;
            gens.push_back(pz);
            const Contraction P = contraction_of(gens, s);
            // K[X]/P^e = K[t]/(p) exactly when the degrees agree: then P^e is maximal and P prime
            if (P.ext.k_dimension != degree_in_last(p))
                throw Error(ErrorCode::kInternalError, "decomposition: a prime failed its degree certificate");
            out.primes.push_back(P.J);
            out.factors_at_z.push_back(pz);
        }
        return out;
    }
    throw Error(ErrorCode::kResourceLimit, "decomposition: no primitive element among " +
                                               std::to_string(kPrimitiveElementAttempts) + " linear forms");
}

Split split_of(const Ideal& G, const std::vector<std::string>& vars) {
    Split s;
    s.vars = vars;
    s.U = maximal_independent_set(G, vars.size());
    for (std::size_t i = 0; i < vars.size(); ++i) {
        if (std::find(s.U.begin(), s.U.end(), i) == s.U.end()) s.X.push_back(i);
    }
    return s;
}

std::vector<std::string> with_fresh(const std::vector<std::string>& vars) {
    std::vector<std::string> ext = vars;
    ext.push_back(fresh_variable_name(vars, "t"));
    return ext;
}

// Drops repeated ideals and those containing another.
std::vector<Ideal> minimal_under_inclusion(std::vector<Ideal> list) {
    std::vector<Ideal> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        bool redundant = false;
        for (std::size_t j = 0; j < list.size() && !redundant; ++j) {
            if (i == j) continue;
            if (!ideal_contains(list[i], list[j])) continue;  // list[j] ⊆ list[i]?
            // equal ideals: keep the first only
            redundant = !ideal_contains(list[j], list[i]) || j < i;
        }
        if (!redundant) out.push_back(list[i]);
    }
    return out;
}

void check_depth(int depth) {
    if (depth > kMaxDecompositionDepth)
        throw Error(ErrorCode::kResourceLimit,
                    "decomposition: more than " + std::to_string(kMaxDecompositionDepth) + " nested splits");
    check_wall_clock_limit();
}

// Monomial ideals.  A basis of monomials generates a monomial ideal M; its
// radical, minimal primes and primary decomposition are read off the exponent
// vectors of its minimal generators, whatever the exponents (factoring x^a,
// the minimal polynomial of x modulo (x^a, ...), or a saturation by x taken
// a times would take work and memory growing with a).
using Exps = ExponentVector;

bool is_monomial_basis(const Ideal& G) {
    return std::all_of(G.begin(), G.end(), [](const Poly<Rational>& g) { return g.terms.size() == 1; });
}

// The minimal generators of the ideal of `gens` (nonzero, over n variables)
// when each is a monomial; nothing otherwise, and for the zero ideal and the
// unit ideal (no generator, or a constant), which the general road answers at
// once.
std::optional<std::vector<Exps>> monomial_exponents(const Ideal& gens, std::size_t n) {
    if (gens.empty() || !is_monomial_basis(gens)) return std::nullopt;
    std::vector<Exps> out;
    for (const Poly<Rational>& g : gens) {
        const Monomial& m = g.terms.front().monomial;
        Exps e(n, 0);
        for (std::size_t i = 0; i < n; ++i) e[i] = m.exponent_or_zero(i);
        if (std::all_of(e.begin(), e.end(), [](uint32_t v) { return v == 0; })) return std::nullopt;
        out.push_back(std::move(e));
    }
    minimise_monomials(out);
    return out;
}

// The minimal generators of I (over vars) when its given generators are
// monomials: no Groebner basis is needed, nor its bound on the degree.
std::optional<std::vector<Exps>> given_monomials(const Ideal& I, const std::vector<std::string>& vars) {
    return monomial_exponents(ideal_over(I, vars, DegRevLex), vars.size());
}


std::vector<std::size_t> support_of(const Exps& e) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < e.size(); ++i) {
        if (e[i] != 0) out.push_back(i);
    }
    return out;
}

// The supports of the generators (positions of their variables, ascending),
// minimal under inclusion.
std::vector<std::vector<std::size_t>> minimal_supports(const std::vector<Exps>& gens) {
    std::vector<std::vector<std::size_t>> all;
    for (const Exps& g : gens) all.push_back(support_of(g));
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.size() < b.size() || (a.size() == b.size() && a < b); });
    all.erase(std::unique(all.begin(), all.end()), all.end());
    std::vector<std::vector<std::size_t>> kept;
    for (auto& a : all) {
        const bool covered = std::any_of(kept.begin(), kept.end(), [&](const std::vector<std::size_t>& k) {
            return std::includes(a.begin(), a.end(), k.begin(), k.end());
        });
        if (!covered) kept.push_back(std::move(a));
    }
    return kept;
}

// The ideal of the given monomials (each a set of variables).
Ideal squarefree_monomial_ideal(const std::vector<std::vector<std::size_t>>& sets, const std::vector<std::string>& vars) {
    std::vector<Exps> gens;
    for (const std::vector<std::size_t>& set : sets) {
        Exps e(vars.size(), 0);
        for (std::size_t i : set) e[i] = 1;
        gens.push_back(std::move(e));
    }
    minimise_monomials(gens);
    return monomial_ideal(std::move(gens), vars, DegRevLex);
}

// rad M: the products of the variables of each support.
Ideal monomial_radical(const std::vector<Exps>& gens, const std::vector<std::string>& vars) {
    return squarefree_monomial_ideal(minimal_supports(gens), vars);
}

// The irreducible components of M (minimal generators `gens`): ideals
// (x_i^(b_i) : b_i > 0), each kept as its vector b.  A minimal generator
// m = x_i^a·w with w != 1 splits M into M + (x_i^a) and M + (w): both new
// generators are minimal there (a generator dividing either would divide m),
// so only their multiples leave.  An ideal whose minimal generators are pure
// powers is irreducible.  The split takes the variable most mixed generators
// hold and among those the generator of the median exponent, so both sides
// lose about half of them (a staircase of k steps in two variables splits
// log k deep, not k).  The components found may contain one another
// (irredundant_components drops those) and their number can be exponential
// in the number of generators: the pending ideals are kept on a list, not the
// call stack, the deadline is polled at every split and the lists weighed as
// they are made.
std::vector<Exps> irreducible_components(const std::vector<Exps>& gens, std::size_t n) {
    MemoryGrowth growth("the irreducible components of a monomial ideal");
    const std::size_t bytes_per_monomial = memory_product(n, sizeof(uint32_t)) + sizeof(Exps);
    auto is_mixed = [](const Exps& g) { return std::count_if(g.begin(), g.end(), [](uint32_t v) { return v != 0; }) >= 2; };
    std::vector<Exps> out;
    std::vector<std::vector<Exps>> pending{gens};
    while (!pending.empty()) {
        std::vector<Exps> cur = std::move(pending.back());
        pending.pop_back();
        check_wall_clock_limit(memory_product(cur.size(), n));
        std::vector<std::size_t> uses(n, 0);
        for (const Exps& g : cur) {
            if (!is_mixed(g)) continue;
            for (std::size_t j = 0; j < n; ++j) uses[j] += g[j] != 0;
        }
        const std::size_t i = static_cast<std::size_t>(std::max_element(uses.begin(), uses.end()) - uses.begin());
        if (uses[i] == 0) {
            Exps b(n, 0);
            for (const Exps& g : cur) {
                for (std::size_t j = 0; j < n; ++j) b[j] = std::max(b[j], g[j]);
            }
            growth.add(bytes_per_monomial);
            out.push_back(std::move(b));
            continue;
        }
        std::vector<const Exps*> holders;
        for (const Exps& g : cur) {
            if (g[i] != 0 && is_mixed(g)) holders.push_back(&g);
        }
        const auto middle = holders.begin() + static_cast<std::ptrdiff_t>(holders.size() / 2);
        std::nth_element(holders.begin(), middle, holders.end(), [&](const Exps* f, const Exps* g) { return (*f)[i] < (*g)[i]; });
        Exps power(n, 0), rest = **middle;
        power[i] = rest[i];
        rest[i] = 0;
        growth.add(memory_product(cur.size() + 1, memory_product(2, bytes_per_monomial)));
        std::vector<Exps> with_power, with_rest;
        for (const Exps& g : cur) {
            if (g[i] < power[i]) with_power.push_back(g);
            bool multiple = true;
            for (std::size_t j = 0; j < n && multiple; ++j) multiple = g[j] >= rest[j];
            if (!multiple) with_rest.push_back(g);
        }
        with_power.push_back(std::move(power));
        with_rest.push_back(std::move(rest));
        pending.push_back(std::move(with_rest));
        pending.push_back(std::move(with_power));
    }
    return out;
}

// Whether the irreducible ideal m_b of b (containing M, support S) is a
// component of M's irredundant decomposition: exactly when u = prod over S of
// x_i^(b_i - 1) is a socle monomial of M with the variables outside S set to
// 1, that is when x_i·u lies there for every i in S (a generator g of M with
// g_j < b_j on S but for g_i = b_i).  A component from the splitting that
// fails this contains the intersection of the others.  Linear in the
// generators, so no two components are ever compared.
bool is_irredundant_component(const std::vector<Exps>& gens, const Exps& b) {
    const std::size_t n = b.size();
    std::vector<char> covered(n, 0);
    for (const Exps& g : gens) {
        std::size_t at = n;
        bool fits = true;
        for (std::size_t j = 0; j < n && fits; ++j) {
            if (b[j] == 0 || g[j] < b[j]) continue;
            fits = g[j] == b[j] && at == n;
            at = j;
        }
        if (fits && at < n) covered[at] = 1;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (b[i] != 0 && !covered[i]) return false;
    }
    return true;
}

// The irredundant irreducible decomposition of M (unique), in ascending
// lexicographic order of the vectors.
std::vector<Exps> irredundant_components(const std::vector<Exps>& gens, std::size_t n) {
    std::vector<Exps> found = irreducible_components(gens, n);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<Exps> out;
    for (Exps& b : found) {
        check_wall_clock_limit(memory_product(gens.size(), n));
        if (is_irredundant_component(gens, b)) out.push_back(std::move(b));
    }
    return out;
}

// The minimal generators of the intersection of two monomial ideals: the
// least common multiples of their generators, minimised.
std::vector<Exps> monomial_intersection(const std::vector<Exps>& a, const std::vector<Exps>& b) {
    const std::size_t n = a.empty() ? 0 : a.front().size();
    require_memory(memory_product(memory_product(a.size(), b.size()), memory_product(n, sizeof(uint32_t)) + sizeof(Exps)),
                   "the intersection of monomial ideals");
    std::vector<Exps> out;
    out.reserve(a.size() * b.size());
    for (const Exps& f : a) {
        check_wall_clock_limit(memory_product(b.size(), n));
        for (const Exps& g : b) {
            Exps l(n);
            for (std::size_t i = 0; i < n; ++i) l[i] = std::max(f[i], g[i]);
            out.push_back(std::move(l));
        }
    }
    minimise_monomials(out);
    return out;
}

// The intersection of the monomial ideals of `parts` (at least one), two at a
// time in rounds: the lists met along the way are intersections of about
// equal numbers of ideals, not ever longer prefixes of the list.
std::vector<Exps> monomial_intersection_all(std::vector<std::vector<Exps>> parts) {
    while (parts.size() > 1) {
        std::vector<std::vector<Exps>> next;
        for (std::size_t k = 0; k + 1 < parts.size(); k += 2) next.push_back(monomial_intersection(parts[k], parts[k + 1]));
        if (parts.size() % 2 == 1) next.push_back(std::move(parts.back()));
        parts = std::move(next);
    }
    return std::move(parts.front());
}

// The generators (pure powers) of the irreducible ideal of b.
std::vector<Exps> irreducible_generators(const Exps& b) {
    std::vector<Exps> out;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (b[i] == 0) continue;
        Exps e(b.size(), 0);
        e[i] = b[i];
        out.push_back(std::move(e));
    }
    return out;
}

// A minimal primary decomposition of M: the irredundant irreducible
// components grouped by their radicals (their supports) and intersected.  It
// is irredundant: a component containing the intersection of the others
// would make each irreducible ideal of its group redundant.  The highest
// dimension (smallest support) first, then the supports in descending
// lexicographic order, as the general road finds them: x*y gives (y), (x).
bool support_before(const std::vector<std::size_t>& a, const std::vector<std::size_t>& b) {
    return a.size() < b.size() || (a.size() == b.size() && a > b);
}

struct MonomialComponent {
    std::vector<std::size_t> support;
    std::vector<Exps> primary;
};

std::vector<MonomialComponent> monomial_primary_components(const std::vector<Exps>& gens, std::size_t n) {
    std::map<std::vector<std::size_t>, std::vector<std::vector<Exps>>> by_support;
    for (const Exps& b : irredundant_components(gens, n)) by_support[support_of(b)].push_back(irreducible_generators(b));
    std::vector<MonomialComponent> out;
    for (auto& [support, parts] : by_support) out.push_back({support, monomial_intersection_all(std::move(parts))});
    std::sort(out.begin(), out.end(),
              [](const MonomialComponent& a, const MonomialComponent& b) { return support_before(a.support, b.support); });
    return out;
}

Ideal prime_of_support(const std::vector<std::size_t>& support, const std::vector<std::string>& vars) {
    std::vector<std::vector<std::size_t>> variables;
    for (std::size_t i : support) variables.push_back({i});
    return squarefree_monomial_ideal(variables, vars);
}

// The bytes of a polynomial of one term over vars, for weighing lists of ideals.
std::size_t bytes_per_monomial_polynomial(const std::vector<std::string>& vars) {
    return memory_product(vars.size(), sizeof(std::string) + sizeof(uint32_t)) + sizeof(Poly<Rational>) + 64;
}

std::vector<PrimaryComponent> monomial_primary_decomposition(const std::vector<Exps>& gens,
                                                             const std::vector<std::string>& vars) {
    std::vector<PrimaryComponent> out;
    MemoryGrowth growth("the primary components of a monomial ideal");
    for (MonomialComponent& c : monomial_primary_components(gens, vars.size())) {
        growth.add(memory_product(c.primary.size() + c.support.size(), bytes_per_monomial_polynomial(vars)));
        out.push_back({monomial_ideal(std::move(c.primary), vars, DegRevLex), prime_of_support(c.support, vars)});
    }
    return out;
}

// The radicals of the irreducible components, each once, in the order of
// the primary components.
std::vector<Ideal> monomial_associated_primes(const std::vector<Exps>& gens, const std::vector<std::string>& vars) {
    std::vector<std::vector<std::size_t>> supports;
    for (const Exps& b : irredundant_components(gens, vars.size())) supports.push_back(support_of(b));
    std::sort(supports.begin(), supports.end(), support_before);
    supports.erase(std::unique(supports.begin(), supports.end()), supports.end());
    std::vector<Ideal> out;
    MemoryGrowth growth("the associated primes of a monomial ideal");
    for (const std::vector<std::size_t>& support : supports) {
        growth.add(memory_product(support.size(), bytes_per_monomial_polynomial(vars)));
        out.push_back(prime_of_support(support, vars));
    }
    return out;
}

// One equidimensional part per dimension, the highest first: the
// intersection of the primary components of that dimension (M itself when
// there is one dimension).
std::vector<Ideal> monomial_equidimensional_decomposition(const std::vector<Exps>& gens,
                                                          const std::vector<std::string>& vars) {
    std::vector<MonomialComponent> components = monomial_primary_components(gens, vars.size());
    if (components.front().support.size() == components.back().support.size()) return {monomial_ideal(gens, vars, DegRevLex)};
    std::vector<Ideal> out;
    for (std::size_t k = 0; k < components.size();) {
        std::vector<std::vector<Exps>> parts;
        const std::size_t codimension = components[k].support.size();
        for (; k < components.size() && components[k].support.size() == codimension; ++k)
            parts.push_back(std::move(components[k].primary));
        out.push_back(monomial_ideal(monomial_intersection_all(std::move(parts)), vars, DegRevLex));
    }
    return out;
}

// The minimal primes of M: (x_i : i in C) for the minimal sets C that meet
// every support (a prime contains M exactly when it holds a variable of each
// generator; the minimal ones are generated by variables).  The search takes
// a variable of the first support not yet met, in turn, so every minimal C is
// reached; a C found is minimal exactly when each of its variables is the only
// one of C in some support (else dropping it leaves a cover), a test linear in
// the supports, so no two covers are ever compared.
bool is_minimal_cover(const std::vector<std::vector<std::size_t>>& supports, const std::vector<std::size_t>& cover) {
    for (std::size_t v : cover) {
        const bool needed = std::any_of(supports.begin(), supports.end(), [&](const std::vector<std::size_t>& s) {
            if (!std::binary_search(s.begin(), s.end(), v)) return false;
            return std::none_of(s.begin(), s.end(), [&](std::size_t i) {
                return i != v && std::binary_search(cover.begin(), cover.end(), i);
            });
        });
        if (!needed) return false;
    }
    return true;
}

void covers_into(const std::vector<std::vector<std::size_t>>& supports, std::vector<std::size_t>& chosen,
                 std::vector<std::vector<std::size_t>>& out, MemoryGrowth& growth) {
    check_wall_clock_limit(supports.size());
    const auto unmet = std::find_if(supports.begin(), supports.end(), [&](const std::vector<std::size_t>& s) {
        return std::none_of(s.begin(), s.end(), [&](std::size_t i) {
            return std::find(chosen.begin(), chosen.end(), i) != chosen.end();
        });
    });
    if (unmet == supports.end()) {
        std::vector<std::size_t> c = chosen;
        std::sort(c.begin(), c.end());
        if (!is_minimal_cover(supports, c)) return;
        growth.add(memory_product(c.size() + 4, sizeof(std::size_t)));
        out.push_back(std::move(c));
        return;
    }
    for (std::size_t i : *unmet) {
        chosen.push_back(i);
        covers_into(supports, chosen, out, growth);
        chosen.pop_back();
    }
}

// Distinct and minimal under inclusion, in the order of their variables.
std::vector<Ideal> monomial_minimal_primes(const std::vector<Exps>& gens, const std::vector<std::string>& vars) {
    std::vector<std::vector<std::size_t>> covers;
    std::vector<std::size_t> chosen;
    MemoryGrowth growth("the minimal primes of a monomial ideal");
    covers_into(minimal_supports(gens), chosen, covers, growth);
    std::sort(covers.begin(), covers.end());
    covers.erase(std::unique(covers.begin(), covers.end()), covers.end());
    std::vector<Ideal> out;
    for (const std::vector<std::size_t>& c : covers) {
        check_wall_clock_limit(c.size());
        growth.add(memory_product(c.size(), bytes_per_monomial_polynomial(vars)));
        out.push_back(prime_of_support(c, vars));
    }
    return out;
}

// Principal ideals.  For f = c·p_1^e_1···p_r^e_r, the p_i distinct irreducible
// polynomials over Q, the ideal (f) is the intersection of the (p_i^e_i),
// each primary to the prime (p_i) (Q[X] has unique factorisation), all of
// dimension n - 1: the factorisation of f decides every decomposition, and
// none of them needs a Groebner basis (whose degree bounds x^(10^6)·(y + 1)
// passes).  The grouped factor list keeps each p_i once beside e_i, so
// x^(10^9)·(y + 1) is two entries and the primes are never powered up.

struct PrincipalFactor {
    Poly<Rational> prime;  // monic under degrevlex, over the ring's variables
    uint64_t multiplicity = 0;
};

struct Principal {
    Poly<Rational> generator;  // f, monic
    std::vector<PrincipalFactor> factors;  // in the factoriser's order
};

// The single nonzero generator of I over vars, monic, when there is one and
// it is not a constant (the zero and the unit ideal take the general road,
// which answers them at once).
std::optional<Poly<Rational>> single_generator(const Ideal& I, const std::vector<std::string>& vars) {
    const Ideal gens = ideal_over(I, vars, DegRevLex);  // without the zeros
    if (gens.size() != 1 || is_constant_polynomial(gens.front())) return std::nullopt;
    return make_monic(gens.front());
}

// I factored when single_generator finds its generator; nothing otherwise.
// Errors of the factoriser propagate: past the deadline or the budget it has
// already done more than any other road would.
std::optional<Principal> principal_of(const Ideal& I, const std::vector<std::string>& vars) {
    std::optional<Poly<Rational>> f = single_generator(I, vars);
    if (!f) return std::nullopt;
    Principal out;
    out.generator = std::move(*f);
    for (auto& [factor, multiplicity] : factor_polynomial_grouped(out.generator)) {
        check_wall_clock_limit();
        if (is_constant_polynomial(factor)) continue;
        Poly<Rational> p = make_monic(over_one(factor, vars));
        const auto same = std::find_if(out.factors.begin(), out.factors.end(),
                                       [&](const PrincipalFactor& q) { return (q.prime - p).is_zero(); });
        if (same != out.factors.end()) {
            same->multiplicity += multiplicity;
        } else {
            out.factors.push_back({std::move(p), multiplicity});
        }
    }
    if (out.factors.empty())
        throw Error(ErrorCode::kInternalError, "decomposition: a polynomial that is not constant has no factor");
    return out;
}

// log2 of the height bound of p's powers: p = P/d with P integral, so every
// coefficient of p^e is at most (|P|_1)^e / d^e in size, numerator and
// denominator together log2(|P|_1·d) bits per unit of e (0 for a monic
// monomial, whose powers stay monic monomials).
long double bits_per_power(const Poly<Rational>& p) {
    mpz_class d = 1, norm = 0;
    for (const auto& t : p.terms) mpz_lcm(d.get_mpz_t(), d.get_mpz_t(), t.coefficient.denominator().get_mpz_t());
    for (const auto& t : p.terms) {
        norm += abs(t.coefficient.numerator()) * (d / t.coefficient.denominator());
    }
    const auto log2_of = [](const mpz_class& v) {
        long exponent = 0;
        const double mantissa = mpz_get_d_2exp(&exponent, v.get_mpz_t());
        return mantissa > 0 ? std::log2(static_cast<long double>(mantissa)) + exponent : 0.0L;
    };
    return log2_of(norm) + log2_of(d);
}

// The bytes of prod p^e over `powers` at most, weighed before it is built: no
// more terms than the monomials its degrees leave room for, nor than the
// products of the factors' terms (binom(t + e - 1, e) for a power of t
// terms); no coefficient past the height bound (bits_per_power).
// (x + 1)^(10^6) is refused at once: 10^6 terms of up to 10^6 bits.
std::size_t product_bytes_bound(const std::vector<std::pair<const Poly<Rational>*, uint64_t>>& powers,
                                std::size_t nvars) {
    constexpr long double kCap = 1e30L;
    long double by_terms = 1, bits = 0;
    std::vector<long double> degrees(nvars, 0);
    for (const auto& [p, e] : powers) {
        const long double t = static_cast<long double>(p->terms.size());
        long double c = 1;  // binom(t + e - 1, t - 1), capped
        if (e == 1) {
            c = t;
        } else {
            for (std::size_t k = 1; k < p->terms.size() && c < kCap; ++k)
                c = c * (static_cast<long double>(e) + k) / static_cast<long double>(k);
        }
        by_terms = std::min(kCap, by_terms * c);
        bits += static_cast<long double>(e) * bits_per_power(*p);
        for (std::size_t v = 0; v < nvars && v < p->variables.size(); ++v)
            degrees[v] += static_cast<long double>(e) * static_cast<long double>(degree_in(*p, v));
    }
    long double by_degrees = 1;
    for (long double d : degrees) by_degrees = std::min(kCap, by_degrees * (d + 1));
    const long double per_term = static_cast<long double>(sizeof(PolyTerm<Rational>) + nvars * sizeof(uint32_t) + 32) + bits / 8;
    const long double bytes = std::min(by_terms, by_degrees) * per_term;
    return bytes >= static_cast<long double>(std::numeric_limits<std::size_t>::max())
               ? std::numeric_limits<std::size_t>::max()
               : static_cast<std::size_t>(bytes);
}

// prod p^e over `powers` (over vars), monic under degrevlex, weighed first as
// `what` (Error 300) and polling the deadline between the products.
Poly<Rational> principal_product(const std::vector<std::pair<const Poly<Rational>*, uint64_t>>& powers,
                                 const std::vector<std::string>& vars, const char* what) {
    require_memory(product_bytes_bound(powers, vars.size()), what);
    Poly<Rational> out = unit_polynomial(vars, DegRevLex);
    for (const auto& [p, e] : powers) {
        Poly<Rational> base = *p, power = unit_polynomial(vars, DegRevLex);
        for (uint64_t k = e;;) {
            check_wall_clock_limit_now();
            if (k & 1) power = power * base;
            k >>= 1;
            if (k == 0) break;
            base = base * base;
        }
        check_wall_clock_limit_now();
        out = out * power;
    }
    out.order_kind = DegRevLex;
    return make_monic(out);
}

// The primes (p_i), in the factoriser's order: the minimal primes and the
// associated ones alike, the same list as the components' primes.
std::vector<Ideal> principal_primes(const Principal& P) {
    std::vector<Ideal> out;
    for (const PrincipalFactor& f : P.factors) out.push_back({f.prime});
    return out;
}

// (p_1···p_r): f itself when no factor repeats.
Ideal principal_radical(const Principal& P, const std::vector<std::string>& vars) {
    if (std::all_of(P.factors.begin(), P.factors.end(), [](const PrincipalFactor& f) { return f.multiplicity == 1; }))
        return {P.generator};
    std::vector<std::pair<const Poly<Rational>*, uint64_t>> powers;
    for (const PrincipalFactor& f : P.factors) powers.emplace_back(&f.prime, 1);
    return {principal_product(powers, vars, "the radical's generator")};
}

// The components (p_i^e_i), each primary to (p_i), in the factoriser's order.
std::vector<PrimaryComponent> principal_primary_decomposition(const Principal& P, const std::vector<std::string>& vars) {
    std::vector<PrimaryComponent> out;
    for (const PrincipalFactor& f : P.factors) {
        Poly<Rational> q = f.multiplicity == 1 ? f.prime
                                               : principal_product({{&f.prime, f.multiplicity}}, vars,
                                                                   "a primary component's generator");
        out.push_back({{std::move(q)}, {f.prime}});
    }
    return out;
}

void minimal_primes_into(const Ideal& I, const std::vector<std::string>& vars, int depth, std::vector<Ideal>& out);

// The minimal primes of the ideal with the reduced basis G (and perhaps more
// primes above them) into out.
void minimal_primes_of_basis(const Ideal& G, const std::vector<std::string>& vars, int depth,
                             std::vector<Ideal>& out) {
    if (contains_unit(G)) return;
    if (G.empty()) {
        out.push_back({});
        return;
    }
    if (const auto M = monomial_exponents(G, vars.size())) {
        for (Ideal& P : monomial_minimal_primes(*M, vars)) out.push_back(std::move(P));
        return;
    }
    // an element that factors splits the variety
    for (const Poly<Rational>& g : G) {
        const std::vector<Poly<Rational>> F = distinct_factors(g);
        if (F.size() == 1 && total_degree(F.front()) == total_degree(g)) continue;
        for (const Poly<Rational>& p : F) {
            Ideal J = G;
            J.push_back(over_one(p, vars));
            minimal_primes_into(J, vars, depth + 1, out);
        }
        return;
    }
    const Split s = split_of(G, vars);
    const std::vector<std::string> ext = with_fresh(vars);
    const Contraction c = contraction_of_basis(G, s);
    const Contraction R = radical_over_extension(c, s, ext);
    for (Ideal& P : primes_over_extension(R, s, ext).primes) out.push_back(std::move(P));
    if (!is_constant_polynomial(c.ext.h)) {
        Ideal J = G;
        J.push_back(c.ext.h);
        minimal_primes_into(J, vars, depth + 1, out);
    }
}

// h^s for the least s with G : h^s = S, S = G : h^oo strictly containing G:
// the least s with h^s·S ⊆ G (G : h^s ⊆ S always).  The exponent is found
// by doubling and then bisecting it, membership tests in G rather than one
// ideal quotient per unit of s, so x^1000·(y + 1) takes a dozen tests.
Poly<Rational> least_saturating_power(const Ideal& G, const Ideal& S, const Poly<Rational>& h,
                                      const std::vector<std::string>& vars) {
    const auto times = [&](const Poly<Rational>& p) {
        Ideal out;
        for (const Poly<Rational>& g : S) {
            Poly<Rational> q = p * g;
            q.order_kind = DegRevLex;
            out.push_back(std::move(q));
        }
        return out;
    };
    Poly<Rational> h1 = over_one(h, vars);
    h1.order_kind = DegRevLex;
    // squares[k] = h^(2^k); the last one is the first to saturate
    std::vector<Poly<Rational>> squares{h1};
    while (!ideal_contains(G, times(squares.back()))) {
        check_depth(static_cast<int>(squares.size()));
        check_wall_clock_limit_now();
        Poly<Rational> next = squares.back() * squares.back();
        next.order_kind = DegRevLex;
        squares.push_back(std::move(next));
    }
    if (squares.size() == 1) return h1;
    // below: the largest power known not to saturate, lifted bit by bit
    Poly<Rational> below = squares[squares.size() - 2];
    for (std::size_t k = squares.size() - 2; k-- > 0;) {
        check_wall_clock_limit_now();
        Poly<Rational> candidate = below * squares[k];
        candidate.order_kind = DegRevLex;
        if (!ideal_contains(G, times(candidate))) below = std::move(candidate);
    }
    Poly<Rational> least = below * h1;
    least.order_kind = DegRevLex;
    return least;
}

void minimal_primes_into(const Ideal& I, const std::vector<std::string>& vars, int depth, std::vector<Ideal>& out) {
    check_depth(depth);
    minimal_primes_of_basis(ideal_basis(over(I, vars)), vars, depth, out);
}

void primary_components_into(const Ideal& I, const std::vector<std::string>& vars, int depth,
                             std::vector<PrimaryComponent>& out) {
    check_depth(depth);
    const Ideal G = ideal_basis(over(I, vars));
    if (contains_unit(G)) return;
    if (G.empty()) {
        out.push_back({{}, {}});
        return;
    }
    if (const auto M = monomial_exponents(G, vars.size())) {
        for (PrimaryComponent& c : monomial_primary_decomposition(*M, vars)) out.push_back(std::move(c));
        return;
    }
    const Split s = split_of(G, vars);
    const std::vector<std::string> ext = with_fresh(vars);
    const Contraction c = contraction_of_basis(G, s);
    const bool saturates = !is_constant_polynomial(c.ext.h);
    const Contraction R = radical_over_extension(c, s, ext);
    const ZeroDimensionalPrimes Z = primes_over_extension(R, s, ext);
    if (Z.primes.size() == 1) {
        out.push_back({c.J, Z.primes.front()});
    } else {
        for (std::size_t j = 0; j < Z.primes.size(); ++j) {
            // saturating by the other factors leaves the component at the j-th point
            Poly<Rational> others = unit_polynomial(vars, DegRevLex);
            for (std::size_t i = 0; i < Z.primes.size(); ++i) {
                if (i != j) others = others * Z.factors_at_z[i];
            }
            others.order_kind = DegRevLex;
            out.push_back({over(ideal_saturation(c.J, others), vars), Z.primes[j]});
        }
    }
    if (!saturates) return;
    // I = (I : h^oo) ∩ (I + (h^s)) for the s at which I : h^s becomes stable
    const Ideal S = over(c.J, vars);
    if (ideal_contains(G, S)) return;
    Ideal J = G;
    J.push_back(least_saturating_power(G, S, c.ext.h, vars));
    primary_components_into(J, vars, depth + 1, out);
}

}  // namespace

namespace {
bool is_primary_to(const Ideal& Q, const Ideal& P, const std::vector<std::string>& vars);
}  // namespace

std::vector<Ideal> minimal_primes(const Ideal& I) {
    const std::vector<std::string> vars = ideal_variables({&I});
    // a monomial ideal's primes come out distinct and minimal: no
    // comparisons of every pair by Groebner bases
    if (const auto M = given_monomials(I, vars)) return monomial_minimal_primes(*M, vars);
    if (const auto P = principal_of(I, vars)) return principal_primes(*P);
    const Ideal G = ideal_basis(over(I, vars));
    if (const auto M = monomial_exponents(G, vars.size())) return monomial_minimal_primes(*M, vars);
    std::vector<Ideal> all;
    minimal_primes_of_basis(G, vars, 0, all);
    return minimal_under_inclusion(std::move(all));
}

Ideal ideal_radical(const Ideal& I) {
    const std::vector<std::string> vars = ideal_variables({&I});
    if (const auto M = given_monomials(I, vars)) return monomial_radical(*M, vars);
    if (const auto P = principal_of(I, vars)) return principal_radical(*P, vars);
    const Ideal G = ideal_basis(over(I, vars));
    if (G.empty() || contains_unit(G)) return G;
    if (const auto M = monomial_exponents(G, vars.size())) return monomial_radical(*M, vars);
    if (is_zero_dimensional(G)) {
        Split s;
        s.vars = vars;
        for (std::size_t i = 0; i < vars.size(); ++i) s.X.push_back(i);
        Contraction c;
        c.J = G;
        return radical_over_extension(c, s, with_fresh(vars)).J;
    }
    return ideal_intersection_all(minimal_primes(G));
}

std::vector<PrimaryComponent> primary_decomposition(const Ideal& I) {
    const std::vector<std::string> vars = ideal_variables({&I});
    // a monomial ideal's components are exact by construction (no
    // verification by Groebner bases, whose degree bound huge exponents pass)
    if (const auto M = given_monomials(I, vars)) return monomial_primary_decomposition(*M, vars);
    if (const auto P = principal_of(I, vars)) return principal_primary_decomposition(*P, vars);
    const Ideal G = ideal_basis(over(I, vars));
    if (const auto M = monomial_exponents(G, vars.size())) return monomial_primary_decomposition(*M, vars);
    std::vector<PrimaryComponent> found;
    primary_components_into(G, vars, 0, found);
    // one component per prime
    std::vector<PrimaryComponent> merged;
    for (PrimaryComponent& c : found) {
        auto same = std::find_if(merged.begin(), merged.end(), [&](const PrimaryComponent& m) {
            return ideal_contains(m.prime, c.prime) && ideal_contains(c.prime, m.prime);
        });
        if (same == merged.end()) {
            merged.push_back(std::move(c));
        } else {
            same->primary = over(ideal_intersection(same->primary, c.primary), vars);
        }
    }
    // Drop components that contain the intersection of the others.  Localised
    // at P_i only the components whose primes lie in P_i remain, so those
    // alone decide whether Q_i is needed; a component containing another
    // one is dropped at once.
    auto prime_within = [](const PrimaryComponent& inner, const PrimaryComponent& outer) {
        return ideal_contains(outer.prime, inner.prime);
    };
    for (std::size_t i = merged.size(); i-- > 0;) {
        if (merged.size() == 1) break;
        std::vector<Ideal> inside;
        bool contains_other = false;
        for (std::size_t j = 0; j < merged.size() && !contains_other; ++j) {
            if (j == i || !prime_within(merged[j], merged[i])) continue;
            contains_other = ideal_contains(merged[i].primary, merged[j].primary);
            inside.push_back(merged[j].primary);
        }
        if (contains_other || (!inside.empty() && ideal_contains(merged[i].primary, ideal_intersection_all(inside))))
            merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // the verification: I ⊆ every component, and their intersection ⊆ I
    std::vector<Ideal> primaries;
    for (const PrimaryComponent& c : merged) {
        if (!ideal_contains(c.primary, G)) throw Error(ErrorCode::kInternalError, "primary decomposition: a component misses a generator");
        primaries.push_back(c.primary);
    }
    if (!primaries.empty() && !ideal_contains(G, ideal_intersection_all(primaries)))
        throw Error(ErrorCode::kInternalError, "primary decomposition: the components do not intersect to the ideal");
    for (const PrimaryComponent& c : merged) {
        if (!is_primary_to(c.primary, over(c.prime, vars), vars))
            throw Error(ErrorCode::kInternalError, "primary decomposition: a component is not primary to its prime");
    }
    return merged;
}

std::vector<Ideal> associated_primes(const Ideal& I) {
    const std::vector<std::string> vars = ideal_variables({&I});
    if (const auto M = given_monomials(I, vars)) return monomial_associated_primes(*M, vars);
    // a principal ideal has no embedded prime, and its powers need not be built
    if (const auto P = principal_of(I, vars)) return principal_primes(*P);
    std::vector<Ideal> out;
    for (PrimaryComponent& c : primary_decomposition(I)) out.push_back(std::move(c.prime));
    return out;
}

std::vector<Ideal> equidimensional_decomposition(const Ideal& I) {
    const std::vector<std::string> vars = ideal_variables({&I});
    if (const auto M = given_monomials(I, vars)) return monomial_equidimensional_decomposition(*M, vars);
    // every component of (f) has dimension n - 1: (f) is its own single part
    // (no factorisation needed)
    if (const auto f = single_generator(I, vars)) return {{*f}};
    const Ideal G = ideal_basis(over(I, vars));
    if (const auto M = monomial_exponents(G, vars.size())) return monomial_equidimensional_decomposition(*M, vars);
    std::map<uint32_t, std::vector<Ideal>, std::greater<>> by_dimension;
    for (PrimaryComponent& c : primary_decomposition(G)) {
        const uint32_t d = c.prime.empty() ? static_cast<uint32_t>(vars.size()) : ideal_dimension(c.prime, vars.size());
        by_dimension[d].push_back(std::move(c.primary));
    }
    std::vector<Ideal> out;
    for (auto& [d, list] : by_dimension) out.push_back(over(ideal_intersection_all(list), vars));
    return out;
}

namespace {

// Whether Q (a reduced basis over vars, neither zero nor the unit ideal) has
// no embedded component: Q : h^oo = Q for the h of its extension over Q(U),
// U a largest independent set.  Q : h^oo is the contraction of Q·Q(U)[X],
// whose radical is maximal when Q has one minimal prime: its primary
// component of that prime.
bool has_no_embedded_component(const Ideal& Q, const std::vector<std::string>& vars) {
    const Split s = split_of(Q, vars);
    const Extension ext = extension_of(Q, s);
    if (is_constant_polynomial(ext.h)) return true;
    return ideal_contains(Q, over(ideal_saturation(Q, ext.h), vars));
}

// Whether Q (a reduced basis over vars) is primary to the prime P (over vars):
// Q ⊆ P ⊆ rad Q and no embedded component.
bool is_primary_to(const Ideal& Q, const Ideal& P, const std::vector<std::string>& vars) {
    if (Q.empty()) return P.empty();
    if (contains_unit(Q) || !ideal_contains(P, Q)) return false;
    for (const Poly<Rational>& p : P) {
        if (!radical_membership(over_one(p, vars), Q)) return false;
    }
    return has_no_embedded_component(Q, vars);
}

// The number of irreducible factors of p counted with multiplicity (constants
// not counted); nothing known when the factoriser gives up.
std::optional<std::size_t> irreducible_factor_count(const Poly<Rational>& p) {
    try {
        std::size_t count = 0;
        for (const auto& [f, multiplicity] : factor_polynomial_grouped(p))
            count += is_constant_polynomial(f) ? 0 : static_cast<std::size_t>(multiplicity);
        return count;
    } catch (const Error& e) {
        if (e.named_code() == ErrorCode::kTimedOut) throw;
        return std::nullopt;
    }
}

// G = (G : t^oo) ∩ (G + (t^s)), s the first exponent with G : t^s = G : t^oo,
// when t separates: t outside G, G : t^oo neither G nor the unit ideal (t is
// a zero divisor and not nilpotent modulo G).  Both parts strictly contain G.
std::optional<std::pair<Ideal, Ideal>> split_along(const Ideal& G, const Poly<Rational>& t,
                                                   const std::vector<std::string>& vars) {
    const Poly<Rational> u = over_one(t, vars);
    if (is_constant_polynomial(u) || ideal_contains(G, {u})) return std::nullopt;
    const Ideal S = over(ideal_saturation(G, u), vars);
    if (contains_unit(S) || ideal_contains(G, S)) return std::nullopt;
    Ideal Q = G;
    Poly<Rational> ts = unit_polynomial(vars, DegRevLex);
    while (!ideal_contains(Q, S)) {
        check_wall_clock_limit_now();
        Q = over(ideal_quotient(Q, u), vars);
        ts = ts * u;
        ts.order_kind = DegRevLex;
    }
    Ideal H = G;
    H.push_back(ts);
    return std::make_pair(S, ideal_basis(H));
}

// Appends the ideals of `from` that are not already in `to`.
void append_new(std::vector<Ideal>& to, std::vector<Ideal> from) {
    for (Ideal& I : from) {
        if (std::none_of(to.begin(), to.end(), [&](const Ideal& J) { return ideals_equal(I, J); }))
            to.push_back(std::move(I));
    }
}

using Candidates = std::vector<Poly<Rational>> (*)(const Ideal& G, const std::vector<std::string>& vars);

// G (a reduced basis over vars, not the unit ideal) as primary ideals:
// G itself when primary, else split along the first candidate that
// separates, both parts in turn.  Nothing when no candidate separates or
// past `depth_limit` nested splits.
std::optional<std::vector<Ideal>> decompose_along(const Ideal& G, const std::vector<std::string>& vars,
                                                  Candidates candidates, int depth, int depth_limit) {
    check_wall_clock_limit_now();
    if (depth >= depth_limit) return std::nullopt;
    if (is_primary(G)) return std::vector<Ideal>{G};
    for (const Poly<Rational>& t : candidates(G, vars)) {
        const auto parts = split_along(G, t, vars);
        if (!parts) continue;
        auto left = decompose_along(parts->first, vars, candidates, depth + 1, depth_limit);
        if (!left) return std::nullopt;
        auto right = decompose_along(parts->second, vars, candidates, depth + 1, depth_limit);
        if (!right) return std::nullopt;
        append_new(*left, std::move(*right));
        return left;
    }
    return std::nullopt;
}

// The first non-constant generator of P outside Q, or nothing.
std::optional<Poly<Rational>> generator_outside(const Ideal& P, const Ideal& Q) {
    for (const Poly<Rational>& p : P) {
        if (!is_constant_polynomial(p) && !ideal_contains(Q, {p})) return p;
    }
    return std::nullopt;
}

// For minimal primes P_1, ..., P_r (r >= 2): h_k, a product of one element of
// each other prime outside P_k, lies in every P_j but P_k, so it separates
// the components of P_k from the others.  For one minimal prime P: the
// product of the leading coefficients over Q(U), outside P (P meets Q[U]
// only in 0), whose saturation is the P-primary component.
std::vector<Poly<Rational>> separators(const Ideal& G, const std::vector<std::string>& vars) {
    const std::vector<Ideal> M = minimal_primes(G);
    std::vector<Poly<Rational>> out;
    if (M.size() >= 2) {
        for (std::size_t k = 0; k < M.size(); ++k) {
            Poly<Rational> h = unit_polynomial(vars, DegRevLex);
            for (std::size_t j = 0; j < M.size(); ++j) {
                if (j == k) continue;
                const auto g = generator_outside(M[j], M[k]);
                if (!g) return out;
                h = h * over_one(*g, vars);
                h.order_kind = DegRevLex;
            }
            out.push_back(std::move(h));
        }
        return out;
    }
    const Extension ext = extension_of(G, split_of(G, vars));
    if (!is_constant_polynomial(ext.h)) out.push_back(ext.h);
    return out;
}

// The pieces of the radical split along zero divisors: for each piece, the
// generators of the other pieces outside it (each vanishes on the other
// pieces and not on this one); then the variables (an embedded component at
// a coordinate hyperplane is cut off by its variable), then the candidates of
// test_polynomials.
std::vector<Poly<Rational>> prime_splitting_candidates(const Ideal& G, const std::vector<std::string>& vars) {
    std::vector<Poly<Rational>> out;
    std::vector<Ideal> pieces;
    for (Ideal& p : split_by_zero_divisors(ideal_radical(G))) {
        const Ideal B = ideal_basis(over(p, vars));
        if (!contains_unit(B)) append_new(pieces, {B});
    }
    if (pieces.size() >= 2) {
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            for (std::size_t j = 0; j < pieces.size(); ++j) {
                if (j == k) continue;
                if (const auto g = generator_outside(pieces[j], pieces[k])) out.push_back(*g);
            }
        }
    }
    for (const Poly<Rational>& t : test_polynomials(G)) out.push_back(over_one(t, vars));
    return out;
}

std::vector<Ideal> verified_decomposition(const Ideal& I, Candidates candidates, int depth, int depth_limit) {
    const std::vector<std::string> vars = ideal_variables({&I});
    const Ideal G = ideal_basis(over(I, vars));
    if (G.empty()) return {G};
    if (contains_unit(G)) return {};
    const auto found = decompose_along(G, vars, candidates, depth, depth_limit);
    if (!found || !is_primary_decomposition(G, *found)) return {};
    return *found;
}

}  // namespace

std::vector<Poly<Rational>> test_polynomials(const Ideal& I) {
    const std::vector<std::string> vars = ideal_variables({&I});
    const std::size_t n = vars.size();
    std::vector<Poly<Rational>> x, out;
    for (std::size_t i = 0; i < n; ++i) {
        x.emplace_back(i, vars);
        x.back().order_kind = DegRevLex;
    }
    out = x;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            out.push_back(x[i] - x[j]);
            out.push_back(x[i] + x[j]);
            out[out.size() - 2].order_kind = out.back().order_kind = DegRevLex;
        }
    }
    return out;
}

namespace {

// is_prime_ideal on a reduced basis G over vars (neither zero nor the unit
// ideal); `minimal` gets the minimal primes when the complete test ran.
bool prime_basis(const Ideal& G, const std::vector<std::string>& vars, std::vector<Ideal>* minimal) {
    if (is_monomial_basis(G)) {
        return std::all_of(G.begin(), G.end(), [](const Poly<Rational>& g) { return total_degree(g) == 1; });
    }
    for (const Poly<Rational>& g : G) {
        const auto count = irreducible_factor_count(g);
        if (count && *count > 1) return false;
    }
    for (const Poly<Rational>& t : test_polynomials(G)) {
        check_wall_clock_limit_now();
        if (ideal_contains(G, {t})) continue;
        if (!ideal_contains(G, over(ideal_quotient(G, t), vars))) return false;
    }
    std::vector<Ideal> M = minimal_primes(G);
    const bool prime = M.size() == 1 && ideal_contains(G, over(M.front(), vars));
    if (minimal) *minimal = std::move(M);
    return prime;
}

}  // namespace

bool is_prime_ideal(const Ideal& P) {
    const std::vector<std::string> vars = ideal_variables({&P});
    const Ideal G = ideal_basis(over(P, vars));
    if (G.empty()) return true;
    if (contains_unit(G)) return false;
    return prime_basis(G, vars, nullptr);
}

std::vector<Ideal> split_by_zero_divisors(const Ideal& P, int depth) {
    const std::vector<std::string> vars = ideal_variables({&P});
    const Ideal G = ideal_basis(over(P, vars));
    if (depth > kMaxZeroDivisorSplitDepth || G.empty() || contains_unit(G)) return {G};
    std::vector<Ideal> minimal;
    if (prime_basis(G, vars, &minimal)) return {G};
    // The factors of a reducible element are zero divisors; then the
    // candidates; last the generators of the minimal primes outside G, one
    // of which always splits (an element of some minimal primes but not all
    // is a zero divisor, and one of a single minimal prime is nilpotent).
    std::vector<Poly<Rational>> L;
    for (const Poly<Rational>& g : G) {
        const auto count = irreducible_factor_count(g);
        if (!count || *count < 2) continue;
        for (const Poly<Rational>& f : distinct_factors(g)) L.push_back(over_one(f, vars));
    }
    for (const Poly<Rational>& t : test_polynomials(G)) L.push_back(t);
    for (const Ideal& M : minimal) {
        for (const Poly<Rational>& p : M) L.push_back(over_one(p, vars));
    }
    for (const Poly<Rational>& t : L) {
        check_wall_clock_limit_now();
        if (is_constant_polynomial(t) || ideal_contains(G, {t})) continue;
        const Ideal W = over(ideal_quotient(G, t), vars);
        if (ideal_contains(G, W)) continue;
        Ideal B = G;
        B.push_back(t);
        std::vector<Ideal> out = split_by_zero_divisors(W, depth + 1);
        for (Ideal& piece : split_by_zero_divisors(B, depth + 1)) out.push_back(std::move(piece));
        return out;
    }
    return {G};
}

bool intersection_equals(const Ideal& G, const std::vector<Ideal>& list) {
    return ideals_equal(G, ideal_intersection_all(list));
}

bool is_primary(const Ideal& Q) {
    const std::vector<std::string> vars = ideal_variables({&Q});
    const Ideal G = ideal_basis(over(Q, vars));
    if (G.empty()) return true;
    if (contains_unit(G)) return false;
    if (minimal_primes(G).size() != 1) return false;
    return has_no_embedded_component(G, vars);
}

bool is_primary_decomposition(const Ideal& G, const std::vector<Ideal>& list) {
    if (!intersection_equals(G, list)) return false;
    return std::all_of(list.begin(), list.end(), [](const Ideal& Q) { return is_primary(Q); });
}

std::vector<Ideal> decompose_by_separators(const Ideal& G, int depth) {
    return verified_decomposition(G, separators, depth, kMaxSeparatorDepth);
}

std::vector<Ideal> decompose_by_prime_splitting(const Ideal& G, std::size_t nvars) {
    const std::vector<std::string> vars = ideal_variables({&G});
    if (nvars < vars.size())
        throw Error(ErrorCode::kInvalidArgument, "decompose_by_prime_splitting: " + std::to_string(vars.size()) +
                                                     " variables, more than the " + std::to_string(nvars) +
                                                     " counted");
    return verified_decomposition(G, prime_splitting_candidates, 0, kMaxDecompositionDepth);
}

}  // namespace tovalix
