// The stage of a class-group run that finds relations: the prime ideals of
// the factor base with their powers, the walks over small elements of O_K
// and of prime ideals, and the rank of the relations modulo a word prime.
#pragma once

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bigfloat.h"
#include "base/error.h"
#include "matrix/lattice_reduction_rational.h"
#include "numberfield/class_group_embeddings.h"
#include "numberfield/class_group_norm_form.h"
#include "numberfield/number_field.h"
#include "numberfield/order_ideals.h"
#include "numbertheory/lattice_reduction.h"
#include "poly/gfp_poly.h"
#include "poly/modular_int.h"

namespace tovalix::class_group_detail {

// The enumeration of small elements gives up past this many candidates.
constexpr uint64_t kMaxRelationCandidates = 4000000;

// A prime ideal of the factor base with its powers, built as valuations need them.
struct BaseIdeal {
    mpz_class p;
    uint32_t e = 0;
    uint32_t f = 0;
    std::vector<BasisList> power_lists;
    std::vector<OrderBasis> powers;
};

bool in_ideal_power(const NumberField& K, BaseIdeal& P, std::size_t k, const FieldCoordinates& x,
                    const BasisList& order);

struct Relation {
    std::vector<mpz_class> exponents;  // over the factor base
    FieldCoordinates element;
    std::vector<BigFloat> logs;
};

// Coefficient vectors c in Z^n over a basis of sizes s_i, in shells
// max_i |c_i| s_i / s_min = R, R = 1, 2, ..., first non-zero entry positive
// (x and -x give one ideal): the small elements of a reduced basis first.
// Where one basis vector is a thousand times the others (a field with a root
// near 0 and others far out) a plain box would spend most of its candidates
// on multiples of that vector, whose norms are far too large to be smooth.
class SmallVectorWalk {
public:
    explicit SmallVectorWalk(std::vector<double> sizes) : sizes_(std::move(sizes)), c_(sizes_.size(), 0) {
        smallest_ = *std::min_element(sizes_.begin(), sizes_.end());
        set_limits();
    }
    bool next(std::vector<long>& out) {
        const std::size_t n = c_.size();
        for (;;) {
            if (++count_ > kMaxRelationCandidates) return false;
            if (!advance()) {
                ++radius_;
                set_limits();
                for (std::size_t i = 0; i < n; ++i) c_[i] = -limits_[i];
            }
            bool inner = true, any = false;
            std::size_t first = n;
            for (std::size_t i = 0; i < n; ++i) {
                inner = inner && std::labs(c_[i]) <= previous_[i];
                if (c_[i] != 0 && first == n) first = i;
                any = any || c_[i] != 0;
            }
            if (inner || !any || c_[first] < 0) continue;
            out = c_;
            return true;
        }
    }

private:
    void set_limits() {
        previous_ = limits_;
        limits_.assign(sizes_.size(), 0);
        for (std::size_t i = 0; i < sizes_.size(); ++i) {
            limits_[i] = static_cast<long>(static_cast<double>(radius_) * smallest_ / sizes_[i]);
        }
        if (previous_.empty()) previous_.assign(sizes_.size(), -1);
    }
    bool advance() {
        for (std::size_t i = 0; i < c_.size(); ++i) {
            if (c_[i] < limits_[i]) {
                ++c_[i];
                return true;
            }
            c_[i] = -limits_[i];
        }
        return false;
    }
    std::vector<double> sizes_;
    double smallest_ = 1;
    std::vector<long> c_, limits_, previous_;
    long radius_ = 0;
    uint64_t count_ = 0;
};

// The rank of the relations modulo a word prime, kept in echelon form as
// they come: a lower bound for their rank over Z, and the factor-base
// columns without a pivot name the prime ideals that relations still miss.
class RelationRankModP {
public:
    explicit RelationRankModP(std::size_t k) : F_(class_group_word_prime()), pivot_row_(k, kNone) {}
    std::size_t rank() const { return rows_.size(); }
    // Whether the relation raised the rank.
    bool add(const std::vector<mpz_class>& e) {
        const std::size_t k = pivot_row_.size();
        std::vector<uint64_t> v(k);
        for (std::size_t j = 0; j < k; ++j) v[j] = gfp::residue(F_, e[j]);
        for (std::size_t j = 0; j < k; ++j) {
            if (v[j] == 0) continue;
            if (pivot_row_[j] == kNone) {
                const uint64_t inv = F_.inv(v[j]);
                for (auto& x : v) x = F_.mul(x, inv);
                pivot_row_[j] = rows_.size();
                rows_.push_back(std::move(v));
                return true;
            }
            const std::vector<uint64_t>& row = rows_[pivot_row_[j]];
            const uint64_t t = v[j];
            for (std::size_t i = j; i < k; ++i) v[i] = F_.sub(v[i], F_.mul(t, row[i]));
        }
        return false;
    }
    std::vector<std::size_t> free_columns() const {
        std::vector<std::size_t> out;
        for (std::size_t j = 0; j < pivot_row_.size(); ++j) {
            if (pivot_row_[j] == kNone) out.push_back(j);
        }
        return out;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    ModularRing F_;
    std::vector<std::size_t> pivot_row_;
    std::vector<std::vector<uint64_t>> rows_;
};

// Small elements of one prime ideal P of the factor base: their principal
// ideals are P times an ideal of small norm, relations that cover P where
// small elements of O_K rarely reach it.
struct IdealElementWalk {
    IdealElementWalk(const NumberField& K, const FieldEmbeddings& E, const BasisList& ideal)
        : reduced(reduced_integral_basis(E, ideal)), form(K, E, reduced), walk(embedding_sizes(E, reduced)) {}
    BasisList reduced;
    BasisNormForm form;
    SmallVectorWalk walk;
};

// Small elements of the prime ideals (p, a - r) of degree one, p prime to
// the index, as coefficient vectors on the reduced basis w of O_K: x =
// sum c_i w_i lies in the ideal exactly when sum c_i w_i(r) = 0 modulo p, a
// lattice of index p whose basis is LLL-reduced against the embeddings of
// w, fixed once. No ideal basis, Hermite form or MPFR per prime.
class DegreeOneCover {
public:
    DegreeOneCover(const FieldEmbeddings& E, const BasisList& reduced)
        : n_(reduced.size()), walk_(std::vector<double>(reduced.size(), 1.0)) {
        const BigFloat scale(static_cast<long>(1) << 40, E.precision);
        const auto to_int = [&](const BigFloat& v) {
            mpz_class z;
            mpfr_get_z(z.get_mpz_t(), (v * scale).get(), MPFR_RNDN);
            return z;
        };
        mpz_class D = 1;
        for (const auto& w : reduced) {
            for (const auto& c : w) D = lcm(D, c.denominator());
        }
        for (const auto& w : reduced) {
            IntegerRow row, scaled;
            for (std::size_t j = 0; j < E.r1 + E.r2; ++j) {
                auto [re, im] = embed_element(E, j, w);
                row.push_back(to_int(re));
                if (j >= E.r1) row.push_back(to_int(im));
            }
            for (const auto& c : w) scaled.push_back(c.numerator() * (D / c.denominator()));
            embeddings_.push_back(std::move(row));
            numerators_.push_back(std::move(scaled));
        }
    }

    // Starts on the ideal above p of the root r of f modulo p.
    void start(uint64_t p, uint64_t r) {
        const ModularRing F = ModularRing::of_known_prime(p);
        // D w_i(r) modulo p: the common factor D does not change the lattice
        std::vector<uint64_t> v(n_);
        for (std::size_t i = 0; i < n_; ++i) {
            uint64_t value = 0;
            for (std::size_t t = n_; t-- > 0;) value = F.add(F.mul(value, r), gfp::residue(F, numerators_[i][t]));
            v[i] = value;
        }
        std::size_t j = 0;
        while (j < n_ && v[j] == 0) ++j;
        if (j == n_) throw Error(ErrorCode::kInternalError, "number_field_class_group: 1 outside O_K modulo p");
        const uint64_t inv = F.inv(v[j]);
        std::vector<IntegerRow> basis, rows;
        for (std::size_t i = 0; i < n_; ++i) {
            IntegerRow b(n_, 0);
            if (i == j) {
                b[j] = static_cast<unsigned long>(p);
            } else {
                b[i] = 1;
                b[j] = -mpz_class(static_cast<unsigned long>(F.mul(v[i], inv)));
            }
            IntegerRow image(embeddings_.front().size(), 0);
            for (std::size_t k = 0; k < n_; ++k) {
                if (b[k] == 0) continue;
                for (std::size_t t = 0; t < image.size(); ++t) image[t] += b[k] * embeddings_[k][t];
            }
            basis.push_back(std::move(b));
            rows.push_back(std::move(image));
        }
        lll_reduce_rows(rows, &basis, 990000, lll_pass_limit());
        reduced_.assign(n_, std::vector<long>(n_));
        std::vector<double> sizes(n_, 0);
        for (std::size_t i = 0; i < n_; ++i) {
            for (std::size_t k = 0; k < n_; ++k) reduced_[i][k] = basis[i][k].get_si();
            for (const auto& x : rows[i]) sizes[i] += x.get_d() * x.get_d();
            sizes[i] = std::max(std::sqrt(sizes[i]), 1.0);
        }
        walk_ = SmallVectorWalk(std::move(sizes));
    }

    // The next candidate's coefficients on w; false when the walk ends.
    bool next(std::vector<long>& c) {
        if (!walk_.next(t_)) return false;
        c.assign(n_, 0);
        for (std::size_t i = 0; i < n_; ++i) {
            if (t_[i] == 0) continue;
            for (std::size_t k = 0; k < n_; ++k) c[k] += t_[i] * reduced_[i][k];
        }
        return true;
    }

private:
    std::size_t n_;
    std::vector<IntegerRow> embeddings_;  // 2^40 sigma(w_i), real and imaginary parts
    std::vector<IntegerRow> numerators_;  // D w_i in the power basis
    std::vector<std::vector<long>> reduced_;
    SmallVectorWalk walk_;
    std::vector<long> t_;
};

// Candidates tried in one prime ideal per round before the round moves on.
constexpr std::size_t kIdealWalkTries = 400;

}  // namespace tovalix::class_group_detail
