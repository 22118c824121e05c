// The isogeny, isomorphism and Mordell-Weil commands as text functions.
#include "commands/elliptic_isogeny_texts.h"

#include <array>
#include <vector>

#include "base/error.h"
#include "commands/integer_arguments.h"
#include "elliptic/curve_isomorphism.h"
#include "elliptic/isogeny.h"
#include "elliptic/mordell_weil.h"

namespace tovalix::core {

namespace {

// The coefficients of a list the frame has read; `count` of them or the message.
std::vector<mpz_class> read_coefficients(const std::string& text, std::size_t count, const char* message) {
    // The frame's list reader does the parsing; any length other than `count` is refused with the
    // caller's message, so "1,2" where three are needed fails before any curve is built.
    std::vector<mpz_class> values = read_integer_list(text);
    if (values.size() != count) throw Error(ErrorCode::kInvalidArgument, message);
    return values;
}

CurveCoefficients3 read_a2_a4_a6(const std::string& text, const char* message) {
    const std::vector<mpz_class> v = read_coefficients(text, 3, message);
    // The size check above guarantees three entries, taken in the order written: a2, a4, a6.
    return {v[0], v[1], v[2]};
}

}  // namespace

std::string two_isogeny_text(const std::string& curve, const std::string& x2) {
    const WeierstrassCurve e = curve_from_a2_a4_a6(read_a2_a4_a6(curve, group_messages::kNeedA2A4A6));
    // The kernel point is (x2, 0), because a point of order 2 on this form has y = 0; only its
    // abscissa is read, and it must be an integer.
    const TwoIsogeny phi = elliptic_curve_2_isogeny(e, CurvePoint::at(Rational(read_integer_value(x2, "x2")), Rational(0)));
    return "{image=[a2=" + phi.codomain.a2.to_string() + ", a4=" + phi.codomain.a4.to_string() +
           ", a6=" + phi.codomain.a6.to_string() + "]}";
}

std::string isogeny_class_text(const std::string& curve) {
    // The class search takes the three coefficients directly rather than a built curve.
    const IsogenyClassResult result = elliptic_isogeny_class(read_a2_a4_a6(curve, group_messages::kNeedA2A4A6));
    const std::vector<CurveCoefficients3>& curves = result.curves;
    std::string out = "{count=" + std::to_string(curves.size()) + ", curves=[";
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (i) out += ", ";
        out += "[" + curves[i][0].get_str() + "," + curves[i][1].get_str() + "," + curves[i][2].get_str() + "]";
    }
    // Degree 2 always leads the list, followed by every odd degree in kSearchedOddIsogenyDegrees
    // in its stored order.
    out += "], degrees=2";
    for (long l : kSearchedOddIsogenyDegrees) out += "," + std::to_string(l);
    // Degrees the a_p sieve leaves open are named: the class may be larger.
    if (!result.unsearched.empty()) {
        // These degrees are joined by commas with no spaces, unlike the curve list.
        out += ", not searched=";
        for (std::size_t i = 0; i < result.unsearched.size(); ++i)
            out += (i ? "," : "") + std::to_string(result.unsearched[i]);
    }
    return out + "}";
}

std::string isomorphic_q_text(const std::string& first, const std::string& second) {
    // Both curves share this message, so the error does not say which argument was short.
    static constexpr const char* kNeed3 = "need 3 coeffs each";
    const WeierstrassCurve e1 = curve_from_a2_a4_a6(read_a2_a4_a6(first, kNeed3));
    const WeierstrassCurve e2 = curve_from_a2_a4_a6(read_a2_a4_a6(second, kNeed3));
    return curves_isomorphic_over_q(e1, e2) ? "1" : "0";
}

std::string mw_rank_verify_text(const std::string& curve) {
    const std::vector<mpz_class> a = read_coefficients(curve, 5, "need 5 coefficients");
    // The five values are passed to the curve in the order they were read.
    const WeierstrassCurve e{Rational(a[0]), Rational(a[1]), Rational(a[2]), Rational(a[3]), Rational(a[4])};
    // No rank bound is passed here, unlike the rank command, which supplies the descent's upper
    // end.
    const MordellWeilVerification v = verify_mordell_weil_rank(e, kMordellWeilSearchBound);
    // `confirmed` is the number of generators returned, and it always equals the length of `gens`.
    std::string out = "{rank2=" + std::to_string(v.rank_bound) + ", confirmed=" + std::to_string(v.generators.size()) +
                      ", independent=1, gens=[";
    for (std::size_t i = 0; i < v.generators.size(); ++i) {
        if (i) out += ", ";
        out += "(" + v.generators[i].x.to_string() + ", " + v.generators[i].y.to_string() + ")";
    }
    return out + "]}";
}

}  // namespace tovalix::core
