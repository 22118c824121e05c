// LLL reduction of integer lattice bases in exact integer arithmetic (integral
// LLL with the determinants d_i and the scaled coefficients lambda_ij).
#include "numbertheory/lattice_reduction.h"

#include <cmath>
#include <limits>
#include <utility>

#include "base/deadline.h"
#include "base/error.h"

namespace tovalix {

namespace {

// Round p / q (q > 0) half away from zero.
void round_quotient(mpz_class& r, const mpz_class& p, const mpz_class& q, mpz_class& scratch) {
    scratch = 2 * abs(p) + q;
    mpz_mul_2exp(r.get_mpz_t(), q.get_mpz_t(), 1);
    mpz_fdiv_q(r.get_mpz_t(), scratch.get_mpz_t(), r.get_mpz_t());
    if (sgn(p) < 0) r = -r;
}

class IntegralLLL {
public:
    // Reduces the rows of *b; with b null the rows are known only through
    // their inner products, the entries of *gram, and only *t records them.
    IntegralLLL(std::vector<IntegerRow>* b, const std::vector<IntegerRow>* gram, std::vector<IntegerRow>* t)
        : b_(b), gram_(gram), t_(t), n_(b != nullptr ? b->size() : gram->size()) {
        d_.assign(n_ + 1, 0);
        d_[0] = 1;
        zero_.assign(n_, false);
        lambda_.assign(n_, std::vector<mpz_class>(n_));
        for (std::size_t k = 0; k < n_; ++k) gram_schmidt_row(k);
    }

    bool positive_semidefinite() const { return !indefinite_; }

    // d_{i} in the text is d_[i + 1]; d_[0] = 1 stands for d_{-1}.
    const mpz_class& d(std::size_t i) const { return d_[i + 1]; }

    // Exact squared Gram-Schmidt length of row i, as numerator / denominator.
    void squared_length(std::size_t i, mpz_class& num, mpz_class& den) const {
        if (zero_[i]) {
            num = 0;
            den = 1;
        } else {
            num = d_[i + 1];
            den = d_[i];
        }
    }

    LatticeReductionStats run(int32_t delta, uint64_t limit) {
        LatticeReductionStats stats;
        if (n_ <= 1) return stats;
        std::size_t k = 1;
        mpz_class lhs, rhs;
        while (k < n_) {
            if (stats.passes == limit) {
                stats.complete = false;
                break;
            }
            ++stats.passes;
            if ((stats.passes & 63) == 0) check_wall_clock_limit();
            for (std::size_t j = k; j-- > 0;) reduce(k, j);
            if (zero_[k - 1]) {
                ++k;
                continue;
            }
            // 10^6 (B_k + mu^2 B_{k-1}) < delta B_{k-1}, times d_{k-1} d_{k-2}.
            const mpz_class& lam = lambda_[k][k - 1];
            lhs = lam * lam;
            if (!zero_[k]) lhs += d_[k + 1] * d_[k - 1];
            lhs *= 1000000;
            rhs = d_[k] * d_[k];
            rhs *= delta;
            if (lhs < rhs) {
                swap_rows(k);
                ++stats.swaps;
                k = k > 1 ? k - 1 : 1;
            } else {
                ++k;
            }
        }
        return stats;
    }

private:
    // lambda_kj for j < k and d_k from inner products: the recurrence
    // u <- (d_i u - lambda_ki lambda_ji) / d_{i-1} over i < j, which also
    // holds across zero Gram-Schmidt vectors (there d_i = d_{i-1}, lambda = 0).
    void gram_schmidt_row(std::size_t k) {
        mpz_class u;
        for (std::size_t j = 0; j <= k; ++j) {
            inner_product(k, j, u);
            for (std::size_t i = 0; i < j; ++i) {
                if (zero_[i]) continue;
                u *= d_[i + 1];
                mpz_submul(u.get_mpz_t(), lambda_[k][i].get_mpz_t(), lambda_[j][i].get_mpz_t());
                mpz_divexact(u.get_mpz_t(), u.get_mpz_t(), d_[i].get_mpz_t());
            }
            if (j < k) {
                // A zero Gram-Schmidt vector is orthogonal to everything; only
                // an indefinite Gram matrix makes it pair with a later row.
                if (zero_[j] && sgn(u) != 0) indefinite_ = true;
                lambda_[k][j] = zero_[j] ? mpz_class(0) : u;
            } else if (sgn(u) <= 0) {
                if (sgn(u) < 0) indefinite_ = true;
                zero_[k] = true;
                d_[k + 1] = d_[k];
            } else {
                zero_[k] = false;
                d_[k + 1] = u;
            }
        }
    }

    void inner_product(std::size_t k, std::size_t j, mpz_class& u) const {
        if (gram_ != nullptr) {
            u = (*gram_)[k][j];
            return;
        }
        const std::vector<IntegerRow>& b = *b_;
        u = 0;
        for (std::size_t c = 0; c < b[k].size(); ++c) mpz_addmul(u.get_mpz_t(), b[k][c].get_mpz_t(), b[j][c].get_mpz_t());
    }

    // Row k minus q times row l, q = lambda_kl / d_l rounded.
    void reduce(std::size_t k, std::size_t l) {
        if (zero_[l]) return;
        const mpz_class& dl = d_[l + 1];
        // |2 lambda| <= d_l: q would be 0 (or +-1 at exactly one half).
        mpz_mul_2exp(q_.get_mpz_t(), lambda_[k][l].get_mpz_t(), 1);
        if (cmpabs(q_, dl) < 0) return;
        round_quotient(q_, lambda_[k][l], dl, scratch_);
        if (sgn(q_) == 0) return;
        if (b_ != nullptr) subtract_multiple((*b_)[k], (*b_)[l], q_);
        if (t_ != nullptr) subtract_multiple((*t_)[k], (*t_)[l], q_);
        mpz_submul(lambda_[k][l].get_mpz_t(), q_.get_mpz_t(), dl.get_mpz_t());
        for (std::size_t i = 0; i < l; ++i) {
            mpz_submul(lambda_[k][i].get_mpz_t(), q_.get_mpz_t(), lambda_[l][i].get_mpz_t());
        }
    }

    static void subtract_multiple(IntegerRow& a, const IntegerRow& b, const mpz_class& q) {
        if (mpz_fits_slong_p(q.get_mpz_t())) {
            const long s = mpz_get_si(q.get_mpz_t());
            for (std::size_t c = 0; c < a.size(); ++c) {
                if (s > 0) {
                    mpz_submul_ui(a[c].get_mpz_t(), b[c].get_mpz_t(), static_cast<unsigned long>(s));
                } else {
                    mpz_addmul_ui(a[c].get_mpz_t(), b[c].get_mpz_t(), static_cast<unsigned long>(-(s + 1)) + 1);
                }
            }
            return;
        }
        for (std::size_t c = 0; c < a.size(); ++c) mpz_submul(a[c].get_mpz_t(), q.get_mpz_t(), b[c].get_mpz_t());
    }

    static int cmpabs(const mpz_class& a, const mpz_class& b) { return mpz_cmpabs(a.get_mpz_t(), b.get_mpz_t()); }

    // Exchange rows k-1 and k (B_{k-1} != 0) and update the data.
    void swap_rows(std::size_t k) {
        if (b_ != nullptr) std::swap((*b_)[k], (*b_)[k - 1]);
        if (t_ != nullptr) std::swap((*t_)[k], (*t_)[k - 1]);
        for (std::size_t j = 0; j + 1 < k; ++j) std::swap(lambda_[k][j], lambda_[k - 1][j]);
        const mpz_class lam = lambda_[k][k - 1];
        mpz_class t, u;
        if (!zero_[k]) {
            // Both Gram-Schmidt vectors nonzero (Cohen's SWAPI).
            mpz_class B = d_[k - 1] * d_[k + 1] + lam * lam;
            mpz_divexact(B.get_mpz_t(), B.get_mpz_t(), d_[k].get_mpz_t());
            for (std::size_t i = k + 1; i < n_; ++i) {
                t = lambda_[i][k];
                u = d_[k + 1] * lambda_[i][k - 1] - lam * t;
                mpz_divexact(lambda_[i][k].get_mpz_t(), u.get_mpz_t(), d_[k].get_mpz_t());
                u = B * t + lam * lambda_[i][k];
                mpz_divexact(lambda_[i][k - 1].get_mpz_t(), u.get_mpz_t(), d_[k + 1].get_mpz_t());
            }
            d_[k] = std::move(B);
            return;
        }
        if (sgn(lam) == 0) {
            // Row k was in the span of the rows before k-1: the zero vector moves up.
            zero_[k - 1] = true;
            zero_[k] = false;
            d_[k + 1] = d_[k];
            d_[k] = d_[k - 1];
            for (std::size_t i = k + 1; i < n_; ++i) {
                lambda_[i][k] = lambda_[i][k - 1];
                lambda_[i][k - 1] = 0;
            }
            return;
        }
        // Row k in the span of the rows up to k-1, with mu_{k,k-1} = lam / d_{k-1} != 0:
        // the new b*_{k-1} is mu b*_{k-1}, the new b*_k is zero, and every later
        // d_j and lambda_ij (j > k) scales by lam^2 / d_{k-1}^2.
        const mpz_class old = d_[k];
        const mpz_class num = lam * lam, den = old * old;
        mpz_divexact(d_[k].get_mpz_t(), num.get_mpz_t(), old.get_mpz_t());
        d_[k + 1] = d_[k];
        zero_[k - 1] = false;
        zero_[k] = true;
        lambda_[k][k - 1] = lam;
        for (std::size_t i = k + 1; i < n_; ++i) {
            u = lam * lambda_[i][k - 1];
            mpz_divexact(lambda_[i][k - 1].get_mpz_t(), u.get_mpz_t(), old.get_mpz_t());
            lambda_[i][k] = 0;
            for (std::size_t j = k + 1; j < i; ++j) {
                u = lambda_[i][j] * num;
                mpz_divexact(lambda_[i][j].get_mpz_t(), u.get_mpz_t(), den.get_mpz_t());
            }
        }
        for (std::size_t j = k + 1; j < n_; ++j) {
            u = d_[j + 1] * num;
            mpz_divexact(d_[j + 1].get_mpz_t(), u.get_mpz_t(), den.get_mpz_t());
        }
    }

    std::vector<IntegerRow>* b_;
    const std::vector<IntegerRow>* gram_;
    std::vector<IntegerRow>* t_;
    std::size_t n_;
    std::vector<mpz_class> d_;
    std::vector<bool> zero_;
    std::vector<std::vector<mpz_class>> lambda_;
    mpz_class q_, scratch_;
    bool indefinite_ = false;
};

long double ratio_to_ld(const mpz_class& num, const mpz_class& den) {
    if (sgn(num) == 0) return 0;
    long en = 0, ed = 0;
    const double mn = mpz_get_d_2exp(&en, num.get_mpz_t());
    const double md = mpz_get_d_2exp(&ed, den.get_mpz_t());
    return std::ldexp(static_cast<long double>(mn) / md, static_cast<int>(en - ed));
}

// Floating-point LLL on exact integer rows (Schnorr and Euchner): row k's
// Gram-Schmidt data are recomputed from its double image whenever it
// changes, so rounding errors do not accumulate over the run. Returns false
// when it stopped early; the rows are then still a basis of the lattice.
class FloatingLLL {
public:
    FloatingLLL(std::vector<IntegerRow>& b, double delta)
        : b_(b), n_(b.size()), m_(b.empty() ? 0 : b[0].size()), delta_(delta) {
        f_.assign(n_, std::vector<double>(m_));
        w_.assign(n_, std::vector<int64_t>(m_));
        word_.assign(n_, 0);
        stale_.assign(n_, 0);
        g_.assign(n_, std::vector<double>(n_, 0));
        known_.assign(n_, std::vector<char>(n_, 0));
        for (std::size_t i = 0; i < n_; ++i) {
            to_words(i);
            refresh(i);
        }
        mu_.assign(n_, std::vector<double>(n_, 0));
        r_.assign(n_, std::vector<double>(n_, 0));
        B_.assign(n_, 0);
    }

    // The reduction; the integer rows are brought up to date however it ends.
    bool run() {
        const bool complete = reduce();
        for (std::size_t i = 0; i < n_; ++i) to_integers(i);
        return complete;
    }

    // The squared Gram-Schmidt lengths of the rows after a complete run.
    const std::vector<double>& squared_lengths() const { return B_; }

private:
    // Entries of a row held in words stay below this in size, so that a
    // product with a small quotient is seen to overflow before it does.
    static constexpr int64_t kWordLimit = int64_t(1) << 62;

    // Row i moves into words when every entry fits.
    void to_words(std::size_t i) {
        for (std::size_t c = 0; c < m_; ++c) {
            const mpz_class& x = b_[i][c];
            if (!mpz_fits_slong_p(x.get_mpz_t())) return;
            const long v = mpz_get_si(x.get_mpz_t());
            if (v >= kWordLimit || v <= -kWordLimit) return;
        }
        for (std::size_t c = 0; c < m_; ++c) w_[i][c] = mpz_get_si(b_[i][c].get_mpz_t());
        word_[i] = 1;
        stale_[i] = 0;
    }

    // The integer row i made current from its words.
    void to_integers(std::size_t i) {
        if (!stale_[i]) return;
        for (std::size_t c = 0; c < m_; ++c) b_[i][c] = static_cast<long>(w_[i][c]);
        stale_[i] = 0;
    }

    void swap_rows(std::size_t k) {
        std::swap(g_[k], g_[k - 1]);
        std::swap(known_[k], known_[k - 1]);
        for (std::size_t i = 0; i < n_; ++i) {
            std::swap(g_[i][k], g_[i][k - 1]);
            std::swap(known_[i][k], known_[i][k - 1]);
        }
        std::swap(b_[k], b_[k - 1]);
        std::swap(f_[k], f_[k - 1]);
        std::swap(w_[k], w_[k - 1]);
        std::swap(word_[k], word_[k - 1]);
        std::swap(stale_[k], stale_[k - 1]);
    }

    // Row k minus q times row j (q integral), in words when both rows are
    // and nothing overflows, otherwise on the integers.
    void subtract_multiple(std::size_t k, std::size_t j, double q) {
        if (word_[k] && word_[j] && std::fabs(q) < 0x1p62) {
            const int64_t s = static_cast<int64_t>(q);
            std::vector<int64_t>& out = scratch_;
            out.resize(m_);
            bool fits = true;
            for (std::size_t c = 0; c < m_ && fits; ++c) {
                int64_t prod = 0, v = 0;
                fits = !__builtin_mul_overflow(s, w_[j][c], &prod) && !__builtin_sub_overflow(w_[k][c], prod, &v) &&
                       v < kWordLimit && v > -kWordLimit;
                out[c] = v;
            }
            if (fits) {
                std::swap(w_[k], out);
                stale_[k] = 1;
                return;
            }
        }
        to_integers(k);
        to_integers(j);
        word_[k] = 0;
        if (std::fabs(q) < 0x1p62) {
            const long s = static_cast<long>(q);
            const unsigned long u = static_cast<unsigned long>(s < 0 ? -s : s);
            for (std::size_t c = 0; c < m_; ++c) {
                if (s > 0) {
                    mpz_submul_ui(b_[k][c].get_mpz_t(), b_[j][c].get_mpz_t(), u);
                } else {
                    mpz_addmul_ui(b_[k][c].get_mpz_t(), b_[j][c].get_mpz_t(), u);
                }
            }
        } else {
            mpz_set_d(q_.get_mpz_t(), q);
            for (std::size_t c = 0; c < m_; ++c) {
                mpz_submul(b_[k][c].get_mpz_t(), q_.get_mpz_t(), b_[j][c].get_mpz_t());
            }
        }
        to_words(k);
    }

    bool reduce() {
        if (n_ == 0) return true;
        if (!gram_schmidt(0)) return false;
        if (n_ == 1) return true;
        std::size_t k = 1;
        // LLL needs O(n^2 log(max norm)) swaps; far beyond that the
        // floating-point data are not to be trusted.
        const uint64_t limit = 200 * static_cast<uint64_t>(n_) * n_ + 100000;
        uint64_t passes = 0;
        while (k < n_) {
            if (++passes > limit) return false;
            if ((passes & 63) == 0) check_wall_clock_limit();
            if (!size_reduce(k)) return false;
            const double mu = mu_[k][k - 1];
            const double Bk = B_[k] > 0 ? B_[k] : 0;
            if (delta_ * B_[k - 1] > Bk + mu * mu * B_[k - 1]) {
                swap_rows(k);
                k = k > 1 ? k - 1 : 1;
                if (k == 1 && !gram_schmidt(0)) return false;
            } else {
                ++k;
            }
        }
        return true;
    }

    // Size reduction aims at |mu| <= 1/2 plus this slack for rounding.
    static constexpr double kEta = 0.51;

    // The double image of row i, after a change: its inner products are
    // forgotten.
    void refresh(std::size_t i) {
        for (std::size_t j = 0; j < n_; ++j) known_[i][j] = known_[j][i] = 0;
        if (word_[i]) {
            for (std::size_t c = 0; c < m_; ++c) f_[i][c] = static_cast<double>(w_[i][c]);
            return;
        }
        for (std::size_t c = 0; c < m_; ++c) {
            long e = 0;
            const double d = mpz_get_d_2exp(&e, b_[i][c].get_mpz_t());
            f_[i][c] = std::ldexp(d, static_cast<int>(e));
        }
    }

    // <b_i, b_j>: in double, or exactly when the floating-point sum
    // cancels so far that its rounding errors could exceed it (Schnorr and
    // Euchner's safeguard). Kept until either row changes: a row that only
    // moved (an exchange) needs none of its products again.
    double dot(std::size_t i, std::size_t j) {
        if (!known_[i][j]) {
            g_[i][j] = g_[j][i] = fresh_dot(i, j);
            known_[i][j] = known_[j][i] = 1;
        }
        return g_[i][j];
    }

    double fresh_dot(std::size_t i, std::size_t j) {
        const double* a = f_[i].data();
        const double* c = f_[j].data();
        // Four partial sums, for the pipelines.
        double s0 = 0, s1 = 0, s2 = 0, s3 = 0, a0 = 0, a1 = 0, a2 = 0, a3 = 0;
        std::size_t t = 0;
        for (; t + 4 <= m_; t += 4) {
            const double p0 = a[t] * c[t], p1 = a[t + 1] * c[t + 1], p2 = a[t + 2] * c[t + 2], p3 = a[t + 3] * c[t + 3];
            s0 += p0;
            s1 += p1;
            s2 += p2;
            s3 += p3;
            a0 += std::fabs(p0);
            a1 += std::fabs(p1);
            a2 += std::fabs(p2);
            a3 += std::fabs(p3);
        }
        for (; t < m_; ++t) {
            const double p0 = a[t] * c[t];
            s0 += p0;
            a0 += std::fabs(p0);
        }
        const double s = (s0 + s1) + (s2 + s3), scale = (a0 + a1) + (a2 + a3);
        if (std::fabs(s) > scale * 0x1p-30) return s;
        to_integers(i);
        to_integers(j);
        exact_ = 0;
        for (std::size_t t = 0; t < m_; ++t) mpz_addmul(exact_.get_mpz_t(), b_[i][t].get_mpz_t(), b_[j][t].get_mpz_t());
        long e = 0;
        const double d = mpz_get_d_2exp(&e, exact_.get_mpz_t());
        return std::ldexp(d, static_cast<int>(e));
    }

    // mu_kj, r_kj and B_k from the current rows 0..k; false when B_k is not
    // a positive finite number.
    bool gram_schmidt(std::size_t k) {
        for (std::size_t j = 0; j <= k; ++j) {
            double r = dot(k, j);
            for (std::size_t i = 0; i < j; ++i) r -= mu_[j][i] * r_[k][i];
            r_[k][j] = r;
            if (j < k) mu_[k][j] = r / B_[j];
        }
        B_[k] = r_[k][k];
        return std::isfinite(B_[k]) && B_[k] > 0;
    }

    // Size-reduces row k against the rows before it. A long row first comes
    // down in several rounds, each exact on the integers and followed by
    // fresh Gram-Schmidt data, since the coefficients of one round are only
    // as good as the precision allows; B_k is read once nothing changes.
    bool size_reduce(std::size_t k) {
        for (int round = 0; round < 256; ++round) {
            const bool positive = gram_schmidt(k);
            bool changed = false;
            for (std::size_t j = k; j-- > 0;) {
                const double mu = mu_[k][j];
                if (!std::isfinite(mu)) return false;
                if (std::fabs(mu) <= kEta) continue;
                const double q = std::nearbyint(mu);
                // A quotient beyond the double's range means the data are lost.
                if (!(std::fabs(q) < 1e300)) return false;
                subtract_multiple(k, j, q);
                for (std::size_t i = 0; i < j; ++i) mu_[k][i] -= q * mu_[j][i];
                mu_[k][j] -= q;
                changed = true;
            }
            // A squared length at or below zero is cancellation in a row
            // that is short against the rows before it: the exchange that
            // follows is right for any B_k below delta B_{k-1}.
            if (!changed) return positive || B_[k] <= 0;
            refresh(k);
        }
        return false;
    }

    std::vector<IntegerRow>& b_;
    std::size_t n_, m_;
    double delta_;
    // Rows whose entries all fit live in words (word_), their integer rows
    // then behind (stale_) until the run ends or an exact step needs them.
    std::vector<std::vector<int64_t>> w_;
    std::vector<char> word_, stale_;
    std::vector<int64_t> scratch_;
    std::vector<std::vector<double>> f_, mu_, r_, g_;
    std::vector<std::vector<char>> known_;
    std::vector<double> B_;
    mpz_class exact_, q_;
};

}  // namespace

LatticeReductionStats lll_reduce_rows(std::vector<IntegerRow>& basis, std::vector<IntegerRow>* transform,
                                      int32_t delta_millionths, uint64_t pass_limit) {
    IntegralLLL lll(&basis, nullptr, transform);
    return lll.run(delta_millionths, pass_limit);
}

LatticeReductionStats lll_reduce_gram(const std::vector<IntegerRow>& gram, std::vector<IntegerRow>& transform,
                                      int32_t delta_millionths, uint64_t pass_limit) {
    const std::size_t n = gram.size();
    for (const IntegerRow& row : gram) {
        if (row.size() != n) throw Error(ErrorCode::kDimensionMismatch, "a Gram matrix must be square");
    }
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (gram[i][j] != gram[j][i]) throw Error(ErrorCode::kInvalidArgument, "a Gram matrix must be symmetric");
        }
    }
    transform.assign(n, IntegerRow(n, 0));
    for (std::size_t i = 0; i < n; ++i) transform[i][i] = 1;
    IntegralLLL lll(nullptr, &gram, &transform);
    // A negative minor d_i, or a zero Gram-Schmidt vector that pairs with a
    // later row, means the form is not positive semidefinite: no lattice.
    if (!lll.positive_semidefinite())
        throw Error(ErrorCode::kInvalidArgument, "the Gram matrix is not positive semidefinite");
    return lll.run(delta_millionths, pass_limit);
}

void lll_reduce(std::vector<IntegerRow>& basis, std::vector<long double>& gs_norms) {
    IntegralLLL lll(&basis, nullptr, nullptr);
    lll.run(990000, std::numeric_limits<uint64_t>::max());
    gs_norms.resize(basis.size());
    mpz_class num, den;
    for (std::size_t i = 0; i < basis.size(); ++i) {
        lll.squared_length(i, num, den);
        gs_norms[i] = ratio_to_ld(num, den);
    }
}

void lll_reduce_floating(std::vector<IntegerRow>& basis, std::vector<long double>& gs_norms) {
    FloatingLLL(basis, 0.99).run();
    lll_reduce(basis, gs_norms);
}

bool lll_reduce_floating_stage(std::vector<IntegerRow>& basis, std::vector<double>& gs_estimates) {
    // The classical constant: a weaker reduction than the exact one's, much
    // cheaper, and all a caller of the estimates needs.
    FloatingLLL lll(basis, 0.75);
    if (!lll.run()) return false;
    gs_estimates = lll.squared_lengths();
    return true;
}

}  // namespace tovalix
