// Roots in radicals of irreducible cubic and quartic characteristic polynomials, split into real and imaginary parts.
//
// A real equation needs real basis functions, so a conjugate pair must be
// written as re +- i*im with real radicals. The cubic keeps its real root from
// Cardano's formula and takes the pair from the quadratic quotient; the
// quartic is split into two real quadratic factors (Ferrari's resolvent with
// a positive root, or the biquadratic forms), each solved by the quadratic
// formula. Every sign that chooses a branch is decided numerically at
// growing precision (constant_sign), never guessed.
#include "ode/characteristic_radicals.h"

#include <optional>

#include "expr/builders.h"
#include "expr/function_names.h"
#include "simplify/canonical_simplify.h"
#include "simplify/closed_form_roots.h"
#include "simplify/sign_evaluation.h"

namespace tovalix {

namespace {

// Depth bound of the sign evaluation of these small radical expressions.
constexpr std::size_t kRadicalSignDepth = 200;

std::optional<int> decided_sign(const Expr& e) {
    const ConstantSign s = constant_sign(e, kRadicalSignDepth);
    if (s.status != ConstantValueStatus::ok) return std::nullopt;
    return s.sign;
}

class RadicalBuilder {
public:
    explicit RadicalBuilder(Context& ctx) : ctx_(ctx) {}
    Expr q(const Rational& r) { return make_number_node(ctx_, r); }
    Expr add(std::vector<Expr> t) { return canonical_simplify(ctx_, make_add(ctx_, std::move(t))); }
    Expr mul(std::vector<Expr> t) { return canonical_simplify(ctx_, make_mul(ctx_, std::move(t))); }
    Expr sqrt(const Expr& e) { return canonical_simplify(ctx_, make_function_call(ctx_, fn::sqrt, {e})); }
    Expr neg(const Expr& e) { return mul({q(Rational(-1)), e}); }

private:
    Context& ctx_;
};

// The roots of y^2 + B*y + K shifted by `shift`, with the sign of the
// discriminant B^2 - 4K decided; false when it cannot be.
bool real_quadratic_roots(RadicalBuilder& b, const Expr& B, const Expr& K, const Expr& shift, int multiplicity,
                          std::vector<RealSplitRoot>& out) {
    const Expr disc = b.add({b.mul({B, B}), b.mul({b.q(Rational(-4)), K})});
    const std::optional<int> sign = decided_sign(disc);
    if (!sign || *sign == 0) return false;
    const Expr centre = b.add({shift, b.mul({b.q(Rational(-1, 2)), B})});
    if (*sign > 0) {
        const Expr half_root = b.mul({b.q(Rational(1, 2)), b.sqrt(disc)});
        out.push_back({b.add({centre, half_root}), Expr(), multiplicity});
        out.push_back({b.add({centre, b.neg(half_root)}), Expr(), multiplicity});
    } else {
        out.push_back({centre, b.mul({b.q(Rational(1, 2)), b.sqrt(b.neg(disc))}), multiplicity});
    }
    return true;
}

bool cubic_roots(Context& ctx, const std::vector<Rational>& d, int multiplicity, std::vector<RealSplitRoot>& out) {
    RadicalBuilder b(ctx);
    const Rational a = d[2] / d[3], bb = d[1] / d[3], c = d[0] / d[3];
    const Rational p = bb - a * a / Rational(3);
    const Rational qq = Rational(2) * a * a * a / Rational(27) - a * bb / Rational(3) + c;
    const Rational delta = qq * qq / Rational(4) + p * p * p / Rational(27);
    Poly<Rational> P(Rational(0), {"__r"});
    for (std::size_t k = 0; k < d.size(); ++k)
        if (!d[k].is_zero()) P.add_term(Monomial({static_cast<uint32_t>(k)}), d[k]);
    const ClosedFormRoots roots = closed_form_roots(ctx, P);
    if (roots.roots.size() != 3) return false;
    if (delta.is_negative()) {  // three real roots (Viete's trigonometric form)
        for (const Expr& r : roots.roots) out.push_back({r, Expr(), multiplicity});
        return true;
    }
    // One real root rho, listed first; the pair are the roots of
    // r^2 + (a + rho) r + (b + a rho + rho^2).
    const Expr& rho = roots.roots[0];
    const Expr B = b.add({b.q(a), rho});
    const Expr K = b.add({b.q(bb), b.mul({b.q(a), rho}), b.mul({rho, rho})});
    std::vector<RealSplitRoot> pair;
    if (!real_quadratic_roots(b, B, K, b.q(Rational(0)), multiplicity, pair)) return false;
    out.push_back({rho, Expr(), multiplicity});
    out.insert(out.end(), pair.begin(), pair.end());
    return true;
}

bool quartic_roots(Context& ctx, const std::vector<Rational>& d, int multiplicity,
                   std::vector<RealSplitRoot>& out) {
    RadicalBuilder b(ctx);
    const Rational a = d[3] / d[4], bb = d[2] / d[4], c = d[1] / d[4], e = d[0] / d[4];
    // r = y - a/4: y^4 + p y^2 + q y + s.
    const Rational p = bb - Rational(3) * a * a / Rational(8);
    const Rational q = c - a * bb / Rational(2) + a * a * a / Rational(8);
    const Rational s = e - a * c / Rational(4) + a * a * bb / Rational(16) - Rational(3) * a * a * a * a / Rational(256);
    const Expr shift = b.q(-a / Rational(4));
    std::vector<RealSplitRoot> roots;
    if (q.is_zero()) {
        const Rational disc = p * p - Rational(4) * s;
        if (!disc.is_negative()) {
            // (y^2 - z1)(y^2 - z2) with real z = (-p +- sqrt(disc))/2.
            const Expr root_disc = b.sqrt(b.q(disc));
            for (const Rational& sign : {Rational(1), Rational(-1)}) {
                const Expr z = b.mul({b.q(Rational(1, 2)), b.add({b.q(-p), b.mul({b.q(sign), root_disc})})});
                if (!real_quadratic_roots(b, b.q(Rational(0)), b.neg(z), shift, multiplicity, roots)) return false;
            }
        } else {
            // s > p^2/4: (y^2 + sigma y + t)(y^2 - sigma y + t), t = sqrt(s), sigma = sqrt(2t - p).
            const Expr t = b.sqrt(b.q(s));
            const Expr sigma = b.sqrt(b.add({b.mul({b.q(Rational(2)), t}), b.q(-p)}));
            if (!real_quadratic_roots(b, sigma, t, shift, multiplicity, roots)) return false;
            if (!real_quadratic_roots(b, b.neg(sigma), t, shift, multiplicity, roots)) return false;
        }
    } else {
        // A positive root u of u^3 + 2p u^2 + (p^2 - 4s) u - q^2 (one exists:
        // the value at 0 is -q^2 < 0), alpha = sqrt(u), and the factors
        // y^2 +- alpha y + (p + u)/2 -+ q/(2 alpha).
        Poly<Rational> R(Rational(0), {"__u"});
        R.add_term(Monomial({3u}), Rational(1));
        R.add_term(Monomial({2u}), Rational(2) * p);
        R.add_term(Monomial({1u}), p * p - Rational(4) * s);
        R.add_term(Monomial({0u}), -(q * q));
        const ClosedFormRoots resolvent = closed_form_roots(ctx, R);
        std::optional<Expr> u;
        for (const Expr& r : resolvent.roots) {
            const std::optional<int> sign = decided_sign(r);
            if (sign && *sign > 0 && (!u || r.is_number())) u = r;
        }
        if (!u) return false;
        const Expr alpha = b.sqrt(*u);
        const Expr mean = b.mul({b.q(Rational(1, 2)), b.add({b.q(p), *u})});
        const Expr skew = b.mul({b.q(q / Rational(2)), canonical_simplify(ctx, make_pow(ctx, alpha, b.q(Rational(-1))))});
        if (!real_quadratic_roots(b, alpha, b.add({mean, b.neg(skew)}), shift, multiplicity, roots)) return false;
        if (!real_quadratic_roots(b, b.neg(alpha), b.add({mean, skew}), shift, multiplicity, roots)) return false;
    }
    out.insert(out.end(), roots.begin(), roots.end());
    return true;
}

}  // namespace

bool radical_roots_of_irreducible(Context& ctx, const std::vector<Rational>& d, int multiplicity,
                                  std::vector<RealSplitRoot>& out) {
    if (d.size() == 4) return cubic_roots(ctx, d, multiplicity, out);
    if (d.size() == 5) return quartic_roots(ctx, d, multiplicity, out);
    return false;
}

}  // namespace tovalix
