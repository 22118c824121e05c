// Groebner bases over number fields (Q(sqrt 2), Q(cbrt 2)).  Over K = Q(a),
// a a root of the irreducible m, K[x]/I is Q[x, a]/(I + (m)), and the reduced
// basis over K together with m is the reduced basis over Q of I + (m) in lex
// with a last: Buchberger's algorithm over Q checks each answer.
#include <gtest/gtest.h>

#include "algebra/groebner/buchberger.h"
#include "algebra/groebner/gb_number_field.h"
#include "base/error.h"
#include "groebner_test_util.h"

namespace tovalix {
namespace {

using testing_gb::P;
using testing_gb::Ps;
using testing_gb::show;


TEST(GroebnerNumberField, AgreesWithTheBasisOverQOfTheExtendedIdeal) {
    struct Case {
        const char* name;
        const char* minimal;
        std::vector<std::string> gens;
    };
    const std::vector<std::string> vars = {"x", "y", "a"};
    const std::vector<Case> cases = {
        {"x^2 - 2 splits but stays principal", "a^2 - 2", {"x^2 - 2"}},
        {"an inverse of a", "a^2 - 2", {"a*x - 1", "y - x^2"}},
        {"two conics over Q(sqrt 2)", "a^2 - 2", {"x^2 + a*y", "x*y - 1"}},
        {"no common point: the unit ideal", "a^2 - 2", {"x - a", "x^2 - 3"}},
        {"a line through a root", "a^2 - 2", {"x^2 - 2*y^2", "x - a*y + 1"}},
        {"cube root of 2", "a^3 - 2", {"a*x^2 - y", "x*y - a^2", "y^3 - 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Poly<Rational> m = P(c.minimal, vars);
        const auto gens = Ps(c.gens, vars);
        std::vector<Poly<Rational>> over_k = groebner_basis_number_field(gens, m, "a");
        const bool unit = over_k.size() == 1 && over_k[0].terms.size() == 1 && over_k[0].terms[0].monomial.total_degree() == 0;
        if (!unit) over_k.push_back(m);  // in the unit ideal m is redundant
        std::vector<Poly<Rational>> extended = gens;
        extended.push_back(m);
        const auto over_q = buchberger<Rational>(extended);
        ASSERT_TRUE(over_q.complete);
        EXPECT_EQ(show(over_k), show(over_q.basis));
    }
}

TEST(GroebnerNumberField, Faults) {
    const std::vector<std::string> vars = {"x", "a"};
    // a^2 - 1 = (a - 1)(a + 1) is no field: a - 1 has no inverse
    EXPECT_THROW(groebner_basis_number_field(Ps({"(a - 1)*x + 1", "(a + 1)*x"}, vars), P("a^2 - 1", vars), "a"), Error);
    EXPECT_THROW(groebner_basis_number_field(Ps({"x"}, {"x"}), P("a^2 - 2", vars), "a"), Error);
    const auto z = groebner_basis_number_field({}, P("a^2 - 2", vars), "a");
    ASSERT_EQ(z.size(), 1u);
    EXPECT_TRUE(z[0].is_zero());
}

}  // namespace
}  // namespace tovalix
