// The field of a class-group run in MPFR.
#include "numberfield/class_group_embeddings.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "matrix/lattice_reduction_rational.h"
#include "numberfield/cyclotomic.h"
#include "numberfield/factor_over_number_field.h"
#include "numberfield/number_field_element.h"
#include "numbertheory/arithmetic_functions.h"
#include "numbertheory/lattice_reduction.h"
#include "poly/poly_arith.h"
#include "poly/polynomial_roots.h"

namespace tovalix::class_group_detail {

// Finds the roots of f, keeps each real root and the upper root of each complex pair, and stores
// the powers theta^0..theta^(n-1) of each at the given precision, real places first, so that an
// index j < r1 always means a real embedding.
FieldEmbeddings field_embeddings(const Poly<Rational>& f, std::size_t n, std::size_t precision) {
    FieldEmbeddings E;
    E.precision = precision;
    for (const auto& root : certified_polynomial_roots(f, precision * 3 / 10 + 10)) {
        // The conjugate with negative imaginary part gives the same absolute values, so each
        // complex pair is counted once, by its upper root.
        if (!root.real && root.im.sign() < 0) continue;
        std::vector<BigFloat> re(n, BigFloat(0L, precision)), im(n, BigFloat(0L, precision));
        re[0] = BigFloat(1L, precision);
        BigFloat a = root.re, b = root.real ? BigFloat(0L, precision) : root.im;
        a.set_precision(precision);
        b.set_precision(precision);
        // theta^i = theta^(i-1) (a + b i) in real arithmetic; for theta = i (a = 0, b = 1) this
        // gives re = [1, 0, -1] and im = [0, 1, 0].
        for (std::size_t i = 1; i < n; ++i) {
            re[i] = re[i - 1] * a - im[i - 1] * b;
            im[i] = re[i - 1] * b + im[i - 1] * a;
        }
        if (root.real) {
            ++E.r1;
            // Inserting at r1 - 1 keeps the real roots ahead of every complex one pushed at the
            // end, whatever order the roots arrive in.
            E.re.insert(E.re.begin() + E.r1 - 1, std::move(re));
            E.im.insert(E.im.begin() + E.r1 - 1, std::move(im));
        } else {
            ++E.r2;
            E.re.push_back(std::move(re));
            E.im.push_back(std::move(im));
        }
    }
    // A root missing or counted twice would shift every place index, so the counts must match the
    // degree.
    if (2 * E.r2 + E.r1 != n) throw Error(ErrorCode::kInternalError, "number_field_class_group: roots of f lost");
    return E;
}

// sigma_j(x) = sum_i x_i theta_j^i, skipping zero coordinates; x must not have more coordinates
// than the stored powers.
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

std::vector<BigFloat> log_embedding(const FieldEmbeddings& E, const FieldCoordinates& x) {
    std::vector<BigFloat> v;
    for (std::size_t j = 0; j < E.r1 + E.r2; ++j) {
        auto [re, im] = embed_element(E, j, x);
        // re^2 + im^2 gives 2 log|sigma_j(x)| directly; the real places halve it. For x = 2 at a
        // complex place this is log 4.
        v.push_back(log(re * re + im * im));
        if (j < E.r1) v.back() /= BigFloat(2L, E.precision);
    }
    return v;
}

RootsOfUnity roots_of_unity(const Poly<Rational>& f, uint32_t r1) {
    const NumberFieldPtr K = make_number_field(f);
    RootsOfUnity out;
    out.generator = K->scale(K->one(), Rational(-1));
    if (r1 > 0) return out;
    const uint64_t n = K->degree();
    // Stepping down from 2 n^2 makes the first k found the largest; the loop stops before k = 2,
    // which leaves w = 2 with generator -1.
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
        // The coefficients were added from degree 0 upward; reversing puts the highest degree
        // first.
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
            // The linear factor lead x + c0 vanishes at -c0 / lead. For n = 2 the loop tries k =
            // 8, 6, 4; phi(8) = 4 does not divide 2, so k = 6 is tried next.
            out.generator = K->scale(K->mul(c0, K->inv(lead)), Rational(-1));
            return out;
        }
    }
    return out;
}

BasisList reduced_integral_basis(const FieldEmbeddings& E, const BasisList& basis) {
    const std::size_t n = basis.size();
    std::vector<IntegerRow> rows(n), transform(n, IntegerRow(n, 0));
    // The embeddings are scaled by 2^40 and rounded, so LLL works on integers that still order
    // elements by size.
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
            // A real place gives one column and a complex place two, so each row has r1 + 2 r2 = n
            // entries.
            if (j >= E.r1) rows[i].push_back(to_int(im));
        }
    }
    lll_reduce_rows(rows, &transform, 990000, lll_pass_limit());
    BasisList out;
    for (std::size_t i = 0; i < n; ++i) {
        FieldCoordinates v(n);
        for (std::size_t j = 0; j < n; ++j) {
            // Row i of the LLL transform is an integer combination of the old basis, so the new
            // elements stay in O_K.
            for (std::size_t t = 0; t < n; ++t) v[t] += Rational(transform[i][j]) * basis[j][t];
        }
        out.push_back(std::move(v));
    }
    return out;
}

std::vector<double> embedding_sizes(const FieldEmbeddings& E, const BasisList& basis) {
    std::vector<double> out;
    for (const auto& b : basis) {
        double t = 0;
        for (std::size_t j = 0; j < E.r1 + E.r2; ++j) {
            auto [re, im] = embed_element(E, j, b);
            // The factor 2 counts the conjugate of each complex place; the floor 1e-300 keeps
            // every size positive, even for a zero element.
            t += (j < E.r1 ? 1 : 2) * (re * re + im * im).to_double();
        }
        out.push_back(std::max(std::sqrt(t), 1e-300));
    }
    return out;
}

}  // namespace tovalix::class_group_detail
