// Perfect-square test with a residue filter, integer absolute value and the constant 1/2.
#include "poly/poly_predicates.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace tovalix {

namespace {

// Flags of the squares modulo 256.
const std::array<bool, 256>& square_residues() {
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        // Squaring k in 0..255 reaches every square mod 256, because (k + 256)^2 leaves the same
        // low byte as k^2.
        for (unsigned k = 0; k < 256; ++k) t[(k * k) % 256] = true;
        return t;
    }();
    return table;
}

// floor(sqrt(x)) exactly for any 64-bit x.
uint64_t isqrt64(uint64_t x) {
    if (x < 2) return x;
    // For x = 2^64 - 1 the double rounds up to 2^64, so s starts at 2^32; the second loop then
    // steps it down to 2^32 - 1.
    uint64_t s = static_cast<uint64_t>(std::sqrt(static_cast<double>(x)));
    // Correct the floating estimate; comparisons in 128 bits are exact.
    while (static_cast<unsigned __int128>(s + 1) * (s + 1) <= x) ++s;
    while (static_cast<unsigned __int128>(s) * s > x) --s;
    return s;
}

}  // namespace

bool is_perfect_square(const mpz_class& n, mpz_class* root) {
    const int sign = sgn(n);
    if (sign == 0) {
        if (root) *root = 0;
        return true;
    }
    if (sign < 0) return false;
    // A one-limb value skips mpz_sqrt: the low byte rules out most non-squares, and isqrt64
    // settles the rest exactly.
    if (mpz_size(n.get_mpz_t()) == 1) {
        const uint64_t x = mpz_getlimbn(n.get_mpz_t(), 0);
        if (!square_residues()[x & 255]) return false;
        const uint64_t s = isqrt64(x);
        if (static_cast<unsigned __int128>(s) * s != x) return false;
        if (root) mpz_set_ui(root->get_mpz_t(), s);
        return true;
    }
    mpz_class s;
    mpz_sqrt(s.get_mpz_t(), n.get_mpz_t());
    if (s * s != n) return false;
    if (root) *root = s;
    return true;
}

mpz_class integer_abs(const mpz_class& x) { return sgn(x) < 0 ? mpz_class(-x) : x; }

const Rational& rational_one_half() {
    // The hash and text are computed inside the static initializer, so they are filled before any
    // caller gets the shared object.
    static const Rational half = [] {
        Rational h(1, 2);
        (void)h.hash();
        (void)h.to_string();
        return h;
    }();
    return half;
}

std::optional<Rational> rational_sqrt(const Rational& v) {
    if (v.is_negative()) return std::nullopt;
    mpz_class n, d;
    // Numerator and denominator are rooted separately, e.g. 9/4 gives 3/2, while 2/9 fails at the
    // numerator.
    if (!is_perfect_square(v.numerator(), &n) || !is_perfect_square(v.denominator(), &d)) return std::nullopt;
    return Rational(std::move(n), std::move(d));
}

}  // namespace tovalix
