// Units written out from their compact form.
#include "numberfield/class_group_units.h"

#include <cmath>
#include <utility>

#include <gmpxx.h>

namespace tovalix::class_group_detail {

namespace {

struct ComplexValue {
    BigFloat re;
    BigFloat im;
};

ComplexValue complex_multiply(const ComplexValue& a, const ComplexValue& b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// z^e for an integer e of any sign, by squaring.
ComplexValue complex_power(ComplexValue z, mpz_class e, std::size_t P) {
    // A negative exponent first inverts z as conj(z) / |z|², then uses -e.
    if (e < 0) {
        const BigFloat m = z.re * z.re + z.im * z.im;
        z = {z.re / m, -z.im / m};
        e = -e;
    }
    ComplexValue r{BigFloat(1L, P), BigFloat(0L, P)};
    // Square and multiply, skipping the final squaring; e = 0 gives 1 at precision P.
    while (e > 0) {
        if (mpz_odd_p(e.get_mpz_t())) r = complex_multiply(r, z);
        e >>= 1;
        if (e > 0) z = complex_multiply(z, z);
    }
    return r;
}

}  // namespace

// Gauss–Jordan elimination: after the largest pivot in column c is swapped up, its row is cleared
// from every other row, above as well as below. The matrix ends diagonal, and b is divided by it.
// Callers test the result for non-finite entries.
std::vector<BigFloat> solve_real_system(std::vector<std::vector<BigFloat>> a, std::vector<BigFloat> b) {
    const std::size_t r = a.size();
    for (std::size_t c = 0; c < r; ++c) {
        std::size_t best = c;
        for (std::size_t i = c + 1; i < r; ++i) {
            if (abs(a[i][c]) > abs(a[best][c])) best = i;
        }
        std::swap(a[best], a[c]);
        std::swap(b[best], b[c]);
        for (std::size_t i = 0; i < r; ++i) {
            if (i == c) continue;
            const BigFloat q = a[i][c] / a[c][c];
            for (std::size_t j = c; j < r; ++j) a[i][j] -= q * a[c][j];
            b[i] -= q * b[c];
        }
    }
    for (std::size_t c = 0; c < r; ++c) b[c] /= a[c][c];
    return b;
}

bool unit_fits_precision(const std::vector<BigFloat>& logs, std::size_t P) {
    // the place left out of the vector carries minus the sum of the others
    double largest = 0, sum = 0;
    for (const auto& v : logs) {
        largest = std::max(largest, std::fabs(v.to_double()));
        sum += v.to_double();
    }
    // E.g. logs (3, -10) give sum -7 and largest 10 nats, about 14.4 bits; with the 40-bit margin
    // P must exceed 54.4.
    largest = std::max(largest, std::fabs(sum));
    return largest / std::log(2.0) + 40 < static_cast<double>(P);
}

bool write_out_unit(const NumberField& K, const FieldEmbeddings& E, const BasisList& basis,
                    const std::vector<Relation>& rels, const std::vector<mpz_class>& e, FieldCoordinates& out) {
    const std::size_t n = basis.size(), P = E.precision;
    std::vector<std::vector<BigFloat>> a;
    std::vector<BigFloat> b;
    // At each place u is prod x_l^(e_l) from the embeddings; one row per real place and two per
    // complex place form a square system for the coordinates on basis.
    for (std::size_t j = 0; j < E.r1 + E.r2; ++j) {
        ComplexValue u{BigFloat(1L, P), BigFloat(0L, P)};
        for (std::size_t l = 0; l < rels.size(); ++l) {
            if (e[l] == 0) continue;
            auto [re, im] = embed_element(E, j, rels[l].element);
            u = complex_multiply(u, complex_power({re, im}, e[l], P));
        }
        std::vector<BigFloat> row_re, row_im;
        for (std::size_t i = 0; i < n; ++i) {
            auto [re, im] = embed_element(E, j, basis[i]);
            row_re.push_back(re);
            row_im.push_back(im);
        }
        a.push_back(row_re);
        b.push_back(u.re);
        if (j >= E.r1) {
            a.push_back(row_im);
            b.push_back(u.im);
        }
    }
    const std::vector<BigFloat> c = solve_real_system(std::move(a), std::move(b));
    out = K.zero();
    // Coordinates must round to integers within 0.001, and the rounded element must then have norm
    // exactly ±1; otherwise the result is false.
    const BigFloat tolerance(0.001, P);
    for (std::size_t i = 0; i < n; ++i) {
        if (!c[i].is_finite()) return false;
        mpz_class z;
        mpfr_get_z(z.get_mpz_t(), c[i].get(), MPFR_RNDN);
        if (abs(c[i] - BigFloat(Rational(z), P)) > tolerance) return false;
        out = K.add(out, K.scale(basis[i], Rational(z)));
    }
    const Rational nu = K.norm(out);
    return nu == Rational(1) || nu == Rational(-1);
}

}  // namespace tovalix::class_group_detail
