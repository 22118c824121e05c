// The class group and the units of O_K from relations among prime ideals.
#include "numberfield/class_group.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "base/deadline.h"
#include "base/error.h"
#include "base/scratch_mpz.h"
#include "matrix/hermite_form.h"
#include "matrix/integer_pivot_elimination.h"
#include "matrix/integer_smith_form.h"
#include "matrix/lattice_reduction_rational.h"
#include "numberfield/cyclotomic.h"
#include "numberfield/factor_over_number_field.h"
#include "numberfield/maximal_order.h"
#include "numberfield/number_field_element.h"
#include "numberfield/order_ideals.h"
#include "numberfield/prime_decomposition.h"
#include "numberfield/s_unit_saturation.h"
#include "numberfield/split_mod_p.h"
#include "numberfield/zeta_euler_product.h"
#include "numbertheory/arithmetic_functions.h"
#include "numbertheory/lattice_reduction.h"
#include "numbertheory/primality.h"
#include "poly/factor_gfp.h"
#include "poly/gfp_poly.h"
#include "poly/modular_int.h"
#include "poly/polynomial_roots.h"

namespace tovalix {

namespace {

// The Euler product runs to this bound: its error is then a few per cent,
// far inside the factor sqrt 2 that separates h R from 2 h R.
constexpr uint64_t kClassGroupEulerBound = uint64_t(1) << 16;
// Below this norm every prime ideal joins the factor base even when the
// proved bound is smaller: small fields then find smooth elements at once.
constexpr uint64_t kMinFactorBaseNorm = 30;
// Where the bound that makes the prime ideals generate Cl(K) passes this
// norm, the factor base stops near it (or at 0.3 log^2 |d_K| where that is
// larger) and every prime ideal between is shown to lie in the group that the
// factor base generates, by one element of it whose other prime factors lie
// in the factor base: far fewer columns for the same proof.
constexpr uint64_t kCoveredBaseNorm = 500;
// Candidates tried in one prime ideal above the factor base before giving
// up: in a field with a root near 0 and the others far out, some primes
// near the generation bound need several tens of thousands.
constexpr uint64_t kCoverTries = 100000;
// The largest generation bound served: beyond it the prime ideals to cover
// run into many thousands and take longer than a user waits.
constexpr uint64_t kMaxCoveredNorm = 32000;
// The enumeration of small elements gives up past this many candidates.
constexpr uint64_t kMaxRelationCandidates = 4000000;

// The complex embeddings of K: the powers theta^i of each real root and of
// one root of each complex pair, in MPFR.
struct FieldEmbeddings {
    uint32_t r1 = 0;
    uint32_t r2 = 0;
    std::size_t precision = 0;
    std::vector<std::vector<BigFloat>> re;  // re[j][i] = Re theta_j^i
    std::vector<std::vector<BigFloat>> im;
};

FieldEmbeddings field_embeddings(const Poly<Rational>& f, std::size_t n, std::size_t precision) {
    FieldEmbeddings E;
    E.precision = precision;
    for (const auto& root : certified_polynomial_roots(f, precision * 3 / 10 + 10)) {
        if (!root.real && root.im.sign() < 0) continue;
        std::vector<BigFloat> re(n, BigFloat(0L, precision)), im(n, BigFloat(0L, precision));
        re[0] = BigFloat(1L, precision);
        BigFloat a = root.re, b = root.real ? BigFloat(0L, precision) : root.im;
        a.set_precision(precision);
        b.set_precision(precision);
        for (std::size_t i = 1; i < n; ++i) {
            re[i] = re[i - 1] * a - im[i - 1] * b;
            im[i] = re[i - 1] * b + im[i - 1] * a;
        }
        if (root.real) {
            ++E.r1;
            E.re.insert(E.re.begin() + E.r1 - 1, std::move(re));
            E.im.insert(E.im.begin() + E.r1 - 1, std::move(im));
        } else {
            ++E.r2;
            E.re.push_back(std::move(re));
            E.im.push_back(std::move(im));
        }
    }
    if (2 * E.r2 + E.r1 != n) throw Error(ErrorCode::kInternalError, "number_field_class_group: roots of f lost");
    return E;
}

// (Re, Im) of sigma_j(x).
std::pair<BigFloat, BigFloat> embed_element(const FieldEmbeddings& E, std::size_t j, const FieldCoordinates& x) {
    BigFloat re(0L, E.precision), im(0L, E.precision);
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i].is_zero()) continue;
        const BigFloat c(x[i], E.precision);
        re += c * E.re[j][i];
        im += c * E.im[j][i];
    }
    return {re, im};
}

// log|sigma_j(x)| at the real places, 2 log|sigma_j(x)| at the complex ones:
// the entries of a unit's vector then add up to log|N(u)| = 0.
std::vector<BigFloat> log_embedding(const FieldEmbeddings& E, const FieldCoordinates& x) {
    std::vector<BigFloat> v;
    for (std::size_t j = 0; j < E.r1 + E.r2; ++j) {
        auto [re, im] = embed_element(E, j, x);
        v.push_back(log(re * re + im * im));
        if (j < E.r1) v.back() /= BigFloat(2L, E.precision);
    }
    return v;
}

// The roots of unity of K: their number w, the largest even k with a
// primitive k-th root of unity in K, and one primitive w-th root. phi(k)
// divides n, so k <= 2 n^2, and zeta_k lies in K exactly when Phi_k has a
// linear factor over K. A real place allows only +-1.
struct RootsOfUnity {
    uint64_t w = 2;
    FieldCoordinates generator;  // a primitive w-th root of unity
};

RootsOfUnity roots_of_unity(const Poly<Rational>& f, uint32_t r1) {
    const NumberFieldPtr K = make_number_field(f);
    RootsOfUnity out;
    out.generator = K->scale(K->one(), Rational(-1));
    if (r1 > 0) return out;
    const uint64_t n = K->degree();
    for (uint64_t k = 2 * n * n; k > 2; k -= 2) {
        if (n % euler_phi(k) != 0) continue;
        Poly<NumberFieldElement> phi;
        phi.variables = {"x"};
        phi.ring = K;
        const std::vector<mpz_class> c = cyclotomic_polynomial(k);
        for (std::size_t i = 0; i < c.size(); ++i) {
            if (c[i] == 0) continue;
            Monomial m = Monomial::zeros(1);
            m.set_exponent(0, static_cast<uint32_t>(i));
            phi.terms.push_back(PolyTerm<NumberFieldElement>{std::move(m), NumberFieldElement(Rational(c[i]), K)});
        }
        std::reverse(phi.terms.begin(), phi.terms.end());
        for (const auto& g : factor_over_number_field(phi)) {
            if (total_degree(g) != 1) continue;
            // g = lead x + c0 with root -c0 / lead.
            FieldCoordinates lead = K->zero(), c0 = K->zero();
            for (const auto& t : g.terms) {
                if (t.coefficient.coefficients().empty()) continue;
                (t.monomial.total_degree() == 1 ? lead : c0) = t.coefficient.coefficients();
            }
            out.w = k;
            out.generator = K->scale(K->mul(c0, K->inv(lead)), Rational(-1));
            return out;
        }
    }
    return out;
}

// A prime ideal of the factor base with its powers, built as valuations need them.
struct BaseIdeal {
    mpz_class p;
    uint32_t e = 0;
    uint32_t f = 0;
    std::vector<BasisList> power_lists;
    std::vector<OrderBasis> powers;
};

bool in_ideal_power(const NumberField& K, BaseIdeal& P, std::size_t k, const FieldCoordinates& x,
                    const BasisList& order) {
    while (P.powers.size() < k) {
        P.power_lists.push_back(ideal_product(K, P.power_lists.back(), P.power_lists.front(), order));
        P.powers.emplace_back(P.power_lists.back());
    }
    for (const auto& c : P.powers[k - 1].coordinates(x)) {
        if (!c.is_integer()) return false;
    }
    return true;
}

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

// An LLL-reduced basis of O_K for the quadratic form sum |sigma_j(x)|^2,
// so that small coefficient vectors give elements of small norm.
BasisList reduced_integral_basis(const FieldEmbeddings& E, const BasisList& basis) {
    const std::size_t n = basis.size();
    std::vector<IntegerRow> rows(n), transform(n, IntegerRow(n, 0));
    const BigFloat scale(static_cast<long>(1) << 40, E.precision);
    for (std::size_t i = 0; i < n; ++i) {
        transform[i][i] = 1;
        for (std::size_t j = 0; j < E.r1 + E.r2; ++j) {
            auto [re, im] = embed_element(E, j, basis[i]);
            const auto to_int = [&](const BigFloat& v) {
                mpz_class z;
                mpfr_get_z(z.get_mpz_t(), (v * scale).get(), MPFR_RNDN);
                return z;
            };
            rows[i].push_back(to_int(re));
            if (j >= E.r1) rows[i].push_back(to_int(im));
        }
    }
    lll_reduce_rows(rows, &transform, 990000, lll_pass_limit());
    BasisList out;
    for (std::size_t i = 0; i < n; ++i) {
        FieldCoordinates v(n);
        for (std::size_t j = 0; j < n; ++j) {
            for (std::size_t t = 0; t < n; ++t) v[t] += Rational(transform[i][j]) * basis[j][t];
        }
        out.push_back(std::move(v));
    }
    return out;
}

// sqrt(sum_j |sigma_j(b_i)|^2) for each basis element b_i: the sizes that
// order the small-vector walk over it.
std::vector<double> embedding_sizes(const FieldEmbeddings& E, const BasisList& basis) {
    std::vector<double> out;
    for (const auto& b : basis) {
        double t = 0;
        for (std::size_t j = 0; j < E.r1 + E.r2; ++j) {
            auto [re, im] = embed_element(E, j, b);
            t += (j < E.r1 ? 1 : 2) * (re * re + im * im).to_double();
        }
        out.push_back(std::max(std::sqrt(t), 1e-300));
    }
    return out;
}

// The largest prime below 2^62, for norms and ranks modulo a word prime.
ModularRing class_group_word_prime() {
    static const uint64_t prime = [] {
        uint64_t q = (uint64_t(1) << 62) - 1;
        while (!is_probable_prime(mpz_class(static_cast<unsigned long>(q)))) q -= 2;
        return q;
    }();
    return ModularRing::of_known_prime(prime);
}

// The next prime below it, for norms up to 2^121 by two residues.
ModularRing class_group_second_word_prime() {
    static const uint64_t prime = [] {
        uint64_t q = class_group_word_prime().modulus() - 2;
        while (!is_probable_prime(mpz_class(static_cast<unsigned long>(q)))) q -= 2;
        return q;
    }();
    return ModularRing::of_known_prime(prime);
}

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

// |det| of a square matrix of BigFloats by elimination with partial pivoting.
BigFloat absolute_determinant(std::vector<std::vector<BigFloat>> a, std::size_t precision) {
    const std::size_t r = a.size();
    BigFloat det(1L, precision);
    for (std::size_t c = 0; c < r; ++c) {
        std::size_t best = c;
        for (std::size_t i = c + 1; i < r; ++i) {
            if (abs(a[i][c]) > abs(a[best][c])) best = i;
        }
        if (a[best][c].is_zero()) return BigFloat(0L, precision);
        std::swap(a[best], a[c]);
        for (std::size_t i = c + 1; i < r; ++i) {
            const BigFloat q = a[i][c] / a[c][c];
            for (std::size_t j = c; j < r; ++j) a[i][j] -= q * a[c][j];
        }
        det *= a[c][c];
    }
    return abs(det);
}

mpz_class rational_to_integer(const Rational& q) {
    if (!q.is_integer()) throw Error(ErrorCode::kInternalError, "number_field_class_group: fractional transform");
    return q.numerator();
}

// What one look at the relations gives: h', the group, and a basis of the
// units they reach (exponent vectors over the relations) with its regulator.
struct RelationLattice {
    bool full_rank = false;
    mpz_class h;
    std::vector<mpz_class> invariants;
    std::vector<std::vector<mpz_class>> unit_exponents;
    std::vector<std::vector<BigFloat>> unit_logs;
    BigFloat regulator;
    // The pivot rows of the elimination and the Hermite rows of its
    // remainder as products of the relations (exponents over them): with the
    // units, a basis of the S-units that the relations reach.
    std::vector<std::vector<mpz_class>> hnf_rows;
    // For each of those rows a column where it has a non-zero entry and
    // every later row has 0: its +-1 pivot, or its diagonal entry in the
    // Hermite form. Reducing a vector of valuations row by row there gives
    // the representative with entries in [0, |entry|) modulo the relations.
    std::vector<std::size_t> hnf_columns;
};

// Kernel entries below this many bits leave the logarithms of the units
// exact to far more digits than the regulator needs; longer ones are
// reduced first.
constexpr std::size_t kShortKernelBits = 32;

RelationLattice solve_relations(const std::vector<Relation>& rels, std::size_t k, const FieldEmbeddings& E) {
    RelationLattice out;
    const std::size_t m = rels.size();
    const std::size_t rank = E.r1 + E.r2 - 1;
    std::vector<std::vector<mpz_class>> kernel;
    // Most columns go by pivots +-1 at little cost; the Hermite form (whose
    // transform grows fast with the size of the matrix) sees the rest.
    std::vector<std::vector<mpz_class>> exponents;
    exponents.reserve(m);
    for (const auto& r : rels) exponents.push_back(r.exponents);
    UnitPivotElimination S = eliminate_unit_pivots(exponents, k);
    const std::size_t m2 = S.remainder.size(), k2 = S.remaining_columns.size();
    out.hnf_rows = std::move(S.pivot_combinations);
    out.hnf_columns = S.pivot_columns;
    // Rows that the elimination cleared are units at once, with short
    // exponents; only the others go to the Hermite form, whose transform
    // grows fast with its size.
    std::vector<std::size_t> live;
    for (std::size_t i = 0; i < m2; ++i) {
        bool zero = true;
        for (const auto& x : S.remainder[i]) zero = zero && x == 0;
        if (zero) {
            kernel.push_back(std::move(S.remainder_combinations[i]));
        } else {
            live.push_back(i);
        }
    }
    const std::size_t m3 = live.size();
    // sum_t c_t (combination of live row t): a product of the relations
    const auto compose = [&](const std::vector<mpz_class>& c) {
        std::vector<mpz_class> row(m);
        for (std::size_t t = 0; t < m3; ++t) {
            if (c[t] == 0) continue;
            const std::vector<mpz_class>& comb = S.remainder_combinations[live[t]];
            for (std::size_t j = 0; j < m; ++j) {
                if (comb[j] != 0) row[j] += c[t] * comb[j];
            }
        }
        return row;
    };
    if (k2 == 0) {
        out.full_rank = true;
        out.h = 1;
    } else {
        if (m3 < k2) return out;
        RationalMatrix A(m3, k2);
        for (std::size_t i = 0; i < m3; ++i) {
            for (std::size_t j = 0; j < k2; ++j) A.at(i, j) = Rational(S.remainder[live[i]][j]);
        }
        const IntegerEchelonResult hnf = integer_echelon_with_transform(A);
        std::size_t nonzero = 0;
        while (nonzero < m3) {
            bool any = false;
            for (std::size_t j = 0; j < k2 && !any; ++j) any = !hnf.H.at(nonzero, j).is_zero();
            if (!any) break;
            ++nonzero;
        }
        if (nonzero < k2) {
            out.hnf_rows.clear();
            out.hnf_columns.clear();
            return out;
        }
        out.full_rank = true;
        std::vector<std::vector<mpz_class>> square(k2, std::vector<mpz_class>(k2));
        for (std::size_t i = 0; i < k2; ++i) {
            for (std::size_t j = 0; j < k2; ++j) square[i][j] = rational_to_integer(hnf.H.at(i, j));
        }
        out.h = 1;
        for (std::size_t i = 0; i < k2; ++i) out.h *= square[i][i];
        out.invariants = smith_normal_form(square);
        std::vector<std::vector<mpz_class>> dense_kernel;
        for (std::size_t i = 0; i < m3; ++i) {
            std::vector<mpz_class> c(m3);
            for (std::size_t t = 0; t < m3; ++t) c[t] = rational_to_integer(hnf.U.at(i, t));
            if (i < k2) {
                out.hnf_rows.push_back(compose(c));
                out.hnf_columns.push_back(S.remaining_columns[i]);
            } else {
                dense_kernel.push_back(std::move(c));
            }
        }
        // The Hermite transform's kernel rows are long: reduced where they
        // are short vectors of m3 entries, before they become products of
        // all the relations.
        std::size_t kernel_bits = 0;
        for (const auto& row : dense_kernel) {
            for (const auto& x : row) kernel_bits = std::max<std::size_t>(kernel_bits, mpz_sizeinbase(x.get_mpz_t(), 2));
        }
        if (kernel_bits > kShortKernelBits) lll_reduce_rows(dense_kernel, nullptr, 990000, lll_pass_limit());
        for (const auto& c : dense_kernel) kernel.push_back(compose(c));
    }
    const std::size_t P = E.precision;
    out.regulator = BigFloat(1L, P);
    if (rank == 0) return out;
    if (kernel.size() < rank) {
        out.full_rank = false;
        return out;
    }
    // Each kernel vector is a unit; they are added one at a time to a basis
    // of the lattice of their logarithms. With t vectors in hand, the rows
    // (2^(P/2) log u_i | W e_i) under LLL put the torsion combinations
    // (logarithm 0, so a real part of rounding size) first and leave a basis
    // of the lattice they span in the other rows. The weight W = 2^(P/3)
    // makes W^2 far exceed the scaled logarithms: the rounding errors in the
    // torsion rows' real parts then cannot drive size reduction to huge
    // combinations, and those rows, of length about W, stay far shorter than
    // the units. Small LLLs of at most rank + 1 rows, one per kernel vector,
    // cost far less than one over the whole kernel.
    BigFloat scale(1L, P);
    mpfr_mul_2ui(scale.get(), scale.get(), P / 2, MPFR_RNDN);
    mpz_class weight = 1;
    weight <<= static_cast<mp_bitcnt_t>(P / 3);
    mpz_class small = 1;
    small <<= static_cast<mp_bitcnt_t>(P / 4);
    for (const auto& kernel_row : kernel) {
        std::vector<BigFloat> logs(rank, BigFloat(0L, P));
        for (std::size_t j = 0; j < m; ++j) {
            if (kernel_row[j] == 0) continue;
            const BigFloat c(Rational(kernel_row[j]), P);
            for (std::size_t t = 0; t < rank; ++t) logs[t] += c * rels[j].logs[t];
        }
        std::vector<std::vector<mpz_class>> exps = out.unit_exponents;
        std::vector<std::vector<BigFloat>> vals = out.unit_logs;
        exps.push_back(kernel_row);
        vals.push_back(std::move(logs));
        const std::size_t t_count = exps.size();
        std::vector<IntegerRow> rows(t_count);
        for (std::size_t i = 0; i < t_count; ++i) {
            for (std::size_t t = 0; t < rank; ++t) {
                mpz_class z;
                mpfr_get_z(z.get_mpz_t(), (vals[i][t] * scale).get(), MPFR_RNDN);
                rows[i].push_back(z);
            }
            for (std::size_t j = 0; j < t_count; ++j) rows[i].push_back(i == j ? weight : mpz_class(0));
        }
        lll_reduce_rows(rows, nullptr, 990000, lll_pass_limit());
        out.unit_exponents.clear();
        out.unit_logs.clear();
        for (const auto& row : rows) {
            bool torsion = true;
            for (std::size_t t = 0; t < rank && torsion; ++t) {
                torsion = mpz_cmpabs(row[t].get_mpz_t(), small.get_mpz_t()) < 0;
            }
            if (torsion) continue;
            std::vector<mpz_class> e(m, 0);
            std::vector<BigFloat> v(rank, BigFloat(0L, P));
            for (std::size_t i = 0; i < t_count; ++i) {
                const mpz_class c = row[rank + i] / weight;
                if (c == 0) continue;
                for (std::size_t j = 0; j < m; ++j) e[j] += c * exps[i][j];
                const BigFloat cf(Rational(c), P);
                for (std::size_t t = 0; t < rank; ++t) v[t] += cf * vals[i][t];
            }
            out.unit_exponents.push_back(std::move(e));
            out.unit_logs.push_back(std::move(v));
        }
        if (out.unit_logs.size() > rank) {
            throw Error(ErrorCode::kInternalError,
                        "number_field_class_group: more independent units than the unit rank (precision lost)");
        }
    }
    if (out.unit_logs.size() != rank) {
        out.full_rank = false;
        out.unit_exponents.clear();
        out.unit_logs.clear();
        return out;
    }
    out.regulator = absolute_determinant(out.unit_logs, P);
    return out;
}

// What a look at G's saturation gives.
struct SaturationCheck {
    enum Outcome { kSaturated, kNotSaturated, kTooLarge };
    Outcome outcome = kTooLarge;
    uint64_t index_bound = 0;
    uint64_t failed_prime = 0;
    // Where not saturated: G's generators as exponents over the relations'
    // elements and the root of unity (last), and the combinations of them
    // (coefficients mod failed_prime) that no character tells from l-th powers.
    std::vector<std::vector<mpz_class>> generators;
    std::vector<std::vector<uint64_t>> candidates;
};

// Beyond this bound on the index the checks of every prime below it cost
// more than the relations themselves: each prime takes some tens of
// milliseconds in a cubic field of discriminant 10^13.
constexpr uint64_t kMaxSaturationBound = 1000;

// G is l-saturated at each of the primes, or the first where it is not,
// with the candidates for l-th powers there.
SaturationCheck check_saturation_at_primes(const NumberField& K, const std::vector<Relation>& rels,
                                           const RelationLattice& L, const RootsOfUnity& roots,
                                           const std::vector<uint64_t>& primes, uint64_t avoid_below) {
    SaturationCheck out;
    std::vector<FieldCoordinates> elements;
    for (const auto& r : rels) elements.push_back(r.element);
    elements.push_back(roots.generator);
    const std::size_t m = elements.size();
    std::vector<std::vector<mpz_class>> generators;
    for (const auto* list : {&L.hnf_rows, &L.unit_exponents}) {
        for (const auto& e : *list) {
            generators.push_back(e);
            generators.back().resize(m, 0);
        }
    }
    for (const uint64_t l : primes) {
        std::vector<std::vector<mpz_class>> with_torsion = generators;
        if (roots.w % l == 0) {
            with_torsion.emplace_back(m, 0);
            with_torsion.back()[m - 1] = 1;
        }
        std::vector<std::vector<uint64_t>> candidates =
            s_unit_power_candidates(K, elements, with_torsion, l, avoid_below);
        if (!candidates.empty()) {
            out.outcome = SaturationCheck::kNotSaturated;
            out.failed_prime = l;
            out.generators = std::move(with_torsion);
            out.candidates = std::move(candidates);
            return out;
        }
    }
    out.outcome = SaturationCheck::kSaturated;
    return out;
}

// Whether the S-units that the relations reach are all of them, by
// saturation. With S the factor base, h' = det of the Hermite form and R' the
// regulator of the units found, [O_S^* : G] = (h'/h)(R'/R) for the group G
// generated by the relations and the roots of unity. A prime l dividing that
// index divides h' (the class part) or is at most R'/R <= R'/regulator_lower_bound
// (the unit part); G being l-saturated for every such l makes the index 1.
SaturationCheck check_relation_saturation(const NumberField& K, const std::vector<Relation>& rels,
                                          const RelationLattice& L, const RootsOfUnity& roots, std::size_t rank,
                                          uint64_t avoid_below, double regulator_bound) {
    SaturationCheck out;
    std::vector<uint64_t> primes;
    mpz_class h = L.h;
    for (unsigned long l = 2; h > 1; ++l) {
        if (mpz_class(l) * l > h) {
            if (!h.fits_ulong_p() || h.get_ui() >= (1UL << 20)) return out;
            primes.push_back(h.get_ui());
            break;
        }
        if (l >= (1UL << 20)) return out;
        if (mpz_divisible_ui_p(h.get_mpz_t(), l)) {
            primes.push_back(l);
            while (mpz_divisible_ui_p(h.get_mpz_t(), l)) h /= l;
        }
    }
    if (rank > 0) {
        const double bound = L.regulator.to_double() / regulator_bound;
        if (!(bound <= static_cast<double>(kMaxSaturationBound))) return out;
        out.index_bound = static_cast<uint64_t>(bound);
        for (uint64_t l = 2; l <= out.index_bound; ++l) {
            if (is_probable_prime(mpz_class(static_cast<unsigned long>(l)))) primes.push_back(l);
        }
    }
    std::sort(primes.begin(), primes.end());
    primes.erase(std::unique(primes.begin(), primes.end()), primes.end());
    const uint64_t index_bound = out.index_bound;
    out = check_saturation_at_primes(K, rels, L, roots, primes, avoid_below);
    out.index_bound = index_bound;
    return out;
}

struct ComplexValue {
    BigFloat re;
    BigFloat im;
};

ComplexValue complex_multiply(const ComplexValue& a, const ComplexValue& b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// z^e for an integer e of any sign, by squaring.
ComplexValue complex_power(ComplexValue z, mpz_class e, std::size_t P) {
    if (e < 0) {
        const BigFloat m = z.re * z.re + z.im * z.im;
        z = {z.re / m, -z.im / m};
        e = -e;
    }
    ComplexValue r{BigFloat(1L, P), BigFloat(0L, P)};
    while (e > 0) {
        if (mpz_odd_p(e.get_mpz_t())) r = complex_multiply(r, z);
        e >>= 1;
        if (e > 0) z = complex_multiply(z, z);
    }
    return r;
}

// x with A x = b, A square and invertible, by elimination with partial pivoting.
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

// Whether a unit with these logarithms has coordinates that P bits fix:
// those are about as large as its largest conjugate. A unit beyond that
// (thousands of digits where the regulator is huge) stays in the compact
// form of its exponents over the relations, which is all R needs.
bool unit_fits_precision(const std::vector<BigFloat>& logs, std::size_t P) {
    // the place left out of the vector carries minus the sum of the others
    double largest = 0, sum = 0;
    for (const auto& v : logs) {
        largest = std::max(largest, std::fabs(v.to_double()));
        sum += v.to_double();
    }
    largest = std::max(largest, std::fabs(sum));
    return largest / std::log(2.0) + 40 < static_cast<double>(P);
}

// The unit prod x_j^(e_j) written out exactly: its embeddings in MPFR give
// its coordinates on the integral basis, which are integers; rounded, the
// element is checked to have norm +-1 exactly. False when the precision does
// not pin the coordinates down (a unit too large to write out here).
bool write_out_unit(const NumberField& K, const FieldEmbeddings& E, const BasisList& basis,
                    const std::vector<Relation>& rels, const std::vector<mpz_class>& e, FieldCoordinates& out) {
    const std::size_t n = basis.size(), P = E.precision;
    std::vector<std::vector<BigFloat>> a;
    std::vector<BigFloat> b;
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

// Relations taken from the small elements of one principal ideal that the
// relations place outside their lattice: each leaves it with likelihood
// 1 - 1/l, so a few make a miss unlikely.
constexpr std::size_t kRelationsPerIdeal = 4;
// Roots taken for one field: each lowers the index by a prime, so a few
// dozen reach any index the relations leave.
constexpr std::size_t kMaxRootsTaken = 64;
// The choices of roots tried for one l-th power: a sign at each real place
// but the first, an l-th root of unity at each complex place.
constexpr uint64_t kMaxRootChoices = 200000;
// The largest precision, in bits, at which a root is written out: its
// smallest conjugates need about n times the bits of its largest one, and
// the roots of f are certified up to about 10^5 bits. A root of a unit of a
// cubic field of regulator 10^8 already has conjugates of 10^4 bits.
constexpr std::size_t kMaxRootPrecision = 65536;
// The largest valuation of a root at one prime ideal whose ideal power is
// built to check it.
constexpr uint64_t kMaxRootValuation = 64;

// An l-th power found by the characters, made ready for its root: beta =
// prod_i generator_i^(v_i) is a product of the relations' elements and the
// root of unity with integer exponents. Its valuations are l w, those of
// gamma = beta^(1/l). gamma times an element of G has valuations w reduced
// along L's echelon rows to [0, entry): N holds l times the exponents of that
// element over the relations' elements and the root of unity. False when the
// valuations are not all divisible by l (beta is no l-th power after all).
struct LthPowerCandidate {
    std::vector<mpz_class> N;
    std::vector<mpz_class> w;
};

bool reduce_lth_power_candidate(const std::vector<Relation>& rels, const RelationLattice& L, std::size_t k,
                                const std::vector<std::vector<mpz_class>>& generators, const std::vector<uint64_t>& v,
                                uint64_t l, LthPowerCandidate& out) {
    const std::size_t m = rels.size() + 1;
    const mpz_class ell(static_cast<unsigned long>(l));
    std::vector<mpz_class>& N = out.N;
    N.assign(m, 0);
    for (std::size_t i = 0; i < generators.size(); ++i) {
        if (v[i] == 0) continue;
        const mpz_class c(static_cast<unsigned long>(v[i]));
        for (std::size_t j = 0; j < m; ++j) {
            if (generators[i][j] != 0) N[j] += c * generators[i][j];
        }
    }
    const auto valuation_of = [&](const std::vector<mpz_class>& e) {
        std::vector<mpz_class> val(k, 0);
        for (std::size_t j = 0; j + 1 < m && j < e.size(); ++j) {
            if (e[j] == 0) continue;
            for (std::size_t t = 0; t < k; ++t) {
                if (rels[j].exponents[t] != 0) val[t] += e[j] * rels[j].exponents[t];
            }
        }
        return val;
    };
    std::vector<mpz_class>& w = out.w;
    w = valuation_of(N);
    for (auto& x : w) {
        if (!mpz_divisible_p(x.get_mpz_t(), ell.get_mpz_t())) return false;
        x /= ell;
    }
    for (std::size_t i = 0; i < L.hnf_rows.size(); ++i) {
        const std::size_t c = L.hnf_columns[i];
        if (w[c] == 0) continue;
        const std::vector<mpz_class> row = valuation_of(L.hnf_rows[i]);
        const mpz_class d = row[c];
        if (d == 0) throw Error(ErrorCode::kInternalError, "number_field_class_group: zero echelon entry");
        mpz_class q;
        const mpz_class size = abs(d);
        mpz_fdiv_q(q.get_mpz_t(), w[c].get_mpz_t(), size.get_mpz_t());
        if (d < 0) q = -q;
        if (q == 0) continue;
        for (std::size_t t = 0; t < k; ++t) w[t] -= q * row[t];
        for (std::size_t j = 0; j < L.hnf_rows[i].size(); ++j) N[j] -= ell * q * L.hnf_rows[i][j];
    }
    for (const auto& x : w) {
        if (x < 0) throw Error(ErrorCode::kInternalError, "number_field_class_group: negative reduced valuation");
    }
    return true;
}

// gamma of a candidate as a new relation. The logarithms of gamma are
// reduced by the units found towards those of an element of norm N(I),
// I = prod P^w, with equal sizes at all places; its conjugates come from
// N / l in MPFR, up to a sign at each real place and an l-th root of unity
// at each complex one; each choice is rounded on the integral basis and
// kept when it lies in every P^w_P with |N| = N(I), which makes its
// principal ideal exactly I: the relation stands on this check alone,
// whatever the characters said. False when no choice checks or the root is
// too large to write out (a unit of a field of huge regulator).
// Cohen, Advanced Topics in Computational Number Theory, 5.7.
bool relation_from_lth_power(const Poly<Rational>& f, const NumberField& K, const FieldEmbeddings& E,
                             const BasisList& order_basis, std::vector<BaseIdeal>& base,
                             const std::vector<Relation>& rels, const RelationLattice& L, const RootsOfUnity& roots,
                             LthPowerCandidate candidate, uint64_t l, Relation& out) {
    const std::size_t n = order_basis.size(), k = base.size(), m = rels.size() + 1;
    const std::size_t places = E.r1 + E.r2, rank = places - 1;
    const mpz_class ell(static_cast<unsigned long>(l));
    std::vector<mpz_class>& N = candidate.N;
    const std::vector<mpz_class>& w = candidate.w;
    mpz_class ideal_norm = 1;
    for (std::size_t t = 0; t < k; ++t) {
        if (w[t] > kMaxRootValuation) return false;
        mpz_class pf;
        mpz_pow_ui(pf.get_mpz_t(), base[t].p.get_mpz_t(), base[t].f);
        for (unsigned long u = 0; u < w[t].get_ui(); ++u) ideal_norm *= pf;
    }

    // Logarithms and arguments of the elements at a precision that carries
    // the exponents' length, taken again when the unit reduction lengthens them.
    const auto working_precision = [&](std::size_t root_bits) {
        std::size_t bits = 0;
        for (const auto& x : N) bits = std::max<std::size_t>(bits, mpz_sizeinbase(x.get_mpz_t(), 2));
        return E.precision + bits + root_bits + 64 + static_cast<std::size_t>(std::log2(double(m)) + 1);
    };
    std::size_t P2 = 0;
    std::unique_ptr<FieldEmbeddings> E2;
    std::vector<std::vector<BigFloat>> logs(m), args(m);
    const auto take_tables = [&](std::size_t root_bits) {
        P2 = working_precision(root_bits);
        E2 = std::make_unique<FieldEmbeddings>(field_embeddings(f, n, P2));
        for (std::size_t j = 0; j < m; ++j) {
            const FieldCoordinates& x = j + 1 < m ? rels[j].element : roots.generator;
            logs[j].clear();
            args[j].clear();
            for (std::size_t p = 0; p < places; ++p) {
                auto [re, im] = embed_element(*E2, p, x);
                logs[j].push_back(log(re * re + im * im) / BigFloat(2L, P2));
                BigFloat a(0L, P2);
                mpfr_atan2(a.get(), im.get(), re.get(), MPFR_RNDN);
                args[j].push_back(std::move(a));
            }
        }
    };
    take_tables(0);
    const auto sum_over = [&](const std::vector<std::vector<BigFloat>>& table, std::size_t p) {
        BigFloat t(0L, P2);
        for (std::size_t j = 0; j < m; ++j) {
            if (N[j] != 0) t += BigFloat(Rational(N[j]), P2) * table[j][p];
        }
        return t / BigFloat(Rational(ell), P2);
    };
    // The units found bring the sizes towards log N(I) / n at every place.
    if (rank > 0 && L.unit_logs.size() == rank) {
        const BigFloat mean = log(BigFloat(Rational(ideal_norm), P2)) / BigFloat(static_cast<long>(n), P2);
        std::vector<std::vector<BigFloat>> a(rank, std::vector<BigFloat>(rank, BigFloat(0L, P2)));
        std::vector<BigFloat> b;
        for (std::size_t p = 0; p < rank; ++p) {
            for (std::size_t u = 0; u < rank; ++u) {
                a[p][u] = L.unit_logs[u][p];
                a[p][u].set_precision(P2);
            }
            // unit_logs carry 2 log|.| at the complex places
            BigFloat target = sum_over(logs, p) - mean;
            if (p >= E.r1) target *= BigFloat(2L, P2);
            b.push_back(std::move(target));
        }
        const std::vector<BigFloat> y = solve_real_system(std::move(a), std::move(b));
        bool moved = false;
        for (std::size_t u = 0; u < rank; ++u) {
            if (!y[u].is_finite()) return false;
            mpz_class z;
            mpfr_get_z(z.get_mpz_t(), y[u].get(), MPFR_RNDN);
            if (z == 0) continue;
            moved = true;
            for (std::size_t j = 0; j < L.unit_exponents[u].size(); ++j) N[j] -= ell * z * L.unit_exponents[u][j];
        }
        if (moved && working_precision(0) > P2) take_tables(0);
    }
    std::vector<BigFloat> size(places, BigFloat(0L, P2)), angle(places, BigFloat(0L, P2));
    double largest = 0;
    for (std::size_t p = 0; p < places; ++p) {
        size[p] = sum_over(logs, p);
        angle[p] = sum_over(args, p);
        largest = std::max(largest, size[p].to_double() / std::log(2.0));
    }
    if (!(largest < static_cast<double>(kMaxRootPrecision / n)) ||
        E.precision + n * (static_cast<std::size_t>(std::max(largest, 0.0)) + 64) > kMaxRootPrecision) {
        return false;
    }
    if (largest > 0) {
        // coordinates as long as the largest conjugate need that many more bits
        take_tables(static_cast<std::size_t>(largest) + 1);
        for (std::size_t p = 0; p < places; ++p) {
            size[p] = sum_over(logs, p);
            angle[p] = sum_over(args, p);
        }
    }
    for (auto& x : size) x = exp(x);

    uint64_t choices = 1;
    for (std::size_t p = 1; p < E.r1; ++p) choices *= 2;
    for (std::size_t p = E.r1; p < places; ++p) {
        if (choices > kMaxRootChoices / l) return false;
        choices *= l;
    }
    std::vector<std::vector<BigFloat>> basis_rows;
    for (std::size_t p = 0; p < places; ++p) {
        std::vector<BigFloat> row_re, row_im;
        for (std::size_t i = 0; i < n; ++i) {
            auto [re, im] = embed_element(*E2, p, order_basis[i]);
            row_re.push_back(re);
            row_im.push_back(im);
        }
        basis_rows.push_back(std::move(row_re));
        if (p >= E.r1) basis_rows.push_back(std::move(row_im));
    }
    const BigFloat two_pi_over_l = BigFloat::pi(P2) * BigFloat(2L, P2) / BigFloat(Rational(ell), P2);
    const BigFloat tolerance(std::ldexp(1.0, -20), P2);
    for (uint64_t choice = 0; choice < choices; ++choice) {
        check_wall_clock_limit(n * n * 8);
        uint64_t rest = choice;
        std::vector<BigFloat> target;
        for (std::size_t p = 0; p < places; ++p) {
            if (p < E.r1) {
                const bool flip = p > 0 && (rest & 1);
                if (p > 0) rest >>= 1;
                target.push_back(flip ? -size[p] : size[p]);
                continue;
            }
            const BigFloat t = angle[p] + two_pi_over_l * BigFloat(static_cast<long>(rest % l), P2);
            rest /= l;
            target.push_back(size[p] * cos(t));
            target.push_back(size[p] * sin(t));
        }
        const std::vector<BigFloat> c = solve_real_system(basis_rows, std::move(target));
        FieldCoordinates x = K.zero();
        bool integral = true;
        for (std::size_t i = 0; i < n && integral; ++i) {
            if (!c[i].is_finite()) {
                integral = false;
                break;
            }
            mpz_class z;
            mpfr_get_z(z.get_mpz_t(), c[i].get(), MPFR_RNDN);
            integral = abs(c[i] - BigFloat(Rational(z), P2)) <= tolerance;
            if (integral && z != 0) x = K.add(x, K.scale(order_basis[i], Rational(z)));
        }
        if (!integral || abs(K.norm(x).numerator()) != ideal_norm) continue;
        bool inside = true;
        for (std::size_t t = 0; t < k && inside; ++t) {
            if (w[t] > 0) inside = in_ideal_power(K, base[t], w[t].get_ui(), x, order_basis);
        }
        if (!inside) continue;
        out.exponents.assign(w.begin(), w.end());
        // Its smallest conjugates come out of coordinates as long as the
        // largest one: a precision that carries the cancellation between.
        const FieldEmbeddings E3 = field_embeddings(f, n, E.precision + n * (static_cast<std::size_t>(largest) + 64));
        out.logs = log_embedding(E3, x);
        for (auto& y : out.logs) y.set_precision(E.precision);
        out.element = std::move(x);
        return true;
    }
    return false;
}

BigFloat class_number_formula(const ClassGroupResult& r, const mpz_class& d, std::size_t P) {
    BigFloat v = BigFloat(Rational(r.class_number), P) * r.regulator;
    for (uint32_t i = 0; i < r.r1; ++i) v *= BigFloat(2L, P);
    const BigFloat two_pi = BigFloat::pi(P) * BigFloat(2L, P);
    for (uint32_t i = 0; i < r.r2; ++i) v *= two_pi;
    v /= BigFloat(static_cast<long>(r.w), P);
    return v / sqrt(BigFloat(Rational(mpz_class(abs(d))), P));
}

void require_integral_field(const Poly<Rational>& f, const char* where) {
    require_field_polynomial(f, where);
    for (const auto& t : f.terms) {
        if (!t.coefficient.is_integer()) {
            throw Error(ErrorCode::kInvalidArgument,
                        std::string(where) + ": the defining polynomial needs integer coefficients");
        }
    }
}

}  // namespace

ClassGroupResult number_field_class_group(const Poly<Rational>& f, std::size_t precision) {
    require_integral_field(f, "number_field_class_group");
    const std::size_t P = std::max<std::size_t>(precision, 128) + 64;
    const std::size_t n = total_degree(f);
    const NumberField K(f);
    const MaximalOrderResult order = maximal_order(f);
    if (!order.ok) throw Error(ErrorCode::kInvalidArgument, "number_field_class_group: " + order.message);
    const mpz_class d = order.discriminant;

    ClassGroupResult out;
    const FieldEmbeddings E = field_embeddings(f, n, P);
    out.r1 = E.r1;
    out.r2 = E.r2;
    const RootsOfUnity roots = roots_of_unity(f, E.r1);
    out.w = roots.w;
    const std::size_t rank = E.r1 + E.r2 - 1;

    // Minkowski's bound where it is the smaller, else Bach's.
    const double abs_d = std::fabs(d.get_d());
    double minkowski = std::sqrt(abs_d) * std::pow(4.0 / M_PI, E.r2);
    for (std::size_t i = 1; i <= n; ++i) minkowski *= static_cast<double>(i) / static_cast<double>(n);
    const double bach = 12.0 * std::log(abs_d) * std::log(abs_d);
    out.assumes_grh = bach < minkowski;
    const double bound = std::min(minkowski, bach);
    if (bound > 1e7) {
        throw Error(ErrorCode::kNotImplemented, "number_field_class_group: the factor base bound " +
                                                    std::to_string(static_cast<uint64_t>(bound)) + " is too large");
    }
    out.factor_base_bound = std::max<uint64_t>(static_cast<uint64_t>(bound), kMinFactorBaseNorm);
    const uint64_t base_bound =
        std::min(out.factor_base_bound,
                 std::max(kCoveredBaseNorm, static_cast<uint64_t>(0.3 * std::log(abs_d) * std::log(abs_d))));
    const mpz_class B = static_cast<unsigned long>(base_bound);
    if (out.factor_base_bound > kMaxCoveredNorm) {
        throw Error(ErrorCode::kNotImplemented, "number_field_class_group: the prime ideals of norm up to " +
                                                    std::to_string(out.factor_base_bound) +
                                                    " that generate the class group are too many");
    }

    std::vector<BaseIdeal> base;
    std::vector<Relation> rels;
    std::vector<mpz_class> base_primes;
    for (unsigned long p = 2; p <= base_bound; ++p) {
        if (!is_probable_prime(mpz_class(p))) continue;
        bool complete = true;
        const std::size_t first = base.size();
        for (const auto& ideal : order_prime_ideals(f, mpz_class(p))) {
            if (ideal.norm > B) {
                complete = false;
                continue;
            }
            BaseIdeal b;
            b.p = p;
            b.e = ideal.ramification_index;
            b.f = ideal.residue_degree;
            b.power_lists.push_back(ideal.basis);
            b.powers.emplace_back(ideal.basis);
            base.push_back(std::move(b));
            if (base.size() > kMaxClassGroupFactorBase) {
                throw Error(ErrorCode::kNotImplemented,
                            "number_field_class_group: more than " + std::to_string(kMaxClassGroupFactorBase) +
                                " prime ideals below the bound " + std::to_string(base_bound));
            }
        }
        if (base.size() > first) base_primes.emplace_back(p);
        // p O_K = prod P^e over the primes above p.
        if (complete && base.size() > first) {
            Relation r;
            r.element = K.scale(K.one(), Rational(mpz_class(p)));
            r.logs = log_embedding(E, r.element);
            r.exponents.assign(base.size(), 0);
            for (std::size_t i = first; i < base.size(); ++i) r.exponents[i] = base[i].e;
            rels.push_back(std::move(r));
        }
    }
    const std::size_t k = base.size();
    for (auto& r : rels) r.exponents.resize(k, 0);

    const BasisList reduced = reduced_integral_basis(E, order.basis);
    const BasisNormForm norm_form(K, E, reduced);
    std::vector<uint64_t> small_primes;
    for (const auto& p : base_primes) small_primes.push_back(p.get_ui());
    // d | v for odd d exactly when v d^-1 (mod 2^64) <= (2^64 - 1) / d, and
    // that product is then v / d: a multiplication instead of a division.
    // The same modulo 2^128 for the norms of two word primes.
    using Wide = unsigned __int128;
    std::vector<uint64_t> odd_inverse(small_primes.size(), 0), odd_limit(small_primes.size(), 0);
    std::vector<Wide> wide_inverse(small_primes.size(), 0), wide_limit(small_primes.size(), 0);
    for (std::size_t i = 0; i < small_primes.size(); ++i) {
        const uint64_t q = small_primes[i];
        if (q % 2 == 0) continue;
        Wide inv = q;  // Newton: each step doubles the correct low bits
        for (int t = 0; t < 7; ++t) inv *= 2 - q * inv;
        odd_inverse[i] = static_cast<uint64_t>(inv);
        odd_limit[i] = ~uint64_t(0) / q;
        wide_inverse[i] = inv;
        wide_limit[i] = ~Wide(0) / q;
    }
    // The primes all of whose prime ideals are in the factor base.
    std::vector<bool> complete_prime(base_primes.size(), false);
    for (std::size_t i = 0; i < base_primes.size(); ++i) {
        std::size_t degree = 0;
        for (const auto& P : base) {
            if (P.p == base_primes[i]) degree += std::size_t(P.e) * P.f;
        }
        complete_prime[i] = degree == n;
    }
    SmallVectorWalk walk(embedding_sizes(E, reduced));
    RelationRankModP ranker(k);
    for (const auto& r : rels) ranker.add(r.exponents);
    std::vector<std::unique_ptr<IdealElementWalk>> ideal_walks(k);
    // x = sum c_i b_i for the reduced basis b of O_K or of a prime ideal,
    // with N(x) / known_norm (which must divide it) factoring over the factor
    // base and the prime ideals above each p accounting for all of p's
    // exponent: its exponent vector goes to r.
    //
    // A prime cofactor q with base_bound < q < large_prime_below is let
    // through (no exponent for it in r): for the prime ideals beyond the
    // factor base, taken by increasing norm, the one ideal of norm q that
    // divides x is then already shown to lie in the group of the factor base.
    // Such a q is prime because it is below base_bound^2.
    static_assert(kMaxCoveredNorm < kCoveredBaseNorm * kCoveredBaseNorm);
    const auto factor_candidate = [&](const BasisNormForm& form, const BasisList& b, const std::vector<long>& c,
                                      const mpz_class& known_norm, Relation& r, uint64_t large_prime_below,
                                      bool keep_relation) {
        const auto allowed = [&](auto v) { return v == 1 || (v > base_bound && v < large_prime_below); };
        // Most candidates fail at once: a word norm is tested for smoothness
        // without a single allocation first.
        uint64_t word = 0;
        if (known_norm.fits_ulong_p() && form.word_norm(c, word)) {
            const unsigned long q = known_norm.get_ui();
            if (word == 0 || word % q != 0) return false;
            uint64_t v = word / q;
            for (std::size_t i = 0; i < small_primes.size() && v != 1; ++i) {
                if (odd_inverse[i] == 0) {
                    v >>= __builtin_ctzll(v);
                    continue;
                }
                for (uint64_t w = v * odd_inverse[i]; w <= odd_limit[i]; w = v * odd_inverse[i]) v = w;
            }
            if (!allowed(v)) return false;
        } else if (Wide wide = 0; known_norm.fits_ulong_p() && form.wide_norm(c, wide)) {
            const unsigned long q = known_norm.get_ui();
            if (wide == 0 || wide % q != 0) return false;
            Wide v = wide / q;
            for (std::size_t i = 0; i < small_primes.size() && v != 1; ++i) {
                if (wide_inverse[i] == 0) {
                    while ((v & 1) == 0) v >>= 1;
                    continue;
                }
                for (Wide w = v * wide_inverse[i]; w <= wide_limit[i]; w = v * wide_inverse[i]) v = w;
            }
            if (!allowed(v)) return false;
        }
        mpz_class N = form.absolute_norm(c);
        if (N == 0 || !mpz_divisible_p(N.get_mpz_t(), known_norm.get_mpz_t())) return false;
        N /= known_norm;
        std::vector<uint32_t> prime_exponent(base_primes.size(), 0);
        if (N.fits_ulong_p()) {
            unsigned long v = N.get_ui();
            for (std::size_t i = 0; i < small_primes.size() && v != 1; ++i) {
                while (v % small_primes[i] == 0) {
                    v /= small_primes[i];
                    ++prime_exponent[i];
                }
            }
            if (!allowed(v)) return false;
        } else {
            for (std::size_t i = 0; i < base_primes.size() && N != 1; ++i) {
                while (mpz_divisible_p(N.get_mpz_t(), base_primes[i].get_mpz_t())) {
                    N /= base_primes[i];
                    ++prime_exponent[i];
                }
            }
            if (N != 1 && !(N.fits_ulong_p() && allowed(N.get_ui()))) return false;
        }
        // Where every prime ideal above p is in the factor base, their
        // exponents account for all of p's by themselves: a cover, which
        // keeps no exponents, needs no look at them; one prime ideal above p
        // has the exponent of p over its degree.
        bool look = keep_relation;
        for (std::size_t i = 0; i < base_primes.size() && !look; ++i) {
            look = prime_exponent[i] != 0 && !complete_prime[i];
        }
        if (!look) return true;
        FieldCoordinates x(n);
        for (std::size_t i = 0; i < n; ++i) {
            if (c[i] == 0) continue;
            for (std::size_t t = 0; t < n; ++t) x[t] += Rational(c[i]) * b[i][t];
        }
        r.exponents.clear();
        r.exponents.resize(k);
        for (std::size_t i = 0, j0 = 0; i < base_primes.size(); ++i) {
            while (j0 < k && base[j0].p < base_primes[i]) ++j0;
            if (prime_exponent[i] == 0 || (complete_prime[i] && !keep_relation)) continue;
            if (complete_prime[i] && (j0 + 1 == k || base[j0 + 1].p != base_primes[i])) {
                if (prime_exponent[i] % base[j0].f != 0) return false;
                r.exponents[j0] = prime_exponent[i] / base[j0].f;
                continue;
            }
            uint32_t found = 0;
            for (std::size_t j = j0; j < k && base[j].p == base_primes[i]; ++j) {
                if (prime_exponent[i] == 0) break;
                uint32_t v = 0;
                while (found + (v + 1) * base[j].f <= prime_exponent[i] &&
                       in_ideal_power(K, base[j], v + 1, x, order.basis)) {
                    ++v;
                }
                r.exponents[j] = v;
                found += v * base[j].f;
            }
            // a prime ideal outside the factor base divides x
            if (found != prime_exponent[i]) return false;
        }
        r.element = std::move(x);
        return true;
    };
    const mpz_class one = 1;
    const auto try_candidate = [&](const BasisNormForm& form, const BasisList& b, const std::vector<long>& c) {
        Relation r;
        if (!factor_candidate(form, b, c, one, r, 0, true)) return false;
        r.logs = log_embedding(E, r.element);
        ranker.add(r.exponents);
        rels.push_back(std::move(r));
        return true;
    };
    // Each prime ideal P of norm between the factor base and the generation
    // bound: x in P with (x) = P * (product over the factor base) puts the
    // class of P in the group the factor base generates.
    DegreeOneCover cover(E, reduced);
    std::vector<int> split_degrees;
    const mpz_class disc_f = K.discriminant().numerator();
    for (unsigned long p = 2; base_bound < out.factor_base_bound && p <= out.factor_base_bound; ++p) {
        if (!is_probable_prime(mpz_class(p))) continue;
        if (p > base_bound && p * p > out.factor_base_bound && !mpz_divisible_ui_p(disc_f.get_mpz_t(), p)) {
            // Only the prime ideals of degree one (p, a - r) reach the bound,
            // one for each root r of f modulo p (Kummer: p is prime to the index).
            const ModularRing F = ModularRing::of_known_prime(p);
            gfp::Coeffs fp;
            for (const auto& coefficient : K.coefficients()) fp.push_back(gfp::residue(F, coefficient.numerator()));
            // Most primes have no root or one: only the product of the linear
            // factors, where it has several, is split further.
            std::vector<gfp::Coeffs> factors;
            gfp::Coeffs linear;
            if (!split_degrees_mod_p(F, fp, split_degrees, &linear)) {
                factors = gfp::factor_square_free_equal_degree(F, fp);
            } else if (gfp::degree(linear) == 1) {
                factors.push_back(std::move(linear));
            } else if (gfp::degree(linear) > 1) {
                factors = gfp::factor_square_free_equal_degree(F, linear);
            }
            for (const auto& g : factors) {
                if (gfp::degree(g) != 1) continue;
                const uint64_t root = F.sub(0, F.mul(g[0], F.inv(g[1])));
                const mpz_class norm_p(p);
                cover.start(p, root);
                std::vector<long> c;
                bool covered = false;
                for (uint64_t t = 0; t < kCoverTries && !covered; ++t) {
                    check_wall_clock_limit(n * n * 8);
                    if (!cover.next(c)) break;
                    Relation r;
                    covered = factor_candidate(norm_form, reduced, c, norm_p, r, p, false);
                }
                if (!covered) {
                    throw Error(ErrorCode::kInternalError,
                                "number_field_class_group: no element shows the prime ideal of norm " +
                                    std::to_string(p) + " to lie in the group of the factor base");
                }
            }
            continue;
        }
        for (const auto& ideal : order_prime_ideals(f, mpz_class(p))) {
            if (ideal.norm <= B || ideal.norm > static_cast<unsigned long>(out.factor_base_bound)) continue;
            IdealElementWalk w(K, E, ideal.basis);
            bool covered = false;
            std::vector<long> c;
            for (uint64_t t = 0; t < kCoverTries && !covered; ++t) {
                check_wall_clock_limit(n * n * 8);
                if (!w.walk.next(c)) break;
                Relation r;
                covered = factor_candidate(w.form, w.reduced, c, ideal.norm, r, p, false);
            }
            if (!covered) {
                throw Error(ErrorCode::kInternalError,
                            "number_field_class_group: no element shows the prime ideal of norm " +
                                ideal.norm.get_str() + " above " + std::to_string(p) +
                                " to lie in the group of the factor base");
            }
        }
    }
    // l-th roots of the characters' candidates join the relations: each
    // one found lowers the index of G by l, where more small elements would
    // only rarely reach it.
    std::size_t roots_taken = 0, ideal_walks_taken = 0;
    uint64_t walk_seed = 0x9E3779B97F4A7C15ULL;
    const auto add_roots = [&](const SaturationCheck& check, const RelationLattice& L) {
        // the candidates' exponents index the relations as they stand
        std::vector<Relation> found;
        for (const auto& v : check.candidates) {
            if (roots_taken + found.size() >= kMaxRootsTaken) break;
            LthPowerCandidate candidate;
            if (!reduce_lth_power_candidate(rels, L, k, check.generators, v, check.failed_prime, candidate)) continue;
            Relation r;
            if (relation_from_lth_power(f, K, E, order.basis, base, rels, L, roots, candidate, check.failed_prime, r)) {
                found.push_back(std::move(r));
                continue;
            }
            // The root is too large to write out, but where it is no unit
            // its ideal I = prod P^w is (with overwhelming likelihood)
            // principal while the relations put it outside their lattice:
            // small elements of I P_a P_b, for factor-base ideals P_a, P_b
            // chosen afresh each time, give relations (x) = I P_a P_b J whose
            // valuations leave the lattice for about all but one in l of them.
            bool unit = true;
            for (const auto& x : candidate.w) unit = unit && x == 0;
            if (unit) continue;
            BasisList ideal;
            bool too_large = false;
            for (std::size_t t = 0; t < k && !too_large; ++t) {
                if (candidate.w[t] == 0) continue;
                too_large = candidate.w[t] > kMaxRootValuation;
                if (too_large) break;
                const std::size_t e = candidate.w[t].get_ui();
                in_ideal_power(K, base[t], e, K.one(), order.basis);  // builds P^e
                const BasisList& power = base[t].power_lists[e - 1];
                ideal = ideal.empty() ? power : ideal_product(K, ideal, power, order.basis);
            }
            if (too_large) continue;
            ++ideal_walks_taken;
            for (std::size_t extra = 0; extra < 2 && ideal_walks_taken > 1; ++extra) {
                walk_seed = walk_seed * 6364136223846793005ULL + 1442695040888963407ULL;
                ideal = ideal_product(K, ideal, base[(walk_seed >> 33) % k].power_lists.front(), order.basis);
            }
            IdealElementWalk walk(K, E, ideal);
            std::vector<long> c_ideal;
            std::size_t taken = 0;
            for (uint64_t t = 0; t < kIdealWalkTries * 25 && taken < kRelationsPerIdeal; ++t) {
                check_wall_clock_limit(n * n * 8);
                if (!walk.walk.next(c_ideal)) break;
                Relation r2;
                if (!factor_candidate(walk.form, walk.reduced, c_ideal, one, r2, 0, true)) continue;
                r2.logs = log_embedding(E, r2.element);
                found.push_back(std::move(r2));
                ++taken;
            }
        }
        roots_taken += found.size();
        for (auto& r : found) {
            ranker.add(r.exponents);
            rels.push_back(std::move(r));
        }
        return !found.empty();
    };
    std::vector<long> c;
    std::size_t wanted = k + rank + 10;
    const double sqrt2 = std::sqrt(2.0);
    double last_ratio = 0;
    uint64_t failed_at = 0;
    const auto ideal_walk = [&](std::size_t j) -> IdealElementWalk& {
        if (!ideal_walks[j]) ideal_walks[j] = std::make_unique<IdealElementWalk>(K, E, base[j].power_lists.front());
        return *ideal_walks[j];
    };
    // The walk over O_K gives the first relations, the small elements of the
    // factor base's prime ideals in turn the later ones: N(x) / N(P) stays
    // there as small as the norms of the first elements of O_K, while the
    // walk over O_K goes on to ever larger norms, ever fewer of them smooth.
    bool from_ideals = false;
    bool topped_up = false;
    std::size_t next_ideal = 0;
    uint64_t ideal_candidates = 0;
    for (;;) {
        bool exhausted = false;
        while (rels.size() < wanted) {
            check_wall_clock_limit(n * n * 8);
            if (from_ideals) {
                if (ideal_candidates > kMaxRelationCandidates) {
                    exhausted = true;
                    break;
                }
                IdealElementWalk& w = ideal_walk(next_ideal++ % k);
                for (std::size_t t = 0; t < kIdealWalkTries; ++t, ++ideal_candidates) {
                    check_wall_clock_limit(n * n * 8);
                    if (!w.walk.next(c)) break;
                    if (try_candidate(w.form, w.reduced, c)) break;
                }
                continue;
            }
            if (!walk.next(c)) {
                exhausted = true;
                break;
            }
            try_candidate(norm_form, reduced, c);
        }
        from_ideals = true;
        // Prime ideals that the relations miss get relations from their own elements.
        for (int pass = 0; pass < 4 && ranker.rank() < k; ++pass) {
            for (const std::size_t j : ranker.free_columns()) {
                IdealElementWalk& w = ideal_walk(j);
                for (std::size_t t = 0; t < kIdealWalkTries && ranker.rank() < k; ++t) {
                    check_wall_clock_limit(n * n * 8);
                    if (!w.walk.next(c)) break;
                    if (try_candidate(w.form, w.reduced, c)) break;
                }
            }
        }
        if (ranker.rank() < k && !exhausted) {
            wanted = rels.size() + std::max<std::size_t>(10, k / 2);
            continue;
        }
        // A large field (its factor base stops short of the generation bound)
        // whose first relations reach only a sublattice pays a second
        // elimination, or l-th roots of units of huge height: a quarter of
        // k more relations from the prime ideals, cheap there, first.
        if (!topped_up && !exhausted && base_bound < out.factor_base_bound) {
            topped_up = true;
            wanted = rels.size() + std::max<std::size_t>(10, k / 4);
            continue;
        }
        RelationLattice L = solve_relations(rels, k, E);
        if (L.full_rank) {
            ClassGroupResult trial = out;
            trial.class_number = L.h;
            trial.regulator = L.regulator;
            const BigFloat kappa = class_number_formula(trial, d, P);
            const auto accept = [&](const std::string& how) {
                out.class_number = L.h;
                out.invariants = L.invariants;
                out.regulator = L.regulator;
                out.residue = kappa;
                for (std::size_t i = 0; i < L.unit_exponents.size(); ++i) {
                    FieldCoordinates u;
                    if (!unit_fits_precision(L.unit_logs[i], P) ||
                        !write_out_unit(K, E, order.basis, rels, L.unit_exponents[i], u)) {
                        out.units.clear();
                        break;
                    }
                    out.units.push_back(std::move(u));
                }
                out.regulator.set_precision(precision);
                out.residue.set_precision(precision);
                out.method = std::string("relation method over the prime ideals of norm <= ") +
                             std::to_string(base_bound) +
                             (base_bound < out.factor_base_bound
                                  ? ", those of norm <= " + std::to_string(out.factor_base_bound) +
                                        " shown to lie in the group they generate"
                                  : std::string()) +
                             (out.assumes_grh ? " (Bach's bound: assumes GRH)" : " (Minkowski's bound)") + "; " + how;
                return out;
            };
            const SaturationCheck check = check_relation_saturation(K, rels, L, roots, rank, base_bound,
                                                                   regulator_lower_bound(E.r1, E.r2, d));
            if (check.outcome == SaturationCheck::kSaturated) {
                out.certified = true;
                return accept(std::string(out.assumes_grh ? "under GRH, " : "") +
                              "h and R proved: the relations and units are saturated at every prime up to " +
                              std::to_string(check.index_bound) + " and every prime dividing h'");
            }
            if (check.outcome == SaturationCheck::kNotSaturated) {
                failed_at = check.failed_prime;
                if (add_roots(check, L)) continue;
            } else {
                // Too large an index bound to check every prime below it: the
                // Euler product of zeta_K separates h R from its multiples as
                // far as its (unbounded) truncation error allows.
                if (out.euler_residue == 0) out.euler_residue = euler_product_zeta_residue(f, kClassGroupEulerBound);
                last_ratio = kappa.to_double() / out.euler_residue;
                if (last_ratio < 1 / sqrt2) {
                    throw Error(ErrorCode::kInternalError,
                                "number_field_class_group: h R falls below the Euler product of zeta_K (ratio " +
                                    std::to_string(last_ratio) + ")");
                }
                if (last_ratio < sqrt2) {
                    return accept(std::string(out.assumes_grh ? "under GRH, " : "") +
                                  "h R agrees with the Euler product of zeta_K to 2^16 (not proved)");
                }
                // The index [O_S^* : G] is near the ratio: its primes are
                // few and small enough to saturate G at each.
                const double index_bound = last_ratio * sqrt2;
                if (index_bound <= static_cast<double>(kMaxSaturationBound)) {
                    std::vector<uint64_t> primes;
                    for (uint64_t l = 2; static_cast<double>(l) <= index_bound; ++l) {
                        if (is_probable_prime(mpz_class(static_cast<unsigned long>(l)))) primes.push_back(l);
                    }
                    const SaturationCheck small = check_saturation_at_primes(K, rels, L, roots, primes, base_bound);
                    if (small.outcome == SaturationCheck::kNotSaturated) {
                        failed_at = small.failed_prime;
                        if (add_roots(small, L)) continue;
                    }
                }
            }
        }
        if (exhausted) {
            throw Error(ErrorCode::kInternalError,
                        "number_field_class_group: the small elements give no relations reaching h R" +
                            (last_ratio > 0 ? " (still " + std::to_string(last_ratio) + " times too large)"
                             : failed_at > 0 ? " (not saturated at " + std::to_string(failed_at) + ")"
                                             : std::string()));
        }
        wanted = rels.size() + std::max<std::size_t>(10, k / 2);
    }
}

}  // namespace tovalix
