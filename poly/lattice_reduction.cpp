/*
 * Runs LLL on exact integer rows while keeping a long double copy of each row for the Gram-Schmidt
 * coefficients and squared norms. The copy of a row is refreshed only after that row changes. Size
 * reduction subtracts integral multiples of earlier rows from row k and repeats until no rounded
 * coefficient is nonzero. A failed Lovasz test then swaps rows k-1 and k and steps back.
 */
#include "poly/lattice_reduction.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace tovalix {

namespace {

// z with a 64-bit mantissa (exact below 2^64).
long double to_ld(const mpz_class& z) {
    // Values of up to 64 bits are exported as one word and converted exactly. Larger ones keep
    // their top 64 bits by a truncating shift and scale back, so a 70-bit z is shifted by 6 and
    // then multiplied by 2^6.
    const std::size_t bits = mpz_sizeinbase(z.get_mpz_t(), 2);
    if (bits <= 64) {
        mpz_class a = abs(z);
        uint64_t w = 0;
        mpz_export(&w, nullptr, -1, sizeof w, 0, 0, a.get_mpz_t());
        const long double v = static_cast<long double>(w);
        return sgn(z) < 0 ? -v : v;
    }
    mpz_class top;
    mpz_tdiv_q_2exp(top.get_mpz_t(), z.get_mpz_t(), bits - 64);
    return std::ldexp(to_ld(top), static_cast<int>(bits - 64));
}

long double dot(const std::vector<long double>& a, const std::vector<long double>& b) {
    long double s = 0;
    for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
    return s;
}

}  // namespace

void lll_reduce(std::vector<IntegerRow>& basis, std::vector<long double>& gs_norms) {
    const std::size_t m = basis.size();
    gs_norms.assign(m, 0);
    // An empty basis leaves gs_norms empty.
    if (m == 0) return;
    std::vector<std::vector<long double>> approx(m);
    auto refresh = [&](std::size_t i) {
        approx[i].resize(basis[i].size());
        for (std::size_t c = 0; c < basis[i].size(); ++c) approx[i][c] = to_ld(basis[i][c]);
    };
    for (std::size_t i = 0; i < m; ++i) refresh(i);
    std::vector<std::vector<long double>> mu(m, std::vector<long double>(m, 0));
    // mu[k][j] is <b_k, b_j> less the projections on earlier Gram-Schmidt vectors, divided by the
    // norm of b*_j; a zero norm gives 0 rather than a division.
    auto gram_schmidt_row = [&](std::size_t k) {
        for (std::size_t j = 0; j < k; ++j) {
            long double s = dot(approx[k], approx[j]);
            for (std::size_t l = 0; l < j; ++l) s -= mu[j][l] * mu[k][l] * gs_norms[l];
            mu[k][j] = gs_norms[j] != 0 ? s / gs_norms[j] : 0;
        }
        long double n = dot(approx[k], approx[k]);
        for (std::size_t j = 0; j < k; ++j) n -= mu[k][j] * mu[k][j] * gs_norms[j];
        gs_norms[k] = n;
    };
    gram_schmidt_row(0);
    std::size_t k = 1;
    mpz_class q;
    while (k < m) {
        // Size reduction, repeated while the recomputed coefficients still exceed the bound.
        for (int pass = 0; pass < 64; ++pass) {
            gram_schmidt_row(k);
            bool changed = false;
            for (std::size_t j = k; j-- > 0;) {
                const long double r = std::nearbyint(mu[k][j]);
                if (r == 0) continue;
                changed = true;
                // Multipliers that fit a long long use the exact single-limb multiply-and-add;
                // larger ones go through an mpz value built from a double.
                if (std::fabs(r) < 9.0e18L) {
                    const long long ri = static_cast<long long>(r);
                    for (std::size_t c = 0; c < basis[k].size(); ++c) {
                        if (ri > 0) {
                            mpz_submul_ui(basis[k][c].get_mpz_t(), basis[j][c].get_mpz_t(), static_cast<unsigned long>(ri));
                        } else {
                            mpz_addmul_ui(basis[k][c].get_mpz_t(), basis[j][c].get_mpz_t(), static_cast<unsigned long>(-ri));
                        }
                    }
                } else {
                    mpz_set_d(q.get_mpz_t(), static_cast<double>(r));
                    for (std::size_t c = 0; c < basis[k].size(); ++c) {
                        mpz_submul(basis[k][c].get_mpz_t(), q.get_mpz_t(), basis[j][c].get_mpz_t());
                    }
                }
                // The coefficients of row k are corrected in floating point so later j in this
                // pass see the reduced row; the next pass recomputes them from the refreshed copy.
                for (std::size_t l = 0; l < j; ++l) mu[k][l] -= r * mu[j][l];
                mu[k][j] -= r;
            }
            if (!changed) break;
            refresh(k);
        }
        // Lovasz condition with constant 0.99: advance when the new Gram-Schmidt norm is not much
        // smaller than the previous one.
        if (gs_norms[k] >= (0.99L - mu[k][k - 1] * mu[k][k - 1]) * gs_norms[k - 1]) {
            ++k;
        } else {
            // After the swap, row k-1 is recomputed against the earlier rows and row k is
            // recomputed at the top of the loop; when k falls back to 1, row 0 is redone too.
            std::swap(basis[k], basis[k - 1]);
            std::swap(approx[k], approx[k - 1]);
            gram_schmidt_row(k - 1);
            k = k > 1 ? k - 1 : 1;
            if (k == 1) gram_schmidt_row(0);
        }
    }
    // Recomputes every row so that gs_norms describes the final basis.
    for (std::size_t i = 0; i < m; ++i) gram_schmidt_row(i);
}

}  // namespace tovalix
