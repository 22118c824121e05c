// Tate's algorithm over Z_p for p = 2, 3 and p >= 5 alike; residues mod 2 and
// 3 are searched, larger p use the closed formulas for the roots.
#include "elliptic/local_reduction.h"

#include <array>
#include <optional>

#include "base/error.h"
#include "numbertheory/integer_factor.h"

namespace tovalix {

// Prints the index for both I_n and I_n*, so n = 0 gives "I0" and "I0*"; the other kinds carry no
// index.
std::string KodairaSymbol::to_string() const {
    switch (kind) {
    case Kind::I: return "I" + std::to_string(n);
    case Kind::I_star: return "I" + std::to_string(n) + "*";
    case Kind::II: return "II";
    case Kind::III: return "III";
    case Kind::IV: return "IV";
    case Kind::IV_star: return "IV*";
    case Kind::III_star: return "III*";
    case Kind::II_star: return "II*";
    }
    // Reached only by a Kind value outside the eight enumerators.
    return "?";
}

namespace {

// The working model over Z with integer coefficients.
struct IntModel {
    // Coefficients of y^2 + a1 x y + a3 y = x^3 + a2 x^2 + a4 x + a6; each step of Tate's
    // algorithm changes them in place through shift.
    mpz_class a1, a2, a3, a4, a6;

    // The b and c invariants are recomputed from the current coefficients on every call, so after
    // a shift they describe the shifted model.
    mpz_class b2() const { return a1 * a1 + 4 * a2; }
    mpz_class b4() const { return a1 * a3 + 2 * a4; }
    mpz_class b6() const { return a3 * a3 + 4 * a6; }
    mpz_class b8() const { return a1 * a1 * a6 + 4 * a2 * a6 - a1 * a3 * a4 + a2 * a3 * a3 - a4 * a4; }
    mpz_class c4() const { return b2() * b2() - 24 * b4(); }

    // x -> x + r, y -> y + s x + t (u = 1).
    void shift(const mpz_class& r, const mpz_class& s, const mpz_class& t) {
        // Each new coefficient is built from the old ones only; the assignments wait until all
        // five are computed, since n6 and n4 still need the old a1, a2, a3 and a4.
        const mpz_class n6 = a6 + r * a4 + r * r * a2 + r * r * r - t * a3 - t * t - r * t * a1;
        const mpz_class n4 = a4 - s * a3 + 2 * r * a2 - (t + r * s) * a1 + 3 * r * r - 2 * s * t;
        const mpz_class n3 = a3 + r * a1 + 2 * t;
        const mpz_class n2 = a2 - s * a1 + 3 * r - s * s;
        const mpz_class n1 = a1 + 2 * s;
        a1 = n1, a2 = n2, a3 = n3, a4 = n4, a6 = n6;
    }
};

// Floor remainder, so the result lies in [0, p) even for negative a: -7 mod 5 gives 3, where %
// would give -2.
mpz_class mod_p(const mpz_class& a, const mpz_class& p) {
    mpz_class r;
    mpz_fdiv_r(r.get_mpz_t(), a.get_mpz_t(), p.get_mpz_t());
    return r;
}

// Whether d divides n; divides(p, 0) is true.
bool divides(const mpz_class& d, const mpz_class& n) { return mpz_divisible_p(n.get_mpz_t(), d.get_mpz_t()) != 0; }

mpz_class inverse_mod(const mpz_class& a, const mpz_class& p) {
    mpz_class r;
    // Reduces a first, and fails when a and p share a factor, e.g. 12 mod 3; the closed formulas
    // that divide by 2, 3 or 12 run only for p >= 5.
    if (mpz_invert(r.get_mpz_t(), mod_p(a, p).get_mpz_t(), p.get_mpz_t()) == 0)
        throw Error(ErrorCode::kInternalError, "Tate's algorithm: no inverse of " + a.get_str() + " mod " + p.get_str());
    return r;
}

// Whether a X^2 + b X + c has a root mod p (a, b, c not all divisible by p).
bool quadratic_has_root(const mpz_class& a, const mpz_class& b, const mpz_class& c, const mpz_class& p) {
    // Mod 2 and 3 every residue is tried, since the discriminant test needs 2 to be invertible.
    if (p <= 3) {
        for (long x = 0; x < p.get_si(); ++x)
            if (divides(p, (a * x + b) * x + c)) return true;
        return false;
    }
    if (divides(p, a)) return true;  // linear (b is then a unit) or constant 0
    // A symbol of 0 (a double root) also counts as a root.
    return mpz_legendre(mod_p(b * b - 4 * a * c, p).get_mpz_t(), p.get_mpz_t()) >= 0;
}

// A root mod p of a X^2 + b X + c known to have a double root.
mpz_class double_root_of_quadratic(const mpz_class& a, const mpz_class& b, const mpz_class& c, const mpz_class& p) {
    if (p <= 3) {
        for (long x = 0; x < p.get_si(); ++x)
            if (divides(p, (a * x + b) * x + c)) return x;
        throw Error(ErrorCode::kInternalError, "Tate's algorithm: no double root of a quadratic mod " + p.get_str());
    }
    // For a double root the root is -b/(2a); with p = 7, a = 1, b = 4 it is -4·4 mod 7 = 5, and
    // indeed x^2 + 4x + 4 = (x + 2)^2.
    return mod_p(-b * inverse_mod(2 * a, p), p);
}

// (x^k mod f) over F_p, f = x^3 + b x^2 + c x + d; polynomials of degree < 3 as [c0, c1, c2].
using Cubic3 = std::array<mpz_class, 3>;
// Multiplies two residues mod f into degrees 0 to 4, then folds x^4 and x^3 back with x^3 = -b x^2
// - c x - d.
Cubic3 mul_mod_cubic(const Cubic3& u, const Cubic3& v, const mpz_class& b, const mpz_class& c, const mpz_class& d,
                     const mpz_class& p) {
    mpz_class w[5];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) w[i + j] += u[i] * v[j];
    // x^4 is folded first because its reduction adds into the x^3 coefficient, which is then
    // folded in turn.
    for (int k = 4; k >= 3; --k) {
        const mpz_class top = mod_p(w[k], p);
        w[k - 1] -= top * b;
        w[k - 2] -= top * c;
        w[k - 3] -= top * d;
    }
    return {mod_p(w[0], p), mod_p(w[1], p), mod_p(w[2], p)};
}

// The number of distinct roots in F_p of the squarefree monic cubic x^3 + b x^2 + c x + d.
int cubic_root_count(const mpz_class& b, const mpz_class& c, const mpz_class& d, const mpz_class& p) {
    // f being squarefree makes the degree of gcd(x^p - x, f) equal to the number of distinct roots
    // in F_p.
    if (p <= 3) {
        int n = 0;
        for (long x = 0; x < p.get_si(); ++x)
            if (divides(p, ((x + b) * x + c) * x + d)) ++n;
        return n;
    }
    // deg gcd(x^p - x, f) by x^p mod f.
    Cubic3 result{mpz_class(1), mpz_class(0), mpz_class(0)}, base{mpz_class(0), mpz_class(1), mpz_class(0)};
    // Square-and-multiply over the bits of p from the top, so result ends as x^p mod f.
    for (std::size_t bit = mpz_sizeinbase(p.get_mpz_t(), 2); bit-- > 0;) {
        result = mul_mod_cubic(result, result, b, c, d, p);
        if (mpz_tstbit(p.get_mpz_t(), bit)) result = mul_mod_cubic(result, base, b, c, d, p);
    }
    // g = x^p - x mod f, then gcd(f, g) by hand over F_p.
    std::vector<mpz_class> f{mod_p(d, p), mod_p(c, p), mod_p(b, p), mpz_class(1)};
    // Subtracting 1 from the x coefficient gives x^p - x mod f.
    std::vector<mpz_class> g{result[0], mod_p(result[1] - 1, p), result[2]};
    auto trim = [](std::vector<mpz_class>& v) {
        while (!v.empty() && v.back() == 0) v.pop_back();
    };
    trim(g);
    // Euclid's algorithm; when g is zero from the start (x^p ≡ x mod f, all three roots in F_p) f
    // itself is the gcd and the count is 3.
    while (!g.empty()) {
        // f mod g
        const mpz_class inv = inverse_mod(g.back(), p);
        // Reduces f by g until deg f < deg g or f vanishes; then the roles swap, leaving the last
        // nonzero remainder in f.
        while (f.size() >= g.size()) {
            const mpz_class q = mod_p(f.back() * inv, p);
            const std::size_t shift = f.size() - g.size();
            for (std::size_t i = 0; i < g.size(); ++i) f[shift + i] = mod_p(f[shift + i] - q * g[i], p);
            trim(f);
            if (f.empty()) break;
        }
        std::swap(f, g);
    }
    // The gcd is not made monic; only its degree, size - 1, is used.
    return static_cast<int>(f.size()) - 1;
}

}  // namespace

// Each step below either returns the Kodaira type with conductor exponent f_p and Tamagawa number
// c_p, or shifts E towards the next normal form; shifts keep u = 1, so the discriminant valuation
// n stays valid throughout.
LocalReduction tate_local_reduction(const WeierstrassCurve& minimal, const mpz_class& p) {
    if (!is_integral_curve(minimal))
        throw Error(ErrorCode::kInvalidArgument, "Tate's algorithm needs an integral model, not " + curve_to_string(minimal));
    IntModel E{minimal.a1.numerator(), minimal.a2.numerator(), minimal.a3.numerator(), minimal.a4.numerator(),
               minimal.a6.numerator()};
    LocalReduction out;
    out.p = p;
    const mpz_class delta = weierstrass_discriminant(minimal).numerator();
    const int n = integer_valuation(delta, p);
    out.discriminant_valuation = n;
    // p does not divide the discriminant: good reduction, returned with the defaults I0, exponent
    // 0, c_p = 1.
    if (n == 0) return out;
    const mpz_class p2 = p * p, p3 = p2 * p, p4 = p2 * p2;

    // Move the singular point of the reduction to (0, 0).
    if (p <= 3) {
        bool found = false;
        // Tries every (x, y) mod p for a point where F and both partial derivatives vanish mod p.
        for (long x = 0; x < p.get_si() && !found; ++x)
            for (long y = 0; y < p.get_si() && !found; ++y) {
                const mpz_class F = y * y + E.a1 * x * y + E.a3 * y - ((x + E.a2) * x + E.a4) * x - E.a6;
                const mpz_class Fx = E.a1 * y - 3 * x * x - 2 * E.a2 * x - E.a4;
                const mpz_class Fy = 2 * y + E.a1 * x + E.a3;
                if (divides(p, F) && divides(p, Fx) && divides(p, Fy)) {
                    E.shift(x, 0, y);
                    found = true;
                }
            }
        if (!found) throw Error(ErrorCode::kInternalError, "Tate's algorithm: no singular point mod " + p.get_str());
    } else {
        const mpz_class b2 = E.b2(), c4 = E.c4();
        mpz_class r;
        // Closed formulas for the x coordinate of the singular point: -b2/12 when p | c4 (a cusp),
        // else -(c6 + b2 c4)/(12 c4).
        if (divides(p, c4)) r = mod_p(-b2 * inverse_mod(12, p), p);
        else r = mod_p(-(weierstrass_c6(minimal).numerator() + b2 * c4) * inverse_mod(12 * c4, p), p);
        // The y where ∂F/∂y = 2y + a1 x + a3 vanishes at that x.
        const mpz_class t = mod_p(-(E.a1 * r + E.a3) * inverse_mod(2, p), p);
        E.shift(r, 0, t);
    }

    // Multiplicative reduction: c4 is a unit.
    if (!divides(p, E.c4())) {
        out.kodaira = {KodairaSymbol::Kind::I, n};
        out.conductor_exponent = 1;
        // The tangents at the node: y^2 + a1 x y - a2 x^2, split when rational.
        const bool split = quadratic_has_root(mpz_class(1), E.a1, -E.a2, p);
        out.type = split ? ReductionType::split_multiplicative : ReductionType::nonsplit_multiplicative;
        // Nonsplit: c_p is 2 for even n and 1 for odd n, e.g. n = 3 gives 1.
        out.tamagawa = split ? n : (n % 2 == 0 ? 2 : 1);
        return out;
    }
    out.type = ReductionType::additive;
    // From here c4 ≡ 0 mod p; the tests on a6, b8 and b6 run in this order, each reached only when
    // the earlier ones found higher divisibility.
    if (!divides(p2, E.a6)) {
        out.kodaira = {KodairaSymbol::Kind::II, 0};
        out.conductor_exponent = n;
        out.tamagawa = 1;
        return out;
    }
    if (!divides(p3, E.b8())) {
        out.kodaira = {KodairaSymbol::Kind::III, 0};
        out.conductor_exponent = n - 1;
        out.tamagawa = 2;
        return out;
    }
    if (!divides(p3, E.b6())) {
        out.kodaira = {KodairaSymbol::Kind::IV, 0};
        out.conductor_exponent = n - 2;
        // c_p is 3 when T^2 + (a3/p) T - a6/p^2 splits mod p, else 1.
        out.tamagawa = quadratic_has_root(mpz_class(1), E.a3 / p, -E.a6 / p2, p) ? 3 : 1;
        return out;
    }
    // Make p | a1, a2; p^2 | a3, a4; p^3 | a6.
    {
        mpz_class s, t;
        // Mod 2 and 3, s and t = p·t' are searched; for larger p, s = -a1/2 mod p and t = -a3/2
        // mod p^2 reach the same divisibilities.
        if (p <= 3) {
            bool found = false;
            for (long si = 0; si < p.get_si() && !found; ++si)
                for (long ti = 0; ti < p.get_si() && !found; ++ti) {
                    IntModel F = E;
                    F.shift(0, si, p * ti);
                    if (divides(p, F.a1) && divides(p, F.a2) && divides(p2, F.a3) && divides(p2, F.a4) &&
                        divides(p3, F.a6)) {
                        s = si;
                        t = p * ti;
                        found = true;
                    }
                }
            if (!found) throw Error(ErrorCode::kInternalError, "Tate's algorithm: no additive normal form mod " + p.get_str());
        } else {
            const mpz_class inv2 = inverse_mod(2, p);
            s = mod_p(-E.a1 * inv2, p);
            t = mod_p(-E.a3 * inv2, p2);
        }
        E.shift(0, s, t);
    }
    // P(T) = T^3 + b T^2 + c T + d, the cubic of the special fibre.
    mpz_class b = E.a2 / p, c = E.a4 / p2, d = E.a6 / p3;
    // w is minus the discriminant of P, so p | w when P has a repeated root mod p; then x = 3c -
    // b^2 ≡ 0 exactly for a triple root, since for (T - r)^2 (T - s) it equals -(r - s)^2.
    const mpz_class w = 27 * d * d - b * b * c * c + 4 * b * b * b * d - 18 * b * c * d + 4 * c * c * c;
    const mpz_class x = 3 * c - b * b;
    if (!divides(p, w)) {
        out.kodaira = {KodairaSymbol::Kind::I_star, 0};
        out.conductor_exponent = n - 4;
        // Three distinct roots: c_p = 1 + the roots in F_p, e.g. one rational root gives 2.
        out.tamagawa = 1 + cubic_root_count(b, c, d, p);
        return out;
    }
    if (!divides(p, x)) {
        // A double root: move it to 0, then the I_m* chain.
        mpz_class r;
        if (p <= 3) {
            bool found = false;
            for (long t = 0; t < p.get_si() && !found; ++t)
                if (divides(p, ((t + b) * t + c) * t + d) && divides(p, (3 * t + 2 * b) * t + c)) {
                    r = t;
                    found = true;
                }
            if (!found) throw Error(ErrorCode::kInternalError, "Tate's algorithm: no double root mod " + p.get_str());
        } else {
            // For p >= 5 the double root of P is (bc - 9d)/(2x).
            r = mod_p((b * c - 9 * d) * inverse_mod(2 * x, p), p);
        }
        // Moves the double root to T = 0; the x shift by p·r keeps the model integral.
        E.shift(p * r, 0, 0);
        int m = 1;
        mpz_class mx = p2, my = p2;
        int cp = 0;
        // Each pass tests a quadratic in Y, then one in X, each over a higher power of p (my, mx);
        // a nonzero discriminant ends the chain with c_p = 4 when it splits and 2 otherwise, and
        // each shift adds 1 to m.
        while (cp == 0) {
            const mpz_class xa2 = E.a2 / p, xa3 = E.a3 / my, xa4 = E.a4 / (p * mx), xa6 = E.a6 / (mx * my);
            if (!divides(p, xa3 * xa3 + 4 * xa6)) {
                cp = quadratic_has_root(mpz_class(1), xa3, -xa6, p) ? 4 : 2;
                break;
            }
            E.shift(0, 0, my * double_root_of_quadratic(mpz_class(1), xa3, -xa6, p));
            my *= p;
            ++m;
            const mpz_class ya2 = E.a2 / p, ya4 = E.a4 / (p * mx), ya6 = E.a6 / (mx * my);
            if (!divides(p, ya4 * ya4 - 4 * ya2 * ya6)) {
                cp = quadratic_has_root(ya2, ya4, ya6, p) ? 4 : 2;
                break;
            }
            E.shift(mx * double_root_of_quadratic(ya2, ya4, ya6, p), 0, 0);
            mx *= p;
            ++m;
            if (m > 4 * n + 8) throw Error(ErrorCode::kInternalError, "Tate's algorithm: I_m* chain does not end");
        }
        out.kodaira = {KodairaSymbol::Kind::I_star, m};
        // For example n = 10 and m = 2 give exponent 4.
        out.conductor_exponent = n - m - 4;
        out.tamagawa = cp;
        return out;
    }
    // A triple root: move it to 0.
    {
        mpz_class r;
        // Mod 3 the root is searched because 3 has no inverse; otherwise the triple root of P is
        // -b/3.
        if (p == 3) {
            bool found = false;
            for (long t = 0; t < 3 && !found; ++t)
                if (divides(p, ((t + b) * t + c) * t + d)) {
                    r = t;
                    found = true;
                }
            if (!found) throw Error(ErrorCode::kInternalError, "Tate's algorithm: no triple root mod 3");
        } else {
            r = mod_p(-b * inverse_mod(3, p), p);
        }
        E.shift(p * r, 0, 0);
    }
    const mpz_class x3 = E.a3 / p2, x6 = E.a6 / p4;
    // The quadratic Y^2 + (a3/p^2) Y - a6/p^4 with nonzero discriminant gives IV*, with c_p 3 or 1
    // as it splits.
    if (!divides(p, x3 * x3 + 4 * x6)) {
        out.kodaira = {KodairaSymbol::Kind::IV_star, 0};
        out.conductor_exponent = n - 6;
        out.tamagawa = quadratic_has_root(mpz_class(1), x3, -x6, p) ? 3 : 1;
        return out;
    }
    // Otherwise its double root is moved to 0, after which only a4 and a6 decide between III* and
    // II*.
    E.shift(0, 0, p2 * double_root_of_quadratic(mpz_class(1), x3, -x6, p));
    if (!divides(p4, E.a4)) {
        out.kodaira = {KodairaSymbol::Kind::III_star, 0};
        out.conductor_exponent = n - 7;
        out.tamagawa = 2;
        return out;
    }
    if (!divides(p4 * p2, E.a6)) {
        out.kodaira = {KodairaSymbol::Kind::II_star, 0};
        out.conductor_exponent = n - 8;
        out.tamagawa = 1;
        return out;
    }
    // Reached when p^4 | a4 and p^6 | a6 after all shifts, the case of a model not minimal at p.
    throw Error(ErrorCode::kInternalError, "Tate's algorithm: model " + curve_to_string(minimal) +
                                               " is not minimal at " + p.get_str());
}

GlobalReduction global_reduction(const WeierstrassCurve& e) {
    GlobalReduction out;
    // The discriminant of the minimal model gives the primes passed to Tate's algorithm.
    out.minimal = minimal_model(e);
    out.minimal_discriminant = weierstrass_discriminant(out.minimal.curve);
    out.conductor = 1;
    out.tamagawa_product = 1;
    for (const auto& [p, exponent] : factor_integer(out.minimal_discriminant.numerator())) {
        // Each local result multiplies p^f into the conductor and c_p into the Tamagawa product.
        LocalReduction local = tate_local_reduction(out.minimal.curve, p);
        mpz_class pe;
        mpz_pow_ui(pe.get_mpz_t(), p.get_mpz_t(), static_cast<unsigned long>(local.conductor_exponent));
        out.conductor *= pe;
        out.tamagawa_product *= local.tamagawa;
        out.bad_primes.push_back(std::move(local));
        (void)exponent;
    }
    return out;
}

}  // namespace tovalix
