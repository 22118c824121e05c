// Absolute norms of the millions of small elements a class-group run
// tries: modulo word primes, by a wrapped norm form in small degree, exactly
// beyond.
#pragma once

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "base/bigfloat.h"
#include "base/scratch_mpz.h"
#include "numberfield/class_group_embeddings.h"
#include "numberfield/number_field.h"
#include "numberfield/order_ideals.h"
#include "poly/gfp_poly.h"
#include "poly/modular_int.h"

namespace tovalix::class_group_detail {

// The largest prime below 2^62, for norms and ranks modulo a word prime.
ModularRing class_group_word_prime();

// The next prime below it, for norms up to 2^121 by two residues.
ModularRing class_group_second_word_prime();

// N(sum c_i w_i) as a form of degree n in the coefficients c, for the
// millions of candidates of a small field: integer coefficients kept modulo
// 2^64 and 2^128, where wrapping arithmetic gives the norm exactly as soon
// as a bound keeps it below 2^63 (2^127). A monomial prod c_(i_1)...c_(i_n),
// i_1 <= ... <= i_n, is the last node of a chain in a tree whose node
// values are the partial products: one multiplication per node.
class WrappedNormForm {
public:
    using Wide = unsigned __int128;
    // Fields of degree above this have too many monomials to beat the resultant.
    static constexpr std::size_t kMaxDegree = 4;
    static constexpr std::size_t kMaxNodes = 70;  // 1 + 4 + 10 + 20 + 35

    bool usable() const { return !leaves_.empty(); }

    // Exact integer coefficients of the monomials, in the order of the leaves.
    void set_up(std::size_t n, const std::vector<mpz_class>& coefficients) {
        parent_.assign(1, 0);
        variable_.assign(1, 0);
        leaves_.clear();
        std::vector<std::size_t> level{0};
        std::vector<uint32_t> last{0};
        for (std::size_t depth = 0; depth < n; ++depth) {
            std::vector<std::size_t> next;
            std::vector<uint32_t> next_last;
            for (std::size_t t = 0; t < level.size(); ++t) {
                for (uint32_t v = depth == 0 ? 0 : last[t]; v < n; ++v) {
                    parent_.push_back(static_cast<uint32_t>(level[t]));
                    variable_.push_back(v);
                    next.push_back(parent_.size() - 1);
                    next_last.push_back(v);
                }
            }
            level = std::move(next);
            last = std::move(next_last);
        }
        for (const std::size_t node : level) leaves_.push_back(static_cast<uint32_t>(node));
        word_.clear();
        wide_.clear();
        mpz_class low;
        for (const auto& a : coefficients) {
            mpz_fdiv_r_2exp(low.get_mpz_t(), a.get_mpz_t(), 128);
            const Wide w = (Wide(mpz_getlimbn(low.get_mpz_t(), 1)) << 64) | Wide(mpz_getlimbn(low.get_mpz_t(), 0));
            wide_.push_back(w);
            word_.push_back(static_cast<uint64_t>(w));
        }
    }

    // The monomials as exponent vectors, in the order of the leaves.
    static std::vector<std::vector<uint32_t>> monomials(std::size_t n) {
        std::vector<std::vector<uint32_t>> out;
        std::vector<uint32_t> e(n, 0);
        const auto rec = [&](auto&& self, uint32_t from, std::size_t left) -> void {
            if (left == 0) {
                out.push_back(e);
                return;
            }
            for (uint32_t v = from; v < n; ++v) {
                ++e[v];
                self(self, v, left - 1);
                --e[v];
            }
        };
        rec(rec, 0, n);
        return out;
    }

    // The norm modulo 2^64 (2^128), read as a two's complement value.
    int64_t word_value(const std::vector<long>& c) const { return static_cast<int64_t>(evaluate(c, word_)); }
    __int128 wide_value(const std::vector<long>& c) const { return static_cast<__int128>(evaluate(c, wide_)); }

private:
    template <class T>
    T evaluate(const std::vector<long>& c, const std::vector<T>& coefficients) const {
        T value[kMaxNodes];
        value[0] = 1;
        for (std::size_t k = 1; k < parent_.size(); ++k) {
            value[k] = value[parent_[k]] * static_cast<T>(static_cast<__int128>(c[variable_[k]]));
        }
        T sum = 0;
        for (std::size_t m = 0; m < leaves_.size(); ++m) sum += coefficients[m] * value[leaves_[m]];
        return sum;
    }

    std::vector<uint32_t> parent_, variable_, leaves_;
    std::vector<uint64_t> word_;
    std::vector<Wide> wide_;
};

// |N(x)| for x = sum c_i w_i on a fixed basis w of O_K, by the resultant
// Res(f, D x) / D^n modulo one prime near 2^62 where the bound
// prod_j sum_i |c_i| |sigma_j(w_i)| on |N(x)| is below 2^60, so that the
// symmetric residue is the norm itself; modulo two such primes (Chinese
// remainders) below 2^121, where the elements of prime ideals of a field of
// large discriminant land; by the exact determinant beyond.
class BasisNormForm {
public:
    BasisNormForm(const NumberField& K, const FieldEmbeddings& E, const BasisList& basis) : K_(K), basis_(basis) {
        const std::size_t n = basis.size();
        denominator_ = 1;
        for (const auto& w : basis) {
            for (const auto& c : w) denominator_ = lcm(denominator_, c.denominator());
        }
        images_[0].set_up(class_group_word_prime(), K, basis, denominator_);
        images_[1].set_up(class_group_second_word_prime(), K, basis, denominator_);
        const mpz_class p0(static_cast<unsigned long>(images_[0].F.modulus()));
        inverse_first_ = images_[1].F.inv(gfp::residue(images_[1].F, p0));
        for (std::size_t j = 0; j < E.r1 + E.r2; ++j) {
            std::vector<double> row;
            for (std::size_t i = 0; i < n; ++i) {
                auto [re, im] = embed_element(E, j, basis[i]);
                row.push_back(std::hypot(re.to_double(), im.to_double()));
            }
            sizes_.push_back(std::move(row));
            place_weight_.push_back(j < E.r1 ? 1 : 2);
        }
        if (n <= WrappedNormForm::kMaxDegree) set_up_form(E);
    }

    // An upper bound for |N(x)|: the product over the places of the sizes of
    // x there, each taken from its coordinates and the basis' sizes.
    double norm_bound(const std::vector<long>& c) const {
        const std::size_t n = c.size();
        double bound = 1;
        for (std::size_t j = 0; j < sizes_.size(); ++j) {
            double s = 0;
            for (std::size_t i = 0; i < n; ++i) s += std::fabs(static_cast<double>(c[i])) * sizes_[j][i];
            for (int k = 0; k < place_weight_[j]; ++k) bound *= s * (1 + 1e-9);
        }
        return bound;
    }

    // |N(x)| where the bound keeps it below 2^60; false beyond (nothing computed).
    bool word_norm(const std::vector<long>& c, uint64_t& out) const {
        if (!(norm_bound(c) < std::ldexp(1.0, 60))) return false;
        if (form_.usable()) {
            const int64_t v = form_.word_value(c);
            out = v < 0 ? uint64_t(0) - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
            return true;
        }
        const uint64_t r = images_[0].norm(c);
        out = std::min(r, images_[0].F.modulus() - r);
        return true;
    }

    // |N(x)| where the bound keeps it below 2^121 (two word primes), else false.
    bool wide_norm(const std::vector<long>& c, unsigned __int128& out) const {
        if (!(norm_bound(c) < std::ldexp(1.0, 121))) return false;
        if (form_.usable()) {
            const __int128 v = form_.wide_value(c);
            out = v < 0 ? static_cast<unsigned __int128>(0) - static_cast<unsigned __int128>(v)
                        : static_cast<unsigned __int128>(v);
            return true;
        }
        const uint64_t r0 = images_[0].norm(c), r1 = images_[1].norm(c);
        const ModularRing& F1 = images_[1].F;
        const uint64_t t = F1.mul(F1.sub(r1, r0 % F1.modulus()), inverse_first_);
        const unsigned __int128 p0 = images_[0].F.modulus();
        const unsigned __int128 product = p0 * F1.modulus();
        const unsigned __int128 v = p0 * t + r0;
        out = 2 * v > product ? product - v : v;
        return true;
    }

    mpz_class absolute_norm(const std::vector<long>& c) const {
        const std::size_t n = c.size();
        uint64_t word = 0;
        if (word_norm(c, word)) return mpz_class(static_cast<unsigned long>(word));
        unsigned __int128 wide = 0;
        if (wide_norm(c, wide)) return mpz_from_uint128(wide);
        FieldCoordinates x(n);
        for (std::size_t i = 0; i < n; ++i) {
            if (c[i] == 0) continue;
            for (std::size_t t = 0; t < n; ++t) x[t] += Rational(c[i]) * basis_[i][t];
        }
        return abs(K_.norm(x).numerator());
    }

private:
    // The norm form's coefficients from the product over the places of
    // sum c_i sigma_j(w_i) (times its conjugate at a complex place) in MPFR,
    // rounded; kept only where the precision leaves them certain and the form
    // agrees with the resultant modulo both word primes at points far from
    // the small ones (a wrong coefficient survives that with probability
    // below n 2^-120).
    void set_up_form(const FieldEmbeddings& E) {
        const std::size_t n = basis_.size(), P = E.precision;
        const double size = norm_bound(std::vector<long>(n, 1));
        if (!(std::log2(size) + 64 < static_cast<double>(P))) return;
        using Poly = std::map<std::vector<uint32_t>, BigFloat>;
        const auto multiply = [&](const Poly& a, const Poly& b) {
            Poly out;
            for (const auto& [ea, va] : a) {
                for (const auto& [eb, vb] : b) {
                    std::vector<uint32_t> e(n);
                    for (std::size_t i = 0; i < n; ++i) e[i] = ea[i] + eb[i];
                    auto it = out.find(e);
                    if (it == out.end()) {
                        out.emplace(std::move(e), va * vb);
                    } else {
                        it->second += va * vb;
                    }
                }
            }
            return out;
        };
        Poly product;
        product.emplace(std::vector<uint32_t>(n, 0), BigFloat(1L, P));
        for (std::size_t j = 0; j < E.r1 + E.r2; ++j) {
            Poly re, im;
            for (std::size_t i = 0; i < n; ++i) {
                std::vector<uint32_t> e(n, 0);
                e[i] = 1;
                auto [x, y] = embed_element(E, j, basis_[i]);
                re.emplace(e, std::move(x));
                im.emplace(std::move(e), std::move(y));
            }
            if (j < E.r1) {
                product = multiply(product, re);
            } else {
                Poly square = multiply(re, re);
                for (const auto& [e, v] : multiply(im, im)) {
                    auto it = square.find(e);
                    if (it == square.end()) {
                        square.emplace(e, v);
                    } else {
                        it->second += v;
                    }
                }
                product = multiply(product, square);
            }
        }
        const BigFloat quarter(0.25, P);
        std::vector<mpz_class> coefficients;
        for (const auto& e : WrappedNormForm::monomials(n)) {
            const auto it = product.find(e);
            mpz_class z;
            if (it != product.end()) {
                mpfr_get_z(z.get_mpz_t(), it->second.get(), MPFR_RNDN);
                if (!(abs(it->second - BigFloat(Rational(z), P)) < quarter)) return;
            }
            coefficients.push_back(std::move(z));
        }
        const std::vector<std::vector<uint32_t>> monomials = WrappedNormForm::monomials(n);
        uint64_t state = 0x9e3779b97f4a7c15ULL;
        for (std::size_t t = 0; t < n + 4; ++t) {
            std::vector<long> c(n);
            for (auto& x : c) {
                state = state * 6364136223846793005ULL + 1442695040888963407ULL;
                x = static_cast<long>(state >> 40) - (1L << 23);
            }
            mpz_class value = 0;
            for (std::size_t m = 0; m < monomials.size(); ++m) {
                mpz_class term = coefficients[m];
                for (std::size_t i = 0; i < n; ++i) {
                    for (uint32_t k = 0; k < monomials[m][i]; ++k) term *= c[i];
                }
                value += term;
            }
            for (const auto& image : images_) {
                if (gfp::residue(image.F, value) != image.norm(c)) return;
            }
        }
        form_.set_up(n, coefficients);
    }

    // N(x) modulo one word prime.
    struct NormImage {
        ModularRing F;
        std::vector<std::vector<uint64_t>> scaled;  // D w_i in the power basis, modulo the prime
        uint64_t inverse_denominator_power = 1;     // D^-n
        gfp::Coeffs f;

        void set_up(const ModularRing& ring, const NumberField& K, const BasisList& basis, const mpz_class& D) {
            const std::size_t n = basis.size();
            F = ring;
            scaled.assign(n, std::vector<uint64_t>(n));
            for (std::size_t i = 0; i < n; ++i) {
                for (std::size_t t = 0; t < n; ++t) {
                    scaled[i][t] = gfp::residue(F, basis[i][t].numerator() * (D / basis[i][t].denominator()));
                }
            }
            const uint64_t dn = F.inv(gfp::residue(F, D));
            for (std::size_t i = 0; i < n; ++i) inverse_denominator_power = F.mul(inverse_denominator_power, dn);
            for (const auto& c : K.coefficients()) f.push_back(gfp::residue(F, c.numerator()));
        }

        uint64_t norm(const std::vector<long>& c) const {
            const std::size_t n = c.size();
            if (n >= kStackDegree) {
                gfp::Coeffs a(n, 0);
                for (std::size_t i = 0; i < n; ++i) {
                    if (c[i] == 0) continue;
                    const uint64_t ci = F.from_signed(c[i]);
                    for (std::size_t t = 0; t < n; ++t) a[t] = F.add(a[t], F.mul(ci, scaled[i][t]));
                }
                gfp::trim(a);
                return F.mul(gfp::resultant(F, f, a), inverse_denominator_power);
            }
            // Millions of candidates: the resultant on the stack, by the
            // Euclidean remainders, Res(A, B) = (-1)^(deg A deg B)
            // lc(B)^(deg A - deg R) Res(B, R) for R = A mod B.
            uint64_t A[kStackDegree + 1], B[kStackDegree + 1];
            long da = static_cast<long>(n), db = -1;
            for (std::size_t t = 0; t <= n; ++t) A[t] = f[t];
            for (std::size_t t = 0; t < n; ++t) B[t] = 0;
            for (std::size_t i = 0; i < n; ++i) {
                if (c[i] == 0) continue;
                const uint64_t ci = F.from_signed(c[i]);
                for (std::size_t t = 0; t < n; ++t) B[t] = F.add(B[t], F.mul(ci, scaled[i][t]));
            }
            for (long t = static_cast<long>(n) - 1; t >= 0; --t) {
                if (B[t] != 0) {
                    db = t;
                    break;
                }
            }
            uint64_t result = 1;
            uint64_t* a = A;
            uint64_t* b = B;
            for (;;) {
                if (db < 0) return 0;
                if (db == 0) {
                    for (long t = 0; t < da; ++t) result = F.mul(result, b[0]);
                    break;
                }
                // a mod b, in place
                const uint64_t lead_inv = F.inv(b[db]);
                for (long t = da; t >= db; --t) {
                    if (a[t] == 0) continue;
                    const uint64_t q = F.mul(a[t], lead_inv);
                    for (long u = 0; u <= db; ++u) a[t - db + u] = F.sub(a[t - db + u], F.mul(q, b[u]));
                }
                long dr = db - 1;
                while (dr >= 0 && a[dr] == 0) --dr;
                if ((da & 1) && (db & 1)) result = F.sub(0, result);
                for (long t = 0; t < da - dr && dr >= 0; ++t) result = F.mul(result, b[db]);
                if (dr < 0) return 0;
                std::swap(a, b);
                da = db;
                db = dr;
            }
            return F.mul(result, inverse_denominator_power);
        }
        static constexpr std::size_t kStackDegree = 24;
    };

    const NumberField& K_;
    const BasisList& basis_;
    mpz_class denominator_;
    NormImage images_[2];
    uint64_t inverse_first_ = 0;   // the first prime's inverse modulo the second
    std::vector<std::vector<double>> sizes_;  // |sigma_j(w_i)| per place j
    std::vector<int> place_weight_;
    WrappedNormForm form_;
};

}  // namespace tovalix::class_group_detail
