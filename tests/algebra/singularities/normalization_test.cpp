// Normalizations checked by their defining properties: every fraction is
// integral (its relation ideal holds a polynomial monic in the new variable)
// and lies outside the ring; the presentation is satisfied by the values of
// its variables; a normalized curve is smooth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "algebra/ideals/geometry.h"
#include "algebra/ideals/ideal_ring.h"
#include "algebra/ideals/quotient.h"
#include "algebra/singularities/normalization.h"
#include "algebra/singularities/plane_curves.h"
#include "base/error.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"
#include "tests/algebra/groebner_test_util.h"

namespace tovalix {
namespace {

using testing_gb::P;

Poly<Rational> over_list(const Poly<Rational>& p, const std::vector<std::string>& vars) {
    return ideal_over({p}, vars, Lex).front();
}

// num/den is integral over Q[x]/(f): (f, den*T - num) : den^oo, in lex with T
// first, holds an element whose leading monomial is a power of T alone.
bool integral_over(const Poly<Rational>& f, const Poly<Rational>& num, const Poly<Rational>& den) {
    std::vector<std::string> vars = {fresh_variable_name(f.variables, "T")};
    for (const auto& v : f.variables) vars.push_back(v);
    const Poly<Rational> T(std::size_t{0}, vars);
    const Ideal I = ideal_saturation({over_list(f, vars), over_list(den, vars) * T - over_list(num, vars)},
                                     over_list(den, vars));
    for (const auto& g : ideal_basis(ideal_over(I, vars, Lex), Lex)) {
        const Monomial m = leading_monomial(g);
        bool pure = m.exponent_or_zero(0) > 0;
        for (std::size_t i = 1; i < vars.size(); ++i) pure = pure && m.exponent_or_zero(i) == 0;
        if (pure) return true;
    }
    return false;
}

// g at the values of its variables, cleared of denominators: the sum over
// the terms c*v^a of c * prod num_v^a_v * den_v^(deg_v g - a_v).
Poly<Rational> cleared_value(const Poly<Rational>& g, const NormalizationResult& r, const Poly<Rational>& f) {
    Poly<Rational> sum(Rational(0), f.variables);
    for (const auto& t : g.terms) {
        Poly<Rational> term(t.coefficient, f.variables);
        for (std::size_t v = 0; v < r.variables.size(); ++v) {
            const uint32_t a = t.monomial.exponent_or_zero(v), top = degree_in(g, v);
            for (uint32_t k = 0; k < top; ++k) term = term * (k < a ? r.values[v].first : r.values[v].second);
        }
        sum = sum + term;
    }
    return sum;
}

// g lies in (f).
bool vanishes_on(const Poly<Rational>& f, const Poly<Rational>& g) { return ideal_contains(ideal_basis({f}), {g}); }

// num/den lies in Q[x]/(f): num in (f, den).
bool in_ring(const Poly<Rational>& f, const Poly<Rational>& num, const Poly<Rational>& den) {
    return ideal_contains(ideal_basis({f, den}), {num});
}

TEST(Normalization, HypersurfacesByTheirProperties) {
    struct Case {
        const char* f;
        std::vector<std::string> vars;
        std::size_t fractions;  // how many generate the normalization
        bool curve;
    };
    const Case cases[] = {
        {"y^2 - x^3", {"x", "y"}, 1, true},               // cusp: y/x
        {"y^2 - x^2*(x + 1)", {"x", "y"}, 1, true},       // node
        {"y^2 - x^5", {"x", "y"}, 1, true},               // A4: y/x^2
        {"y^2 - x^4", {"x", "y"}, 1, true},               // tacnode, two branches
        {"x*y", {"x", "y"}, 1, true},                     // two lines: an idempotent
        {"x^3 + y^5", {"x", "y"}, 1, true},               // E8
        {"(y^2 - x^3)^2 - x^5*y", {"x", "y"}, 1, true},   // two Puiseux pairs
        {"(y - 1)^2 - (x - 2)^3", {"x", "y"}, 1, true},   // the cusp moved
        {"x^2 - y^2*z", {"x", "y", "z"}, 1, false},       // Whitney umbrella
        {"z^2 - x^2*y^2", {"x", "y", "z"}, 1, false},     // non-isolated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const Poly<Rational> f = P(c.f, c.vars, DegRevLex);
        const NormalizationResult r = normalization({f});
        EXPECT_EQ(r.fractions.size(), c.fractions);
        for (const auto& [num, den] : r.fractions) {
            SCOPED_TRACE(num.to_string() + " / " + den.to_string());
            EXPECT_TRUE(integral_over(f, num, den));
            EXPECT_FALSE(in_ring(f, num, den));
        }
        // The presentation holds at the values of its variables: every
        // relation, cleared of denominators, vanishes on f = 0.
        ASSERT_EQ(r.values.size(), r.variables.size());
        for (const auto& g : r.generators) {
            SCOPED_TRACE(g.to_string());
            EXPECT_TRUE(vanishes_on(f, cleared_value(g, r, f)));
        }
        // A curve whose normalization is the line Q[t] is rational: genus 0
        // by the delta invariants of its singular points.
        if (c.curve && r.generators.empty() && r.variables.size() == 1) {
            EXPECT_EQ(plane_curve_genus(f), 0);
        }
        // A normal curve is regular: the Jacobian criterion finds no point.
        if (c.curve && !r.generators.empty()) {
            EXPECT_TRUE(contains_unit(singular_locus(r.generators, r.variables.size())))
                << testing_gb::show(r.generators);
        }
    }
}

TEST(Normalization, NormalRingsAddNoFraction) {
    // Smooth curves and surfaces, and the isolated surface singularities A1
    // and A2, which are normal (Serre's criterion): the criterion proves it.
    struct Case {
        const char* f;
        std::vector<std::string> vars;
    };
    const Case cases[] = {
        {"x^2 + y^2 - 1", {"x", "y"}},
        {"x*y*z - 1", {"x", "y", "z"}},
        {"x^2 + y^2 - z^2", {"x", "y", "z"}},
        {"x^2 + y^2 + z^3", {"x", "y", "z"}},
        {"x^2 - 2", {"x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        const NormalizationResult r = normalization({P(c.f, c.vars, DegRevLex)});
        EXPECT_TRUE(r.fractions.empty());
        EXPECT_EQ(r.generators.size(), 1u);
    }
}

TEST(Normalization, CuspBecomesTheLine) {
    // Q[x, y]/(y^2 - x^3) has normalization Q[t], t = y/x, x = t^2, y = t^3.
    const NormalizationResult r = normalization({P("y^2 - x^3", {"x", "y"}, DegRevLex)});
    ASSERT_EQ(r.fractions.size(), 1u);
    const auto& [num, den] = r.fractions.front();
    // y/x up to the relation: y*den - x*num vanishes on the curve.
    const Poly<Rational> x = P("x", {"x", "y"}), y = P("y", {"x", "y"});
    EXPECT_TRUE(vanishes_on(P("y^2 - x^3", {"x", "y"}), y * den - x * num));
    EXPECT_TRUE(r.generators.empty()) << testing_gb::show(r.generators);
    EXPECT_EQ(r.variables.size(), 1u);
}

TEST(Normalization, ZeroDimensionalIdealsBecomeReduced) {
    // The radical, not generator by generator: (x^2 + y, y^2) has radical (x, y).
    struct Case {
        std::vector<std::string> gens, vars;
        std::vector<std::string> radical;
    };
    const Case cases[] = {
        {{"x^3 - x^2"}, {"x"}, {"x^2 - x"}},
        {{"x^2 + y", "y^2"}, {"x", "y"}, {"x", "y"}},
        {{"x^2", "y^2"}, {"x", "y"}, {"x", "y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gens.front());
        const NormalizationResult r = normalization(testing_gb::Ps(c.gens, c.vars, DegRevLex));
        EXPECT_TRUE(ideals_equal(r.generators, testing_gb::Ps(c.radical, c.vars, DegRevLex)))
            << testing_gb::show(r.generators);
        EXPECT_TRUE(r.fractions.empty());
    }
    EXPECT_TRUE(normalization({}).generators.empty());
}

TEST(Normalization, RefusesWhatItCannotNormalize) {
    // A repeated factor (the ring is not reduced) and an ideal of two
    // generators that is neither principal nor zero-dimensional.
    EXPECT_THROW(normalization({P("x^2*y - x^2", {"x", "y"}, DegRevLex)}), Error);
    EXPECT_THROW(normalization(testing_gb::Ps({"x*y", "x*z"}, {"x", "y", "z"}, DegRevLex)), Error);
}

}  // namespace
}  // namespace tovalix
