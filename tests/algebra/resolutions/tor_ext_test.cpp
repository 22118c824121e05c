// Tor and Ext: the dimensions of finite-length modules against Singular's
// (homolog.lib, vdim), Tor balanced (resolving either side gives the same
// graded pieces), Tor with the residue field giving the graded Betti numbers,
// vanishing against regular sequences and below the codimension, and the
// Euler characteristic of the Ext modules against the Hilbert numerator.
#include <gtest/gtest.h>

#include <map>

#include "algebra/groebner/gb_modp.h"
#include "algebra/ideals/hilbert.h"
#include "algebra/resolutions/tor_ext.h"
#include "base/error.h"
#include "tests/algebra/ideals/ideal_test_util.h"

namespace tovalix {
namespace {

using testing_ideals::ideal_of;

struct Counts {
    uint64_t rank;
    std::size_t generators, relations;
    bool operator==(const Counts&) const = default;
};

template <typename T>
Counts counts(const ModulePresentation<T>& m) {
    return {m.rank, m.generators.size(), m.relations.size()};
}

// dim_K of a finite-length graded module; -1 when it is infinite.
template <typename T>
long total_dimension(const ModulePresentation<T>& m) {
    const std::optional<GradedDimensions> d = finite_graded_dimensions(module_hilbert_series(m));
    if (!d) return -1;
    mpz_class sum = 0;
    for (const mpz_class& c : d->dims) sum += c;
    return sum.get_si();
}

// t^lowest N(t) as a map from powers to coefficients, summed over terms.
using Laurent = std::map<int64_t, mpz_class>;
void add_to(Laurent& acc, const GradedHilbertSeries& h, int sign) {
    for (std::size_t e = 0; e < h.numerator.size(); ++e) acc[h.lowest + static_cast<int64_t>(e)] += sign * h.numerator[e];
    std::erase_if(acc, [](const auto& kv) { return kv.second == 0; });
}

struct TorCase {
    std::vector<std::string> vars, I, J;
    std::vector<long> dims;  // dim Tor_0, Tor_1, ... (Singular)
};

TEST(TorExt, FiniteLengthTorMatchesThePeerAndIsBalanced) {
    const std::vector<TorCase> cases = {
        {{"x", "y"}, {"x^2", "y^3"}, {"x^3", "x*y", "y^2"}, {3, 6, 3}},
        {{"x", "y", "z"}, {"x^2", "y^2", "z^2"}, {"x*y", "y*z", "x*z"}, {4, 9, 5, 0}},
        {{"x", "y", "z"}, {"x^2", "y^2", "z^2"}, {"x", "y", "z"}, {1, 3, 3, 1}},
    };
    for (const TorCase& c : cases) {
        SCOPED_TRACE(c.I.front() + " / " + c.J.front());
        const Ideal I = ideal_of(c.I, c.vars), J = ideal_of(c.J, c.vars);
        for (uint64_t i = 0; i < c.dims.size(); ++i) {
            SCOPED_TRACE(i);
            const ModulePresentation<Rational> ij = tor_module(I, J, i), ji = tor_module(J, I, i);
            EXPECT_EQ(total_dimension(ij), c.dims[i]);
            const GradedHilbertSeries a = module_hilbert_series(ij), b = module_hilbert_series(ji);
            EXPECT_EQ(a.lowest, b.lowest);
            EXPECT_EQ(a.numerator, b.numerator);
        }
    }
}

TEST(TorExt, TorWithTheResidueFieldCountsTheGradedBettiNumbers) {
    const std::vector<std::string> v = {"w", "x", "y", "z"};
    const Ideal skew_lines = ideal_of({"x*z", "x*w", "y*z", "y*w"}, v);
    const Ideal m = ideal_of({"w", "x", "y", "z"}, v);
    const std::vector<std::vector<int64_t>> betti = graded_betti_degrees(skew_lines);
    for (uint64_t i = 0; i <= betti.size(); ++i) {
        SCOPED_TRACE(i);
        const GradedHilbertSeries h = module_hilbert_series(tor_module(skew_lines, m, i));
        const std::optional<GradedDimensions> d = finite_graded_dimensions(h);
        ASSERT_TRUE(d.has_value());
        std::map<int64_t, long> want, got;
        if (i < betti.size()) {
            for (int64_t s : betti[i]) ++want[s];
        }
        for (std::size_t k = 0; k < d->dims.size(); ++k) {
            if (d->dims[k] != 0) got[d->first + static_cast<int64_t>(k)] = d->dims[k].get_si();
        }
        EXPECT_EQ(got, want);
    }
}

TEST(TorExt, TorVanishesAgainstARegularSequence) {
    const std::vector<std::string> v = {"w", "x", "y", "z"};
    const Ideal cubic = ideal_of({"x*z - y^2", "w*z - x*y", "w*y - x^2"}, v);
    // R/I is a two-dimensional Cohen-Macaulay domain: w, z is regular on it
    for (const Ideal& J : {ideal_of({"w"}, v), ideal_of({"w", "z"}, v)}) {
        EXPECT_FALSE(tor_module(cubic, J, 0).generators.empty());
        for (uint64_t i = 1; i <= 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(tor_module(cubic, J, i).generators.empty());
        }
    }
    // over x, y only: z is regular on R/(x^2, y^2), and not on R/(x*z, y^2)
    const std::vector<std::string> u = {"x", "y", "z"};
    EXPECT_TRUE(tor_module(ideal_of({"x^2", "y^2"}, u), ideal_of({"z"}, u), 1).generators.empty());
    EXPECT_FALSE(tor_module(ideal_of({"x*z", "y^2"}, u), ideal_of({"z"}, u), 1).generators.empty());
}

TEST(TorExt, ExtVanishesBelowTheCodimensionAndMatchesThePeer) {
    struct ExtCase {
        std::vector<std::string> vars, I;
        std::size_t codim;
        long top_dimension;  // dim Ext^n, finite (Singular)
    };
    const std::vector<ExtCase> cases = {
        {{"x", "y"}, {"x^2", "x*y", "y^3"}, 2, 4},
        {{"x", "y", "z"}, {"x^2", "y^2", "z^2", "x*y*z"}, 3, 7},
        {{"x", "y", "z"}, {"x*y", "x*z", "y*z"}, 2, 0},
    };
    for (const ExtCase& c : cases) {
        SCOPED_TRACE(c.I.front());
        const Ideal I = ideal_of(c.I, c.vars);
        for (uint64_t i = 0; i < c.codim; ++i) EXPECT_TRUE(ext_module(I, i).generators.empty()) << i;
        EXPECT_FALSE(ext_module(I, c.codim).generators.empty());
        EXPECT_EQ(total_dimension(ext_module(I, c.vars.size())), c.top_dimension);
    }
}

TEST(TorExt, ExtEulerCharacteristicIsTheReversedHilbertNumerator) {
    // sum (-1)^i H(Ext^i(R/I, R)) = sum (-1)^i H(F_i^*) = N(1/t)/(1-t)^n
    const std::vector<std::string> v = {"w", "x", "y", "z"};
    const std::vector<Ideal> ideals = {
        ideal_of({"x*z - y^2", "w*z - x*y", "w*y - x^2"}, v),  // Cohen-Macaulay: Ext^2 alone
        ideal_of({"x*z", "x*w", "y*z", "y*w"}, v),             // two skew lines: Ext^2 and Ext^3
        ideal_of({"w^2", "x*y", "z^3", "w*x*z"}, v),
    };
    for (const Ideal& I : ideals) {
        SCOPED_TRACE(I.front().to_string());
        Laurent sum, want;
        for (uint64_t i = 0; i <= v.size() + 1; ++i) add_to(sum, module_hilbert_series(ext_module(I, i)), i % 2 ? -1 : 1);
        for (const NumeratorTerm& t : hilbert_numerator_of_ideal(I, v.size())) {
            want[-static_cast<int64_t>(t.exponent)] = t.coefficient;
        }
        EXPECT_EQ(sum, want);
    }
    // Cohen-Macaulay of codimension 2: Ext^2 alone carries it, with sign +
    const GradedHilbertSeries h = module_hilbert_series(ext_module(ideals[0], 2));
    EXPECT_EQ(h.lowest, -3);
    EXPECT_EQ(h.numerator, (std::vector<mpz_class>{2, -3, 0, 1}));
    EXPECT_EQ(hilbert_function_value(h, -3), 2);
    // local duality: dim Ext^2_d = the coefficient of t^(d+4) in (t^2 + 2t)/(1-t)^2
    EXPECT_EQ(hilbert_function_value(h, 0), 11);
}

TEST(TorExt, SmallPresentationsAndEdges) {
    const std::vector<std::string> x = {"x"}, xy = {"x", "y"};
    // Tor_1(R/(x), R/(x)) = R/(x): its zero column is kept in the kernel
    EXPECT_EQ(counts(tor_module(ideal_of({"x"}, x), ideal_of({"x"}, x), 1)), (Counts{1, 1, 1}));
    EXPECT_EQ(total_dimension(tor_module(ideal_of({"x"}, x), ideal_of({"x"}, x), 1)), 1);
    EXPECT_EQ(counts(tor_module(ideal_of({"x"}, xy), ideal_of({"y"}, xy), 0)), (Counts{1, 1, 2}));
    EXPECT_EQ(counts(tor_module(ideal_of({"x"}, x), ideal_of({"x"}, x), 2)), (Counts{0, 0, 0}));
    EXPECT_EQ(counts(ext_module(ideal_of({"x"}, x), 1)), (Counts{1, 1, 1}));
    // Ext^2(R/(x, y), R) = K(2): the unit vector modulo x and y
    const ModulePresentation<Rational> e = ext_module(ideal_of({"x", "y"}, xy), 2);
    EXPECT_EQ(counts(e), (Counts{1, 1, 2}));
    const std::optional<GradedDimensions> d = finite_graded_dimensions(module_hilbert_series(e));
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->first, -2);
    EXPECT_EQ(d->dims, (std::vector<mpz_class>{1}));
    // the unit ideal on either side: the zero module
    EXPECT_EQ(counts(tor_module(ideal_of({"1"}, x), ideal_of({"x"}, x), 0)), (Counts{0, 0, 0}));
    EXPECT_EQ(counts(tor_module(ideal_of({"x"}, x), ideal_of({"x + 1", "x"}, x), 0)), (Counts{0, 0, 0}));
    // inhomogeneous input has a presentation but no grading
    const ModulePresentation<Rational> t = tor_module(ideal_of({"x^2 - y"}, xy), ideal_of({"y"}, xy), 0);
    EXPECT_EQ(counts(t), (Counts{1, 1, 2}));
    EXPECT_THROW(module_hilbert_series(t), Error);
}

TEST(TorExt, OverAPrimeFieldTheDimensionsAgree) {
    const ModularRing field = prime_field_of(mpz_class(32003));
    const std::vector<std::string> v = {"x", "y", "z"};
    auto mod_p = [&](const Ideal& I) {
        std::vector<Poly<ModularIntRT>> out;
        for (const auto& g : I) out.push_back(polynomial_mod_p(g, field));
        return out;
    };
    const Ideal I = ideal_of({"x^2", "y^2", "z^2"}, v), J = ideal_of({"x*y", "y*z", "x*z"}, v);
    for (uint64_t i = 0; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(total_dimension(tor_module(mod_p(I), mod_p(J), i)), total_dimension(tor_module(I, J, i)));
        EXPECT_EQ(counts(ext_module(mod_p(I), i)), counts(ext_module(I, i)));
    }
    const ModularRing other = prime_field_of(mpz_class(101));
    std::vector<Poly<ModularIntRT>> J101;
    for (const auto& g : J) J101.push_back(polynomial_mod_p(g, other));
    EXPECT_THROW(tor_module(mod_p(I), J101, 1), Error);
}

}  // namespace
}  // namespace tovalix
