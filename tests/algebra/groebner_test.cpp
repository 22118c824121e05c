// Groebner bases.  Every basis is checked independently of the engine that
// made it: all S-pairs reduce to zero (plain pair walk, uncapped), every
// generator reduces to zero, and the bases in lex and in degrevlex reduce
// each other to zero (the same ideal, computed twice).
#include <gtest/gtest.h>

#include <cstdlib>

#include "algebra/groebner/buchberger.h"
#include "algebra/groebner/f4.h"
#include "algebra/groebner/f5.h"
#include "algebra/groebner/gb_modp.h"
#include "base/thread_pool.h"
#include "algebra/groebner/groebner_basis.h"
#include "algebra/groebner/reduction.h"
#include "base/deadline.h"
#include "base/error.h"
#include "groebner_test_util.h"
#include "tests/support/cpu_time.h"
#include "poly/poly_arith.h"

namespace tovalix {
namespace {

using testing_gb::P;
using testing_gb::Ps;
using testing_gb::show;


// Checks that Buchberger's algorithm, F4, F5, the fixed strategies and the dispatcher all return
// the same reduced Groebner bases, and tests the engine selection table, the wall-clock limit and
// the reduction primitives beneath them. Each basis is checked on its own terms: it passes the
// verification report, every generator reduces to zero by it, and every element is monic. The lex
// and degrevlex bases of one ideal must also reduce each other to zero. The shared table from
// ideal_cases drives both the cross-engine test and the fixed-strategy test. in_order restamps a
// polynomial's order kind so that it can be reduced by a basis built in another order.
std::vector<Poly<Rational>> in_order(std::vector<Poly<Rational>> v, MonomialOrderKind o) {
    for (auto& p : v) p.order_kind = o;
    return v;
}

// The basis order is read from basis[0], so basis must hold at least one element; each engine
// returns at least one element, a zero polynomial for the zero ideal.
void expect_basis_of(const std::vector<Poly<Rational>>& basis, const std::vector<Poly<Rational>>& gens,
                     const std::string& what) {
    const GroebnerVerification v = groebner_verification_report(basis);
    EXPECT_TRUE(v.ok) << what << ": " << v.message;
    for (const auto& g : gens) {
        // Each generator is restamped to the basis's order before reduction, so that a generator
        // built in one order can still be checked against a basis in the other.
        EXPECT_TRUE(normal_form(in_order({g}, basis[0].order_kind)[0], basis).is_zero()) << what << ": generator "
                                                                                      << g.to_string();
    }
    // A reduced basis is monic, so a leading coefficient other than 1 fails even when the ideal is
    // right.
    for (const auto& b : basis) EXPECT_TRUE(leading_coefficient(b).is_one()) << what;
}

struct IdealCase {
    const char* name;
    std::vector<std::string> vars;
    std::vector<std::string> gens;
};

// Gives a fixed table of small ideals, then appends katsura-3, cyclic-4 and cyclic-5, whose
// generators and variable lists come from the test helpers.
std::vector<IdealCase> ideal_cases() {
    std::vector<IdealCase> cases = {
        {"two conics", {"x", "y"}, {"x^2 + y", "x*y - 1"}},
        {"one pair changes both generators", {"x", "y"}, {"x*y^2 + y", "x^2*y - x*y^2 - 1"}},
        {"degree stop is no bound", {"x", "y", "z"}, {"x^2 + y*z", "y^2 + x*z", "z^2 + x*y + y*z"}},
        {"signature counterexample", {"x", "y"}, {"x^2*y + 2*x^2 + y", "2*x^2*y^2 + x*y + 2"}},
        {"principal", {"x", "y"}, {"3*x^2*y - 6*y"}},
        {"monomial", {"x", "y", "z"}, {"x^2*y", "y^3*z", "x*z^2"}},
        {"unit", {"x", "y"}, {"x*y - 1", "x"}},
        {"large coefficients", {"x", "y"},
         {"123456789012345678901234567890*x^2 - y", "x*y - 98765432109876543210987654321"}},
    };
    for (std::size_t n : {3}) {
        IdealCase c{"katsura", {}, {}};
        c.gens = testing_gb::katsura(n, c.vars);
        cases.push_back(c);
    }
    for (std::size_t n : {4, 5}) {
        IdealCase c{"cyclic", {}, {}};
        c.gens = testing_gb::cyclic(n, c.vars);
        cases.push_back(c);
    }
    return cases;
}

TEST(Buchberger, BasesOfATableOfIdealsInLexAndDegrevlex) {
    for (const IdealCase& c : ideal_cases()) {
        // The variable count is part of the label because the two cyclic rows share one name.
        const std::string what = std::string(c.name) + " " + std::to_string(c.vars.size());
        auto lex = buchberger(Ps(c.gens, c.vars, Lex));
        auto grevlex = buchberger(Ps(c.gens, c.vars, DegRevLex));
        ASSERT_TRUE(lex.complete) << what << ": " << lex.message;
        ASSERT_TRUE(grevlex.complete) << what << ": " << grevlex.message;
        expect_basis_of(lex.basis, Ps(c.gens, c.vars), what + " lex");
        expect_basis_of(grevlex.basis, Ps(c.gens, c.vars, DegRevLex), what + " degrevlex");
        // Containment in both directions: lex elements reduce to zero by the degrevlex basis and
        // the other way round, so both bases generate the same ideal.
        for (const auto& b : lex.basis) {
            EXPECT_TRUE(normal_form(in_order({b}, DegRevLex)[0], grevlex.basis).is_zero()) << what;
        }
        for (const auto& b : grevlex.basis) {
            EXPECT_TRUE(normal_form(in_order({b}, Lex)[0], lex.basis).is_zero()) << what;
        }
        // a basis is its own basis; F4 finds the same reduced bases
        EXPECT_EQ(show(buchberger(lex.basis).basis), show(lex.basis)) << what;
        // F4 is compared only in degrevlex here, since lex rows would make its reducer rows far
        // too large.
        auto f4 = groebner_basis_f4_ex(Ps(c.gens, c.vars, DegRevLex));
        EXPECT_TRUE(f4.complete) << what << ": " << f4.message;
        EXPECT_EQ(show(f4.basis), show(grevlex.basis)) << what;
        for (MonomialOrderKind o : {Lex, DegRevLex}) {
            // F5 may meet the pair cap (cyclic-5 in lex takes 2,711 signatures): then
            // it says so, and the selection moves on
            auto f5 = groebner_basis_f5(Ps(c.gens, c.vars, o));
            // An incomplete F5 run is accepted only with this exact pair-cap message; that case is
            // skipped, not compared.
            if (!f5.complete) {
                EXPECT_EQ(f5.message, "F5: MAX_PAIRS limit reached; basis may be incomplete") << what;
                continue;
            }
            EXPECT_EQ(show(f5.basis), show(o == Lex ? lex.basis : grevlex.basis)) << what;
        }
    }
}

TEST(F4, BatchesOnThePoolAndInlineGiveOneResult) {
    std::vector<std::string> vars;
    const auto gens = Ps(testing_gb::cyclic(5, vars), vars, DegRevLex);
    // The direct run starts from the test thread, while the second run is submitted to the pool
    // itself. Their bases, pair counters and messages must match, so where the batches run may not
    // change the result.
    const auto direct = groebner_basis_f4_ex(gens);  // batches above 8 pairs go to the pool
    const auto inlined = ThreadPool::instance().submit([&] { return groebner_basis_f4_ex(gens); }).get();
    ASSERT_TRUE(direct.complete) << direct.message;
    EXPECT_EQ(show(direct.basis), show(inlined.basis));
    EXPECT_EQ(direct.pairs_processed, inlined.pairs_processed);
    EXPECT_EQ(direct.pairs_skipped_chain_criterion, inlined.pairs_skipped_chain_criterion);
    EXPECT_EQ(direct.message, inlined.message);
}

// F4's batches of cyclic-8 run on the pool's workers beside the calling
// thread, under its limit: each thread ends within the limit and the longest
// stretch between two polls, on the CPU clock (on a machine whose other jobs
// take every core the wall clock stretches while the threads wait for one).
TEST(GroebnerBasis, CyclicEightEndsAtTheDeadline) {
    std::vector<std::string> vars;
    const auto gens = Ps(testing_gb::cyclic(8, vars), vars, DegRevLex);
    // Allowed CPU seconds per thread: the 2 s limit plus slack scaled for sanitizer builds, so a
    // slowdown factor of 1 gives 3.5 s.
    const double within = 2.0 + 1.5 * test_support::kSanitizerSlowdown;
    set_wall_clock_limit(2);
    const test_support::CpuStopwatch caller(test_support::CpuStopwatch::Clock::kThread);
    const test_support::CpuStopwatch all(test_support::CpuStopwatch::Clock::kProcess);
    try {
        // Cyclic-8 is not expected to finish within the limit; the run must end by throwing, and
        // any completion is a failure.
        groebner_basis_or_throw(gens);
        ADD_FAILURE() << "cyclic-8 finished within 2 s";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 304) << e.what();
    }
    // Set back to 0 before the timing checks so that the 2 s limit does not reach later tests.
    set_wall_clock_limit(0);
    EXPECT_LT(caller.seconds(), within);
    // Process CPU time covers the caller plus every worker: with 8 workers and a factor of 1 the
    // bound is 9 × 3.5 = 31.5 s.
    EXPECT_LT(all.seconds(), within * static_cast<double>(1 + ThreadPool::instance().worker_count()));
}

TEST(Buchberger, KnownBases) {
    const std::vector<std::string> xy{"x", "y"};
    EXPECT_EQ(show(buchberger(Ps({"x^2 + y", "x*y - 1"}, xy)).basis), show(Ps({"x + y^2", "y^3 + 1"}, xy)));
    EXPECT_EQ(show(buchberger(Ps({"x*y^2 + y", "x^2*y - x*y^2 - 1"}, xy)).basis),
              show(Ps({"x - y + 1", "y^2 - y + 1"}, xy)));
    EXPECT_EQ(show(buchberger(Ps({"x*y - 1", "x"}, xy)).basis), show(Ps({"1"}, xy)));
    // [x, y]: one pair, dropped by the product criterion
    auto r = buchberger(Ps({"y", "x"}, xy));
    EXPECT_EQ(show(r.basis), show(Ps({"x", "y"}, xy)));
    EXPECT_EQ(r.pairs_skipped_product_criterion, 1u);
    // zero generators only: the zero polynomial over "x"
    r = buchberger(std::vector<Poly<Rational>>{Poly<Rational>(Rational(0), xy)});
    ASSERT_EQ(r.basis.size(), 1u);
    EXPECT_TRUE(r.basis[0].is_zero());
    EXPECT_EQ(r.basis[0].variables, std::vector<std::string>{"x"});
}

TEST(Buchberger, OverAPrimeField) {
    const std::vector<std::string> xy{"x", "y"};
    std::vector<Poly<ModularIntRT>> gens;
    for (const auto& g : Ps({"x^2 + y", "x*y - 1"}, xy)) {
        Poly<ModularIntRT> m;
        m.variables = xy;
        for (const auto& t : g.terms) {
            // Coefficients pass through the numerator's get_si, so this conversion holds only for
            // integer coefficients that fit in a long, as the generators here do.
            m.add_term(t.monomial, ModularIntRT(t.coefficient.numerator().get_si(), 32003));
        }
        gens.push_back(m);
    }
    auto r = buchberger(gens);
    ASSERT_TRUE(r.complete);
    ASSERT_EQ(r.basis.size(), 2u);
    // to_string lists terms in ascending lex order, so the leading term is printed last.
    EXPECT_EQ(r.basis[0].to_string(), "(1)*y^2 + (1)*x");  // x + y^2, terms ascending in lex
    EXPECT_EQ(r.basis[1].to_string(), "(1) + (1)*y^3");
    // F4 over the same field, on a system large enough for pooled batches
    std::vector<std::string> vars;
    std::vector<Poly<ModularIntRT>> c5;
    for (const auto& g : Ps(testing_gb::cyclic(5, vars), vars, DegRevLex)) {
        Poly<ModularIntRT> m;
        m.variables = g.variables;
        m.order_kind = DegRevLex;
        for (const auto& t : g.terms) m.add_term(t.monomial, ModularIntRT(t.coefficient.numerator().get_si(), 32003));
        c5.push_back(m);
    }
    // Both engines run over the same prime field of 32003, and their outputs are compared element
    // by element in the printed form.
    const auto b = buchberger(c5), f = f4(c5);
    ASSERT_TRUE(b.complete && f.complete) << f.message;
    ASSERT_EQ(b.basis.size(), f.basis.size());
    for (std::size_t k = 0; k < b.basis.size(); ++k) EXPECT_EQ(b.basis[k].to_string(), f.basis[k].to_string());
}

// The two fixed strategies answer Buchberger's reduced basis in both orders,
// F5's pair cap (cyclic-5 in lex) included; no generator left is the zero ideal.
TEST(GroebnerBasis, FixedStrategiesGiveBuchbergersBasis) {
    for (const IdealCase& c : ideal_cases()) {
        for (MonomialOrderKind o : {Lex, DegRevLex}) {
            const std::string what = std::string(c.name) + " " + std::to_string(c.vars.size()) + " order " +
                                     std::to_string(static_cast<int>(o));
            const auto gens = Ps(c.gens, c.vars, o);
            const std::string expected = show(buchberger(gens).basis);
            EXPECT_EQ(show(groebner_basis_f5_then_buchberger(gens)), expected) << what;
            // F4 in lex closes its reducer rows to every tail term: katsura and
            // cyclic there take gigabytes, so lex meets F4 only on the small ideals.
            if (o == DegRevLex || c.vars.size() <= 2) {
                EXPECT_EQ(show(groebner_basis_f4_then_buchberger(gens)), expected) << what;
            }
            EXPECT_EQ(show(groebner_basis_dispatch(gens, -1)), expected) << what;
        }
    }
    // Empty input and zero-only input both give one zero polynomial over "x", even though the
    // second input was built over x and y.
    for (const auto& gens : {std::vector<Poly<Rational>>{}, std::vector<Poly<Rational>>{P("0", {"x", "y"})}}) {
        for (const auto& basis : {groebner_basis_f5_then_buchberger(gens), groebner_basis_f4_then_buchberger(gens)}) {
            ASSERT_EQ(basis.size(), 1u);
            EXPECT_TRUE(basis[0].is_zero());
            EXPECT_EQ(basis[0].variables, std::vector<std::string>{"x"});
        }
    }
}

// The selection table at its edges.
TEST(GroebnerBasis, EngineSelectionTable) {
    using E = GroebnerEngine;
    auto measures = [](std::size_t n, std::size_t m, std::size_t d, std::size_t bits, bool homogeneous, bool lex) {
        GroebnerInputMeasures g;
        g.variables = n;
        g.generators = m;
        g.degree = d;
        g.bits = bits;
        g.homogeneous = homogeneous;
        g.lex = lex;
        return g;
    };
    struct Row {
        const char* name;
        GroebnerInputMeasures m;
        std::vector<E> engines;
    };
    // The rows sit on either side of each threshold in the table: 64 against 65 bits, 256 against
    // 257 bits for the modular engine, and six against seven variables. Each row lists the engines
    // in the order they are tried.
    const std::vector<Row> rows = {
        {"small", measures(2, 2, 2, 3, false, false), {E::Buchberger, E::F4}},
        {"small in lex", measures(2, 2, 2, 3, false, true), {E::Buchberger, E::F5}},
        {"64-bit numerators are still small", measures(2, 2, 2, 64, false, false), {E::Buchberger, E::F4}},
        {"65 bits are not", measures(2, 2, 2, 65, false, false), {E::F4, E::Buchberger}},
        {"four inhomogeneous in three variables", measures(3, 4, 2, 3, false, false), {E::F5, E::F4, E::Buchberger}},
        {"four homogeneous of degree 4", measures(3, 4, 4, 3, true, false), {E::F4, E::Buchberger}},
        {"256 bits: no modular engine", measures(2, 3, 2, 256, false, false), {E::F4, E::Buchberger}},
        {"257 bits", measures(2, 3, 2, 257, false, false), {E::Modular, E::F4, E::Buchberger}},
        {"257 bits in seven variables", measures(7, 3, 2, 257, true, false), {E::Modular, E::F5, E::F4, E::Buchberger}},
        {"six variables", measures(6, 2, 2, 3, true, false), {E::F5, E::F4, E::Buchberger}},
        {"seven variables", measures(7, 2, 2, 3, true, false), {E::Modular, E::F5, E::F4, E::Buchberger}},
        {"lex beyond the small inputs", measures(3, 4, 2, 3, false, true),
         {E::LexFglm, E::LexHilbert, E::Buchberger, E::F5}},
        {"lex in seven variables", measures(7, 4, 2, 3, false, true), {E::LexFglm, E::LexHilbert, E::Buchberger, E::F5}},
        {"lex with 300 bits", measures(3, 3, 2, 300, false, true),
         {E::Modular, E::LexFglm, E::LexHilbert, E::Buchberger, E::F5}},
        {"lex in one variable", measures(1, 4, 5, 3, false, true), {E::Buchberger, E::F5}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(groebner_engine_order(r.m), r.engines);
    }
    // Degree 4 comes from y^4 and bits 2 from the coefficient 3; x^2 + y mixes degrees 2 and 1, so
    // the input is not homogeneous.
    const GroebnerInputMeasures m = groebner_input_measures(Ps({"x^2 + y", "x*y - 3", "y^4"}, {"x", "y"}, DegRevLex));
    EXPECT_EQ(m.variables, 2u);
    EXPECT_EQ(m.generators, 3u);
    EXPECT_EQ(m.degree, 4u);
    EXPECT_EQ(m.bits, 2u);
    EXPECT_FALSE(m.homogeneous);
    EXPECT_FALSE(m.lex);
}

TEST(Buchberger, MismatchedVariablesAndDispatchErrors) {
    // When generators have mismatched variable lists, buchberger and the dispatcher throw, while
    // groebner_basis returns an empty vector.
    EXPECT_THROW(buchberger(std::vector<Poly<Rational>>{P("x", {"x", "y"}), P("z", {"x", "z"})}), Error);
    EXPECT_THROW(groebner_basis_dispatch({P("x", {"x", "y"}), P("z", {"x", "z"})}, Lex), Error);
    EXPECT_TRUE(groebner_basis({P("x", {"x", "y"}), P("z", {"x", "z"})}).empty());
    auto zero = groebner_basis({});
    ASSERT_EQ(zero.size(), 1u);
    EXPECT_TRUE(zero[0].is_zero());
}

TEST(Reduction, StepsNormalFormsAndMembership) {
    const std::vector<std::string> x1{"x", "y"};
    // x*y + x by [x]: the lex-smallest divisible term first, then x*y
    auto s1 = reduce_step(P("x*y + x", x1), {P("x", x1)}, UINT64_MAX);
    ASSERT_TRUE(s1.reduced);
    EXPECT_EQ(s1.poly, P("x*y", x1));
    EXPECT_FALSE(reduce_step(P("x*y + x", x1), {P("x", x1)}, 0).reduced);
    EXPECT_TRUE(reduce_to_normal_form(P("x*y + x", x1), {P("x", x1)}).is_zero());
    // lcm of x^2 and x*y is x^2*y: (y/2)(2x^2 + y) - (x/3)(3x*y + 1) = x^2*y + y^2/2 - x^2*y - x/3
    // = y^2/2 - x/3.
    EXPECT_EQ(s_polynomial(P("2*x^2 + y", x1), P("3*x*y + 1", x1)), P("y^2/2 - x/3", x1));
    // An S-polynomial with the zero polynomial is expected to return the other operand unchanged.
    EXPECT_EQ(s_polynomial(Poly<Rational>(Rational(0), x1), P("x", x1)), P("x", x1));
    // the capped normal form says when it stopped; the full one does not stop
    const std::vector<std::string> v{"x"};
    std::string big = "x^150";
    bool stopped = false;
    // Reducing x^150 by x - 1 lowers the degree by one per step, so reaching 1 takes 150 steps.
    // The capped form reports that it stopped before getting there; normal_form continues until it
    // reaches 1.
    auto capped = reduce_to_normal_form(P(big, v), {P("x - 1", v)}, &stopped);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(capped.is_zero());
    EXPECT_EQ(normal_form(P(big, v), {P("x - 1", v)}), P("1", v));
    // With an empty basis only the zero polynomial is a member.
    EXPECT_TRUE(ideal_membership(Poly<Rational>(Rational(0), v), {}));
    EXPECT_FALSE(ideal_membership(P("x", x1), {}));
    EXPECT_FALSE(ideal_membership(P("x", x1), {P("y", x1)}));
    auto basis = buchberger(Ps({"x^2 + y", "x*y - 1"}, x1)).basis;
    // An explicit combination of the generators, (x - 7y^3)·g1 + y·g2, has to be recognised as a
    // member.
    EXPECT_TRUE(ideal_membership(P("(x^2 + y)*(x - 7*y^3) + (x*y - 1)*y", x1), basis));
    EXPECT_FALSE(ideal_membership(P("x + y", x1), basis));
}

TEST(Reduction, AReducerKeptForManyPolynomialsGivesTheirNormalForms) {
    // cyclic-4's degrevlex basis over Q and mod 32003; each remainder is
    // standard (no term divisible by a leading monomial) and differs from
    // its polynomial by a member of the ideal
    std::vector<std::string> vars;
    const auto eqs = testing_gb::cyclic(4, vars);
    const auto G = buchberger(Ps(eqs, vars, DegRevLex)).basis;
    ASSERT_FALSE(G.empty());
    ASSERT_EQ(G.front().order_kind, DegRevLex);
    // The reducer is built once from G and reused for every case. Each result is checked three
    // ways: no term is divisible by a leading monomial, it differs from the input by an ideal
    // member, and it equals normal_form.
    const NormalFormReducer<Rational> reduce(G);
    const std::vector<std::string> cases = {"x0^5*x1 - 3/7*x2^4", "x3^9 + x0*x1*x2*x3", "2/3", "x1^2*x3^3 - x0", "0"};
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        const Poly<Rational> f = P(c, vars, DegRevLex);
        const Poly<Rational> r = reduce(f);
        for (const auto& t : r.terms) {
            for (const auto& g : G) EXPECT_FALSE(leading_monomial(g).divides(t.monomial)) << r.to_string();
        }
        Poly<Rational> d = f - r;
        // The difference is restamped to degrevlex before the membership test, to match G.
        d.order_kind = DegRevLex;
        EXPECT_TRUE(ideal_membership(d, G));
        EXPECT_EQ(r, normal_form(f, G));
    }
    // The same reducer check repeated on G's images modulo 32003.
    const ModularRing field = prime_field_of(mpz_class(32003));
    std::vector<Poly<ModularIntRT>> Gp;
    for (const auto& g : G) Gp.push_back(polynomial_mod_p(g, field));
    const NormalFormReducer<ModularIntRT> reduce_p(Gp);
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        const Poly<ModularIntRT> f = polynomial_mod_p(P(c, vars, DegRevLex), field);
        EXPECT_EQ(reduce_p(f), normal_form(f, Gp));
    }
    // nothing to reduce by, and a polynomial over other variables
    const NormalFormReducer<Rational> none({});
    // A reducer with no polynomials returns its input unchanged; a polynomial over other variables
    // is refused with an Error.
    EXPECT_EQ(none(P("x0 + 1", vars, DegRevLex)), P("x0 + 1", vars, DegRevLex));
    EXPECT_THROW(reduce(P("x + 1", {"x"}, DegRevLex)), Error);
}

TEST(Reduction, InterreduceAndTheBasisTest) {
    const std::vector<std::string> v{"x", "y"};
    std::vector<Poly<Rational>> twice{P("2*x", v), P("4*x", v)};
    // Duplicates up to a scalar collapse into one element, made monic: 2x and 4x both give x.
    EXPECT_EQ(show(interreduce(twice)), show(Ps({"x"}, v)));
    std::vector<Poly<Rational>> zeros{Poly<Rational>(Rational(0), v)};
    // Unlike buchberger, interreduce drops zero polynomials completely and can return an empty
    // list.
    EXPECT_TRUE(interreduce(zeros).empty());
    // An empty list passes the basis test, since it has no pairs to check.
    EXPECT_TRUE(is_groebner_basis<Rational>({}));
    EXPECT_FALSE(is_groebner_basis(Ps({"x^2 + y", "x*y - 1"}, v)));
    EXPECT_TRUE(is_groebner_basis(Ps({"x + y^2", "y^3 + 1"}, v)));
    const GroebnerVerification bad = groebner_verification_report(Ps({"x^2 + y", "x*y - 1"}, v));
    EXPECT_FALSE(bad.ok);
    // The report names the first pair whose S-polynomial fails to reduce to zero, using indices
    // into the list it was given.
    EXPECT_EQ(bad.message, "S-polynomial S(g_0, g_1) does not reduce to 0 modulo G");
}

}  // namespace
}  // namespace tovalix
