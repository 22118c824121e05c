/*
 * Reduces rational polynomials modulo a prime below 2^63 by mapping them into gfp coefficient
 * vectors, working there, and mapping the result back into Poly<Rational> with residues in [0, p).
 * Every polynomial entry point follows the same path: prime_ring builds the ModularRing,
 * gfp::image reduces the input, and residue_poly rebuilds the answer over the input's variables.
 * modular_inverse stands apart and works on GMP integers of any size.
 */
#include "numberfield/poly_mod_p.h"

#include "base/error.h"
#include "poly/factor_gfp.h"
#include "poly/factor_mod_p.h"

namespace tovalix {

namespace {

ModularRing prime_ring(const mpz_class& p, const char* where) {
    // The fits_slong_p test comes first so that get_si below never truncates, and values below 2
    // are rejected with the same message.
    if (!p.fits_slong_p() || p < 2) {
        throw Error(ErrorCode::kInvalidArgument, std::string(where) + ": p must be a prime below 2^63 (got " +
                                                     p.get_str() + ")");
    }
    // Any Error from constructing the ModularRing is rethrown as kInvalidArgument, naming the
    // caller and the given p.
    try {
        return ModularRing(p.get_si(), where);
    } catch (const Error&) {
        throw Error(ErrorCode::kInvalidArgument, std::string(where) + ": p must be a prime (got " + p.get_str() + ")");
    }
}

// Residues in [0, p) over f's variables.
Poly<Rational> residue_poly(const gfp::Coeffs& a, const std::vector<std::string>& vars) {
    Poly<Rational> r;
    // Index i of a holds the coefficient of x^i, written as the exponent of the first variable. An
    // empty variable list falls back to x so that this exponent has a slot.
    r.variables = vars.empty() ? std::vector<std::string>{"x"} : vars;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Skipping zero residues means an empty or all-zero vector gives the zero polynomial.
        if (a[i] == 0) continue;
        Monomial m = Monomial::zeros(r.variables.size());
        m.set_exponent(0, static_cast<uint32_t>(i));
        r.append_term(std::move(m), Rational(static_cast<unsigned long>(a[i])));
    }
    return r;
}

}  // namespace

mpz_class modular_inverse(const mpz_class& a, const mpz_class& m) {
    if (m < 2) throw Error(ErrorCode::kInvalidArgument, "modular_inverse: the modulus must be at least 2");
    mpz_class r;
    // mpz_invert reports failure when gcd(a, m) != 1, which includes a = 0 because gcd(0, m) = m
    // >= 2.
    if (!mpz_invert(r.get_mpz_t(), a.get_mpz_t(), m.get_mpz_t())) {
        throw Error(ErrorCode::kDivisionByZero, "modular_inverse: " + a.get_str() + " has no inverse modulo " + m.get_str());
    }
    // Reducing again keeps the answer in [0, m) whatever sign mpz_invert returns. For example, the
    // inverse of 5 mod 7 is 3, since 15 = 2·7 + 1.
    mpz_fdiv_r(r.get_mpz_t(), r.get_mpz_t(), m.get_mpz_t());
    return r;
}

Poly<Rational> poly_mod_p(const Poly<Rational>& f, const mpz_class& p) {
    const ModularRing F = prime_ring(p, "poly_mod_p");
    return residue_poly(gfp::image(F, f, "poly_mod_p"), f.variables);
}

Poly<Rational> poly_monic_mod_p(const Poly<Rational>& f, const mpz_class& p) {
    const ModularRing F = prime_ring(p, "poly_monic_mod_p");
    return residue_poly(gfp::monic(F, gfp::image(F, f, "poly_monic_mod_p")), f.variables);
}

std::pair<Poly<Rational>, Poly<Rational>> poly_divmod_mod_p(const Poly<Rational>& a, const Poly<Rational>& b,
                                                            const mpz_class& p) {
    const ModularRing F = prime_ring(p, "poly_divmod_mod_p");
    const gfp::Coeffs B = gfp::image(F, b, "poly_divmod_mod_p");
    // An empty coefficient vector is the zero polynomial modulo p, so this check keeps gfp::divide
    // from ever receiving a zero divisor.
    if (B.empty()) {
        throw Error(ErrorCode::kDivisionByZero, "poly_divmod_mod_p: the divisor vanishes modulo " + p.get_str());
    }
    gfp::Coeffs q, r;
    gfp::divide(F, gfp::image(F, a, "poly_divmod_mod_p"), B, &q, &r);
    return {residue_poly(q, a.variables), residue_poly(r, a.variables)};
}

Poly<Rational> poly_squarefree_part_mod_p(const Poly<Rational>& f, const mpz_class& p) {
    const ModularRing F = prime_ring(p, "poly_squarefree_part_mod_p");
    const gfp::Coeffs a = gfp::image(F, f, "poly_squarefree_part_mod_p");
    // The zero polynomial and constants have no irreducible factors and are returned reduced as
    // they are.
    if (gfp::degree(a) < 1) return residue_poly(a, f.variables);
    // The radical starts at the constant 1 and takes each listed factor once, ignoring its
    // multiplicity e. For example, x^5 mod 5 has derivative 0, yet here it gives x.
    gfp::Coeffs radical{1};
    for (const auto& [g, e] : gfp::factor(F, a)) radical = gfp::mul(F, radical, g);
    return residue_poly(radical, f.variables);
}

}  // namespace tovalix
