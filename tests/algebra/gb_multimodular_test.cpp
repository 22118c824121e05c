// The multi-modular engine against Buchberger's algorithm over Q: the reduced
// basis is unique, so both must print the same, on the table of ideals of the
// rational engines' tests, on inputs scaled to 300-bit coefficients, and on an
// input whose coefficient the engine's first prime divides (an unlucky prime:
// its image has other leading monomials and must be outvoted, not taken as
// the shape of the answer).
#include <gtest/gtest.h>

#include "algebra/groebner/buchberger.h"
#include "algebra/groebner/gb_convert.h"
#include "algebra/groebner/gb_lex_hilbert.h"
#include "algebra/groebner/gb_multimodular.h"
#include "algebra/groebner/groebner_basis.h"
#include "algebra/groebner/reduction.h"
#include "groebner_test_util.h"
#include "poly/poly_arith.h"
#include "numbertheory/primes.h"
#include "base/deadline.h"
#include "base/error.h"

namespace tovalix {
namespace {

using testing_gb::P;
using testing_gb::Ps;
using testing_gb::show;


struct Case {
    const char* name;
    std::vector<std::string> vars;
    std::vector<std::string> gens;
    MonomialOrderKind order;
};

void expect_agreement(const Case& c) {
    SCOPED_TRACE(c.name);
    const auto gens = Ps(c.gens, c.vars, c.order);
    ModularStatistics stats;
    const auto r = groebner_basis_modular(gens, -1, &stats);
    const auto b = buchberger<Rational>(gens);
    ASSERT_TRUE(r.complete) << r.message;
    ASSERT_TRUE(b.complete);
    EXPECT_EQ(show(r.basis), show(b.basis));
    EXPECT_EQ(r.message.rfind("modular Groebner basis — ", 0), 0u) << r.message;
    EXPECT_TRUE(groebner_verification_report(r.basis).ok);
}

TEST(MultiModular, AgreesWithBuchberger) {
    std::vector<std::string> kv, cv;
    const auto kat = testing_gb::katsura(3, kv);
    const auto cyc = testing_gb::cyclic(4, cv);
    const std::vector<Case> cases = {
        {"two conics", {"x", "y"}, {"x^2 + y", "x*y - 1"}, Lex},
        {"fractions", {"x", "y"}, {"x^2/3 + 5*y/7", "x*y - 11/13"}, Lex},
        {"degree stop is no bound", {"x", "y", "z"}, {"x^2 + y*z", "y^2 + x*z", "z^2 + x*y + y*z"}, DegRevLex},
        {"signature counterexample", {"x", "y"}, {"x^2*y + 2*x^2 + y", "2*x^2*y^2 + x*y + 2"}, Lex},
        {"katsura-3 lex", kv, kat, Lex},
        {"cyclic-4 degrevlex", cv, cyc, DegRevLex},
        {"positive dimension", {"x", "y", "z"}, {"x*y - z^2", "y*z - x^2"}, DegRevLex},
        {"unit ideal", {"x", "y"}, {"x*y - 1", "x", "y^2 + 1"}, Lex},
    };
    for (const Case& c : cases) expect_agreement(c);
}

TEST(MultiModular, LargeCoefficients) {
    const std::string big = "(2^300 + 157)";
    const std::string big2 = "(3^190 - 2)";
    expect_agreement({"300-bit scaled", {"x", "y", "z"},
                      {big + "*x^2 + y*z - " + big2, "y^2 + " + big2 + "*x*z", big + "*z^2 + x*y + y*z/" + big2},
                      DegRevLex});
    expect_agreement({"300-bit lex", {"x", "y"}, {"x^2 + " + big + "*y", "x*y - " + big2 + "/" + big}, Lex});
}

TEST(MultiModular, DispatcherOnLargeNumerators) {
    // 300-bit numerators in three variables: the dispatcher's modular path
    const auto gens = Ps({"x^2 + (2^300 + 157)*y*z", "y^2 - x*z", "z^2 + x*y - 3"}, {"x", "y", "z"}, DegRevLex);
    EXPECT_EQ(show(groebner_basis_dispatch(gens, -1)), show(buchberger<Rational>(gens).basis));
}

TEST(MultiModular, UnluckyPrimeIsOutvoted) {
    // The first prime divides P: modulo it the generators are x^2, x*y, y^3,
    // whose basis has the leading monomial y^3 where the true basis has y^2.
    const mpz_class p = word_prime(0);
    mpz_class P5;
    mpz_pow_ui(P5.get_mpz_t(), p.get_mpz_t(), 5);
    const std::vector<std::string> xy = {"x", "y"};
    const auto gens = Ps({"x^2 + " + P5.get_str() + "*y", "x*y", "y^3"}, xy, Lex);
    ModularStatistics stats;
    const auto r = groebner_basis_modular(gens, -1, &stats);
    ASSERT_TRUE(r.complete);
    EXPECT_EQ(show(r.basis), show(Ps({"x^2 + " + P5.get_str() + "*y", "x*y", "y^2"}, xy, Lex)));
    EXPECT_EQ(stats.unlucky, 1u);
    EXPECT_NE(r.message.find("1 unlucky primes discarded"), std::string::npos) << r.message;
}

// A lift that contains the ideal but is not its basis.  P is the product of
// the first five primes of the engine: modulo each of them x = 0, so x*y - 1
// becomes -1 and the image is the unit ideal, while over Q the ideal is
// <x - P, P*y - 1>.  The five unit images agree, reproduce each other and [1]
// contains every generator; a check that stopped there answered [1].
TEST(MultiModular, LiftOfALargerIdealIsRefused) {
    mpz_class product = 1;
    for (std::size_t k = 0; k < 5; ++k) product *= word_prime(k);
    const std::string P = product.get_str();
    const std::vector<std::string> xy = {"x", "y"};
    for (MonomialOrderKind order : {Lex, DegRevLex}) {
        SCOPED_TRACE(order == Lex ? "lex" : "degrevlex");
        const auto gens = Ps({"x*y - 1", "x - " + P}, xy, order);
        const auto expected = Ps({"x - " + P, "y - 1/" + P}, xy, order);
        const auto r = groebner_basis_modular(gens, -1);
        ASSERT_TRUE(r.complete) << r.message;
        EXPECT_EQ(show(r.basis), show(expected));
        EXPECT_EQ(show(groebner_basis_dispatch(gens, -1)), show(expected));
    }
    // the same with a homogeneous ideal: the unit images cannot pass, since
    // their Hilbert function is below the ideal's
    const auto homogeneous = Ps({"x*y - z^2", "x - " + P + "*z"}, {"x", "y", "z"}, DegRevLex);
    const auto r = groebner_basis_modular(homogeneous, -1);
    ASSERT_TRUE(r.complete) << r.message;
    EXPECT_EQ(show(r.basis), show(buchberger<Rational>(homogeneous).basis));
}

// The check over Q that a lift must pass, its pairs shared out among the
// worker pool: the reduced basis of katsura-4 (dozens of pairs) passes; with
// a standard monomial added to one element the list generates another ideal,
// whose reduced basis differs from it, and fails.
TEST(MultiModular, PairCheckOverQ) {
    std::vector<std::string> vars;
    const auto gens = Ps(testing_gb::katsura(4, vars), vars, DegRevLex);
    const auto basis = buchberger<Rational>(gens).basis;
    const gb::MonomialLayout L = gb::layout_of(vars, DegRevLex);
    const auto passes = [&](const std::vector<Poly<Rational>>& list) {
        std::vector<gb::WorkPoly<mpz_class>> work;
        for (const auto& g : list) work.push_back(gb::to_work(L, g));
        return gb::is_basis(L, gb::IntegerCoefficients{}, work);
    };
    EXPECT_TRUE(passes(basis));
    // (not the linear element: its leading variable occurs in no other leading
    // monomial, so every pair with it passes by the product criterion)
    for (std::size_t k : {std::size_t{1}, basis.size() / 2, basis.size() - 1}) {
        SCOPED_TRACE(k);
        auto changed = basis;
        changed[k] = changed[k] + P("u4", vars, DegRevLex);
        ASSERT_NE(show(buchberger<Rational>(changed).basis), show(changed));
        EXPECT_FALSE(passes(changed));
    }
}

TEST(MultiModular, PrimesDividingADenominatorArePassedOver) {
    const mpz_class p = word_prime(0);
    const std::vector<std::string> xy = {"x", "y"};
    expect_agreement({"denominator", xy, {"x^2 + y/" + p.get_str(), "x*y - 1"}, Lex});
}

TEST(MultiModular, RationalReconstruction) {
    const mpz_class M = mpz_class(word_prime(0)) * word_prime(1);
    for (const mpq_class& q : {mpq_class(1, 2), mpq_class(-7, 3), mpq_class(0), mpq_class(123456789, 1000003)}) {
        mpz_class inv;
        mpz_invert(inv.get_mpz_t(), q.get_den().get_mpz_t(), M.get_mpz_t());
        mpz_class x = q.get_num() * inv;
        mpz_fdiv_r(x.get_mpz_t(), x.get_mpz_t(), M.get_mpz_t());
        mpq_class out;
        ASSERT_TRUE(rational_reconstruction(x, M, out));
        EXPECT_EQ(out, q);
    }
}

// The lex basis by change of order equals the one of a direct lex run of
// Buchberger's algorithm; ideals that are not zero-dimensional are passed on.
TEST(MultiModular, LexByChangeOfOrderAgreesWithBuchberger) {
    std::vector<std::string> k3, k4, c3;
    const auto kat3 = testing_gb::katsura(3, k3);
    const auto kat4 = testing_gb::katsura(4, k4);
    const auto cyc3 = testing_gb::cyclic(3, c3);
    const std::vector<std::string> xyz = {"x", "y", "z"};
    const std::vector<Case> cases = {
        {"two conics", {"x", "y"}, {"x^2 + y", "x*y - 1"}, Lex},
        {"fractions", {"x", "y"}, {"x^2/3 + 5*y/7", "x*y - 11/13"}, Lex},
        {"not in shape position", xyz, {"x^2 - 1", "y^2 - 1", "z^2 - 1", "x*y*z - 1"}, Lex},
        {"a double point", {"x", "y"}, {"x^2", "y^2 - x", "x*y"}, Lex},
        {"katsura-3", k3, kat3, Lex},
        {"katsura-4", k4, kat4, Lex},
        {"cyclic-3", c3, cyc3, Lex},
        {"sphere, cylinder and plane", xyz, {"x^2 + y^2 + z^2 - 4", "x^2 + y^2 - 2*z", "x - y/2 + z/3 - 1/5"}, Lex},
        {"unit ideal", {"x", "y"}, {"x*y - 1", "x", "y^2 + 1"}, Lex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gens = Ps(c.gens, c.vars, Lex);
        ModularStatistics stats;
        const auto r = groebner_basis_lex_fglm(gens, &stats);
        const auto b = buchberger<Rational>(gens);
        ASSERT_TRUE(r.complete) << r.message;
        ASSERT_TRUE(b.complete);
        EXPECT_EQ(show(r.basis), show(b.basis));
        EXPECT_EQ(r.message.rfind("lex by FGLM", 0), 0u) << r.message;
    }
    for (const Case& c : std::vector<Case>{{"a curve", xyz, {"x*y - z^2", "y*z - x^2"}, Lex},
                                            {"a plane and a line", xyz, {"x*z", "y*z"}, Lex}}) {
        SCOPED_TRACE(c.name);
        const auto r = groebner_basis_lex_fglm(Ps(c.gens, c.vars, Lex));
        EXPECT_FALSE(r.complete);
        EXPECT_NE(r.message.find("not zero-dimensional"), std::string::npos) << r.message;
    }
}

// Quotients of thousands of standard monomials, where the change of order
// would fill a table of D^2 words and the direct lex run is cheap: the
// dispatcher's lex basis is the one found by hand, the generators reduce to
// zero by it, and it is a Groebner basis.  The change of order tries the road
// it is handed first and answers with it, and takes FGLM when that road runs
// past its trial.
TEST(MultiModular, LargeQuotientsTakeTheCheaperRoad) {
    for (const auto& c : testing_gb::large_quotient_binomial_systems()) {
        SCOPED_TRACE(c.name);
        const auto gens = Ps(c.gens, c.vars, Lex);
        const auto basis = groebner_basis(gens);
        EXPECT_EQ(show(basis), show(Ps(c.basis, c.vars, Lex)));
        for (const auto& g : gens) EXPECT_TRUE(normal_form(g, basis).is_zero()) << g.to_string();
        EXPECT_TRUE(is_groebner_basis(basis));
    }
    const auto gens = Ps({"x^40*y - 1", "y^50*x - 1"}, {"x", "y"}, Lex);  // 1999 standard monomials
    // The road's answer is found before its trial (of a tenth of a second on
    // the wall clock, which a busy machine could pass even on a quick road).
    GroebnerResult direct = buchberger<Rational>(gens);
    direct.message = "the direct road";
    const auto quick =
        groebner_basis_lex_fglm(gens, nullptr, [&](const std::vector<Poly<Rational>>&) { return direct; });
    ASSERT_TRUE(quick.complete);
    EXPECT_EQ(quick.message, "the direct road");
    EXPECT_EQ(show(quick.basis), show(Ps({"x - y^1949", "y^1999 - 1"}, {"x", "y"}, Lex)));
    const auto stuck = groebner_basis_lex_fglm(gens, nullptr, [](const std::vector<Poly<Rational>>&) -> GroebnerResult {
        for (;;) check_wall_clock_limit();
    });
    ASSERT_TRUE(stuck.complete) << stuck.message;
    EXPECT_EQ(stuck.message.rfind("lex by FGLM", 0), 0u) << stuck.message;
    EXPECT_EQ(show(stuck.basis), show(quick.basis));
    // a small quotient takes the change of order at once
    const auto small = groebner_basis_lex_fglm(Ps({"x^5*y - 1", "y^4*x - 1"}, {"x", "y"}, Lex), nullptr,
                                               [](const std::vector<Poly<Rational>>&) -> GroebnerResult {
                                                   throw Error(ErrorCode::kInternalError, "not tried");
                                               });
    EXPECT_EQ(small.message.rfind("lex by FGLM", 0), 0u) << small.message;
}

// The Hilbert-driven lex route gives Buchberger's lex basis for ideals of
// every dimension, the ones the change of order passes on included.
TEST(MultiModular, LexByHilbertFunctionAgreesWithBuchberger) {
    std::vector<std::string> k3, k3c, c4;
    const auto kat3 = testing_gb::katsura(3, k3);
    std::vector<std::string> curve = testing_gb::katsura(3, k3c);
    curve.pop_back();
    const auto cyc4 = testing_gb::cyclic(4, c4);  // a union of curves
    const std::vector<std::string> xyz = {"x", "y", "z"};
    const std::vector<Case> cases = {
        {"a curve", xyz, {"x*y - z^2", "y*z - x^2"}, Lex},
        {"a plane and a line", xyz, {"x*z", "y*z"}, Lex},
        {"twisted cubic", xyz, {"x^2 - y", "x^3 - z"}, Lex},
        {"fractions, a surface", xyz, {"x^2/3 + 5*y*z/7 - 1"}, Lex},
        {"two conics", {"x", "y"}, {"x^2 + y", "x*y - 1"}, Lex},
        {"katsura-3", k3, kat3, Lex},
        {"katsura-3 without its last equation", k3c, curve, Lex},
        {"cyclic-4", c4, cyc4, Lex},
        {"unit ideal", {"x", "y"}, {"x*y - 1", "x", "y^2 + 1"}, Lex},
        {"homogeneous", xyz, {"x^2 - y*z", "x*y - z^2"}, Lex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gens = Ps(c.gens, c.vars, Lex);
        const auto r = groebner_basis_lex_hilbert(gens);
        const auto b = buchberger<Rational>(gens);
        ASSERT_TRUE(r.complete) << r.message;
        ASSERT_TRUE(b.complete);
        EXPECT_EQ(show(r.basis), show(b.basis));
        EXPECT_EQ(show(groebner_basis(gens)), show(b.basis));
    }
}

TEST(MultiModular, EmptyInput) {
    const auto r = groebner_basis_modular({}, Lex);
    ASSERT_EQ(r.basis.size(), 1u);
    EXPECT_TRUE(r.basis[0].is_zero());
    EXPECT_TRUE(r.complete);
}

}  // namespace
}  // namespace tovalix
