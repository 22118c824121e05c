// S-units of imaginary quadratic fields from the relations among the classes
// of the primes above S.
#include "numberfield/quadratic_s_units.h"

#include <algorithm>
#include <map>
#include <utility>

#include "base/deadline.h"
#include "base/error.h"
#include "numbertheory/arithmetic_functions.h"
#include "numbertheory/integer_factor.h"
#include "numbertheory/modular_sqrt.h"
#include "numbertheory/primality.h"
#include "numbertheory/quadratic_forms.h"

namespace tovalix {

namespace {

// The largest subgroup of the class group walked through for the relations.
constexpr std::size_t kMaxRelationClasses = 1000000;

// An element (x + y sqrt D)/2 of O (x = yD mod 2), and an ideal of O as a
// Z-basis of two such elements.
struct Half {
    mpz_class x, y;
};
using IdealLattice = std::pair<Half, Half>;

Half multiply(const Half& u, const Half& v, const mpz_class& D) {
    return {(u.x * v.x + D * u.y * v.y) / 2, (u.x * v.y + u.y * v.x) / 2};
}

// The echelon basis (a, 0), (b, c) with c > 0, 0 <= b < a of the lattice
// spanned by the vectors (Euclid on the second coordinate, then the first).
IdealLattice echelon(std::vector<Half> vs) {
    // bring one vector with the gcd of the y's, the others to y = 0
    for (;;) {
        std::size_t pivot = vs.size();
        for (std::size_t i = 0; i < vs.size(); ++i) {
            if (vs[i].y == 0) continue;
            if (pivot == vs.size() || abs(vs[i].y) < abs(vs[pivot].y)) pivot = i;
        }
        if (pivot == vs.size()) throw Error(ErrorCode::kInternalError, "S-units: an ideal of rank below 2");
        bool cleared = true;
        for (std::size_t i = 0; i < vs.size(); ++i) {
            if (i == pivot || vs[i].y == 0) continue;
            mpz_class q;
            mpz_fdiv_q(q.get_mpz_t(), vs[i].y.get_mpz_t(), vs[pivot].y.get_mpz_t());
            vs[i].x -= q * vs[pivot].x;
            vs[i].y -= q * vs[pivot].y;
            if (vs[i].y != 0) cleared = false;
        }
        if (!cleared) continue;
        Half second = vs[pivot];
        mpz_class a = 0;
        for (std::size_t i = 0; i < vs.size(); ++i) {
            if (i != pivot) mpz_gcd(a.get_mpz_t(), a.get_mpz_t(), vs[i].x.get_mpz_t());
        }
        if (a == 0) throw Error(ErrorCode::kInternalError, "S-units: an ideal of rank below 2");
        if (second.y < 0) {
            second.x = -second.x;
            second.y = -second.y;
        }
        mpz_fdiv_r(second.x.get_mpz_t(), second.x.get_mpz_t(), a.get_mpz_t());
        return {Half{a, 0}, second};
    }
}

IdealLattice ideal_multiply(const IdealLattice& I, const IdealLattice& J, const mpz_class& D) {
    return echelon({multiply(I.first, J.first, D), multiply(I.first, J.second, D), multiply(I.second, J.first, D),
                    multiply(I.second, J.second, D)});
}

IdealLattice ideal_power(const IdealLattice& I, const mpz_class& n, const mpz_class& D) {
    IdealLattice result{Half{2, 0}, Half{D % 2 == 0 ? mpz_class(0) : mpz_class(1), 1}};  // O itself
    result = echelon({result.first, result.second});
    for (std::size_t bit = mpz_sizeinbase(n.get_mpz_t(), 2); n != 0 && bit-- > 0;) {
        check_wall_clock_limit();
        result = ideal_multiply(result, result, D);
        if (mpz_tstbit(n.get_mpz_t(), bit)) result = ideal_multiply(result, I, D);
    }
    return result;
}

// 4 N(v) = x^2 - D y^2 and the matching bilinear form.
mpz_class norm4(const Half& v, const mpz_class& D) { return v.x * v.x - D * v.y * v.y; }
mpz_class pairing4(const Half& u, const Half& v, const mpz_class& D) { return u.x * v.x - D * u.y * v.y; }

// The shortest nonzero vector of a positive definite rank-2 lattice
// (Lagrange's reduction).
Half shortest_vector(IdealLattice L, const mpz_class& D) {
    Half u = L.first, v = L.second;
    if (norm4(u, D) > norm4(v, D)) std::swap(u, v);
    for (;;) {
        check_wall_clock_limit();
        // v -= round(<u, v>/<u, u>) u
        const mpz_class num = pairing4(u, v, D), den = norm4(u, D);
        mpz_class q;
        mpz_class twice = 2 * num + den;
        mpz_fdiv_q(q.get_mpz_t(), twice.get_mpz_t(), mpz_class(2 * den).get_mpz_t());
        v.x -= q * u.x;
        v.y -= q * u.y;
        if (norm4(v, D) >= norm4(u, D)) return u;
        std::swap(u, v);
    }
}

std::string key_of(const BinaryQuadraticForm& f) { return f.a.get_str() + "," + f.b.get_str(); }

std::string element_text(const QuadraticElement& e, const mpz_class& d) {
    std::string text = e.a.to_string();
    if (e.b.is_zero()) return text;
    const bool negative = e.b < Rational(0);
    const Rational magnitude = negative ? -e.b : e.b;
    return text + (negative ? " - " : " + ") + magnitude.to_string() + "*sqrt(-" + d.get_str() + ")";
}

}  // namespace

QuadraticSUnitsResult quadratic_s_units(const mpz_class& d, const std::vector<mpz_class>& primes) {
    if (d <= 0) throw Error(ErrorCode::kInvalidArgument, "d must be positive, not " + d.get_str());
    for (const auto& [p, e] : factor_integer(d)) {
        if (e > 1) throw Error(ErrorCode::kInvalidArgument, "d must be square-free, not " + d.get_str());
    }
    const mpz_class D = mpz_fdiv_ui(d.get_mpz_t(), 4) == 3 ? mpz_class(-d) : mpz_class(-4 * d);
    const mpz_class s = D % 2 == 0 ? 0 : 1;
    std::vector<mpz_class> S;
    for (const mpz_class& p : primes) {
        if (!is_probable_prime(p)) throw Error(ErrorCode::kInvalidArgument, "S must hold primes, not " + p.get_str());
        if (std::find(S.begin(), S.end(), p) == S.end()) S.push_back(p);
    }
    QuadraticSUnitsResult result;
    // The prime ideals above S: lattices, conjugates, norms and classes.
    std::vector<IdealLattice> ideal, conjugate;
    std::vector<mpz_class> norms;
    std::vector<BinaryQuadraticForm> classes;
    for (const mpz_class& p : S) {
        const int chi = kronecker_symbol(D, p);
        if (chi == -1) {
            ideal.push_back(echelon({Half{2 * p, 0}, Half{p * s, p}}));
            conjugate.push_back(ideal.back());
            norms.push_back(p * p);
            classes.push_back(principal_form(D));
            result.primes.emplace_back(p, 0);
            continue;
        }
        // b in (-p, p] with b = D mod 2 and b^2 = D mod 4p.
        mpz_class b;
        if (p == 2) {
            for (long t = -1; t <= 2; ++t) {
                const mpz_class bt(t);
                if ((bt * bt - D) % 8 == 0) {
                    b = bt;
                    break;
                }
            }
        } else {
            mpz_class Dp;
            mpz_fdiv_r(Dp.get_mpz_t(), D.get_mpz_t(), p.get_mpz_t());
            b = *sqrt_mod_prime(Dp, p);
            if (mpz_fdiv_ui(mpz_class(b - D).get_mpz_t(), 2) != 0) b = b == 0 ? p : b - p;
        }
        const mpz_class c = (b * b - D) / (4 * p);
        for (int side = 0; side < (chi == 1 ? 2 : 1); ++side) {
            const mpz_class bb = side == 0 ? b : mpz_class(-b);
            ideal.push_back(echelon({Half{2 * p, 0}, Half{-bb, 1}}));
            conjugate.push_back(echelon({Half{2 * p, 0}, Half{bb, 1}}));
            norms.push_back(p);
            classes.push_back(reduce_definite_form({p, bb, c}));
            result.primes.emplace_back(p, bb);
        }
    }
    const std::size_t k = ideal.size();
    // A triangular basis of the relations: [P_i]^n_i in the span of the
    // classes before it, the span listed with exponent vectors.
    struct SpanEntry {
        BinaryQuadraticForm form;
        std::vector<mpz_class> exponents;
    };
    std::map<std::string, SpanEntry> span;
    span.emplace(key_of(principal_form(D)), SpanEntry{principal_form(D), std::vector<mpz_class>(k)});
    std::vector<std::vector<mpz_class>> relations;
    for (std::size_t i = 0; i < k; ++i) {
        BinaryQuadraticForm x = classes[i];
        mpz_class n = 1;
        std::vector<std::pair<BinaryQuadraticForm, mpz_class>> steps;  // g^1 .. g^(n-1)
        for (;;) {
            check_wall_clock_limit();
            auto it = span.find(key_of(x));
            if (it != span.end()) {
                std::vector<mpz_class> r(k);
                for (std::size_t j = 0; j < k; ++j) r[j] = -it->second.exponents[j];
                r[i] += n;
                relations.push_back(std::move(r));
                break;
            }
            steps.emplace_back(x, n);
            if (span.size() * (steps.size() + 1) > kMaxRelationClasses) {
                throw Error(ErrorCode::kResourceLimit, "the classes of S span more than a million ideal classes");
            }
            x = compose_forms(x, classes[i]);
            ++n;
        }
        std::vector<SpanEntry> old;
        for (const auto& entry : span) old.push_back(entry.second);
        for (const auto& [g, m] : steps) {
            for (const SpanEntry& f : old) {
                SpanEntry next{compose_forms(f.form, g), f.exponents};
                next.exponents[i] += m;
                const std::string key = key_of(next.form);
                span.emplace(key, std::move(next));
            }
        }
    }
    // Reduced against the rows before it (Hermite form: entry j in [0, n_j)),
    // every relation has non-negative entries, so its generator is integral.
    for (std::size_t i = 0; i < k; ++i) {
        for (std::size_t j = i; j-- > 0;) {
            mpz_class q;
            mpz_fdiv_q(q.get_mpz_t(), relations[i][j].get_mpz_t(), relations[j][j].get_mpz_t());
            if (q == 0) continue;
            for (std::size_t t = 0; t <= j; ++t) relations[i][t] -= q * relations[j][t];
        }
    }
    // Each relation's generator.
    for (const std::vector<mpz_class>& r : relations) {
        IdealLattice J = echelon({Half{2, 0}, Half{s, 1}});
        mpz_class denominator = 1, norm = 1;
        for (std::size_t i = 0; i < k; ++i) {
            if (r[i] == 0) continue;
            const mpz_class e = abs(r[i]);
            J = ideal_multiply(J, ideal_power(r[i] > 0 ? ideal[i] : conjugate[i], e, D), D);
            mpz_class pe;
            mpz_pow_ui(pe.get_mpz_t(), norms[i].get_mpz_t(), e.get_ui());
            norm *= pe;
            if (r[i] < 0) denominator *= pe;
        }
        Half g = shortest_vector(J, D);
        if (norm4(g, D) != 4 * norm) {
            throw Error(ErrorCode::kInternalError, "S-units: a relation of the class group gave no principal ideal");
        }
        if (g.x < 0 || (g.x == 0 && g.y < 0)) {
            g.x = -g.x;
            g.y = -g.y;
        }
        QuadraticElement e;
        e.a = Rational(g.x, 2 * denominator);
        e.b = D == -d ? Rational(g.y, 2 * denominator) : Rational(g.y, denominator);
        result.generators.push_back(element_text(e, d));
        result.elements.push_back(std::move(e));
        result.valuations.push_back(r);
    }
    result.rank = static_cast<int>(k);
    return result;
}

}  // namespace tovalix
