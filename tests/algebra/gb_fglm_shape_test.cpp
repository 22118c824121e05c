// The change of order in shape position over GF(p).  Its answer is checked
// against the mathematics: the generators vanish on it (for a basis
// x_k - g_k(z), P(z) the normal form of f is f(g_1(z), ..., z) mod P, so they
// are substituted), its leading monomials are pairwise prime (every
// S-polynomial reduces to zero), it has as many standard monomials as the
// degree-order basis (so it spans the generators' ideal and no more), and on
// small quotients it is FGLM's reduced basis.  Ideals not in shape position
// are declined; past FGLM's memory budget the answer comes within the
// budget, or Error 300 does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "algebra/groebner/f4_modp.h"
#include "algebra/groebner/gb_fglm.h"
#include "algebra/groebner/gb_fglm_shape.h"
#include "algebra/groebner/gb_modp.h"
#include "groebner_test_util.h"
#include "poly/gfp_poly.h"

namespace tovalix {
namespace {

using testing_gb::mod_p;
using testing_gb::Ps;

std::vector<Poly<ModularIntRT>> degrevlex_basis(std::vector<Poly<ModularIntRT>> gens) {
    for (auto& g : gens) g.order_kind = DegRevLex;
    GroebnerResultTmpl<ModularIntRT> r = f4_modp(std::move(gens));
    EXPECT_TRUE(r.complete);
    return r.basis;
}

std::size_t dimension_of(const std::vector<Poly<ModularIntRT>>& basis) {
    std::vector<Monomial> leads;
    for (const auto& g : basis) leads.push_back(leading_monomial(g));
    return standard_monomial_count(leads, basis[0].variables.size(), kMaxFglmQuotientDimension).value_or(0);
}

// The coefficients of a polynomial of the last variable alone, constant first.
gfp::Coeffs in_last_variable(const Poly<ModularIntRT>& f) {
    const std::size_t n = f.variables.size();
    gfp::Coeffs c;
    for (const auto& t : f.terms) {
        for (std::size_t i = 0; i + 1 < n; ++i) EXPECT_EQ(t.monomial.exponent_or_zero(i), 0u) << f.to_string();
        const std::size_t e = t.monomial.exponent_or_zero(n - 1);
        if (c.size() <= e) c.resize(e + 1, 0);
        c[e] = static_cast<uint64_t>(t.coefficient.value);
    }
    gfp::trim(c);
    return c;
}

// Checks that G has the shape x_k - g_k(z) (k < n - 1), P(z) with deg g_k <
// deg P = D, and that every generator vanishes modulo it.
void expect_shape_basis_of(const std::vector<Poly<ModularIntRT>>& gens, const std::vector<Poly<ModularIntRT>>& G,
                           std::size_t D) {
    const std::size_t n = gens[0].variables.size();
    ASSERT_EQ(G.size(), n);
    const ModularRing F = gens[0].ring_context();
    const gfp::Coeffs P = in_last_variable(G[n - 1]);
    ASSERT_EQ(P.size(), D + 1);
    ASSERT_EQ(P.back(), 1u);
    std::optional<gfp::MonicReducer> reducer;
    if (D >= gfp::kNewtonRemainderFrom) reducer.emplace(F, P);
    const auto reduce = [&](const gfp::Coeffs& a) { return reducer ? reducer->rem(a) : gfp::rem(F, a, P); };
    // value[i]: x_i as a polynomial in z modulo P
    std::vector<gfp::Coeffs> value(n);
    for (std::size_t k = 0; k + 1 < n; ++k) {
        Poly<ModularIntRT> tail = G[k];
        ASSERT_FALSE(tail.terms.empty());
        std::vector<uint32_t> e(n, 0);
        e[k] = 1;
        EXPECT_EQ(tail.terms.back().monomial, Monomial(e)) << G[k].to_string();
        EXPECT_EQ(tail.terms.back().coefficient.value, 1);
        tail.terms.pop_back();
        value[k] = gfp::sub(F, {}, in_last_variable(tail));
        EXPECT_LT(value[k].size(), D + 1);
    }
    value[n - 1] = reduce(gfp::Coeffs{0, 1});
    for (const auto& f : gens) {
        gfp::Coeffs sum;
        for (const auto& t : f.terms) {
            gfp::Coeffs term{static_cast<uint64_t>(t.coefficient.value)};
            for (std::size_t i = 0; i < n; ++i) {
                for (uint32_t j = 0; j < t.monomial.exponent_or_zero(i); ++j)
                    term = reduce(gfp::mul(F, term, value[i]));
            }
            sum = gfp::add(F, sum, term);
        }
        EXPECT_TRUE(sum.empty()) << f.to_string();
    }
}

// Whether a reduced lex basis is x_k - g_k(z) (k < n - 1), P(z) of degree D.
bool in_shape_position(const std::vector<Poly<ModularIntRT>>& G, std::size_t D) {
    const std::size_t n = G[0].variables.size();
    if (G.size() != n) return false;
    for (std::size_t k = 0; k < n; ++k) {
        std::vector<uint32_t> e(n, 0);
        e[k] = k + 1 < n ? 1 : static_cast<uint32_t>(D);
        if (G[k].terms.back().monomial != Monomial(e)) return false;
    }
    return true;
}

struct ShapeCase {
    const char* name;
    std::vector<std::string> vars, gens;
    int64_t p;
    bool shape;  // in shape position with the last variable
};

TEST(FglmShape, AgreesWithFglmAndDeclinesOtherIdeals) {
    const std::vector<ShapeCase> cases = {
        {"two conics", {"x", "y"}, {"x^2 + y^2 - 5", "x*y - 2"}, 32003, true},
        {"three quadrics", {"x", "y", "z"}, {"x^2 + y + z - 1", "x + y^2 + z - 1", "x + y + z^2 - 1"}, 32003, false},
        {"a random dense system",
         {"x", "y", "z"},
         {"3*x^2 + 5*x*y - 7*z^2 + y + 11", "x*z - 2*y^2 + 13*z - 1", "y*z + 17*x^2 - 19*x + 4*z^2 - 23"},
         101,
         true},
        {"a double point", {"x", "y"}, {"y^2", "x - y"}, 101, true},
        {"a point of multiplicity 4 off the grid", {"x", "y"}, {"x^2", "y^2"}, 7, false},
        {"four points on two horizontal lines", {"x", "y"}, {"x^2 - 1", "y^2 - 1"}, 32003, false},
        {"the unit ideal", {"x", "y"}, {"x*y - 1", "x", "y"}, 5, false},
        {"four variables",
         {"w", "x", "y", "z"},
         {"w + x + y + z - 1", "w*x + y*z - 2", "w^2 + x*y - z", "z^3 + w*y - x - 3"},
         65521,
         true},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gens = mod_p(Ps(c.gens, c.vars, Lex), c.p);
        const auto drl = degrevlex_basis(gens);
        const std::size_t D = dimension_of(drl);
        const auto fglm = fglm_to_lex(drl);
        ASSERT_TRUE(fglm.has_value());
        EXPECT_EQ(D > 0 && in_shape_position(*fglm, D), c.shape) << testing_gb::show(*fglm);
        RandomSource random;
        const auto shape = fglm_to_lex_shape(drl, D, random, 1e12);
        ASSERT_EQ(shape.has_value(), c.shape) << D;
        if (!shape) continue;
        expect_shape_basis_of(gens, *shape, D);
        EXPECT_EQ(testing_gb::show(*shape), testing_gb::show(*fglm));
    }
}

TEST(FglmShape, DeclinesPastItsSteps) {
    const auto gens = mod_p(Ps({"x^2 + y^2 - 5", "x*y - 2"}, {"x", "y"}, Lex), 32003);
    const auto drl = degrevlex_basis(gens);
    RandomSource random;
    EXPECT_FALSE(fglm_to_lex_shape(drl, dimension_of(drl), random, 10).has_value());
}

// A field of /proc/self/status in bytes ("VmHWM:" the peak of the resident
// set, "VmRSS:" the resident set); 0 where the kernel does not say.
std::size_t status_bytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0) return std::stoull(line.substr(field.size())) << 10;
    }
    return 0;
}

std::size_t peak_resident() { return status_bytes("VmHWM:"); }

// Starts the peak afresh from the resident set of now, and returns it; 0
// where the kernel offers no reset (the peak stays above the resident set),
// and then nothing is measured.
std::size_t reset_peak_resident() {
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::size_t peak = peak_resident();
    return peak <= status_bytes("VmRSS:") + (std::size_t{4} << 20) ? peak : 0;
}

// Bezout's 14^3 = 2744 points, where FGLM took 31 s: the shape road answers
// within a few MB beside what the process holds.
TEST(FglmShape, ThousandsOfPointsWithinAFewMegabytes) {
    const std::vector<std::string> vars = {"x", "y", "z"};
    const auto gens = mod_p(Ps({"x^14 + y^3 - z", "y^14 + z^2 - x", "z^14 + x^2 - y"}, vars, Lex), 32003);
    const std::size_t before = reset_peak_resident();
    const GroebnerResultTmpl<ModularIntRT> r = groebner_basis_modp_ex(gens);
    const std::size_t peak = peak_resident();
    ASSERT_TRUE(r.complete);
    EXPECT_NE(r.message.find("shape position"), std::string::npos) << r.message;
    expect_shape_basis_of(gens, r.basis, 2744);
    if (before > 0 && peak >= before) {
        EXPECT_LT(peak - before, std::size_t{32} << 20);
    }
}

// Past FGLM's budget, an answer or Error 300 within the budget.  Under 256 MB,
// 20^3 = 8000 points, whose FGLM table would need 640 MB and whose direct
// lex run grew past 1.3 GB in 150 s: the shape road answers.  Under 64 MB,
// 14^3 = 2744 points with x in even powers only, so that points (+-x, y, z)
// share z and the ideal is not in shape position: FGLM's table (75 MB) does
// not fit, and the direct run, which grew to a gigabyte in a minute, is
// refused with Error 300.  Each row runs in a process of its own, whose
// budget is read afresh and whose peak resident set is measured from the
// call on; exit code 0 for an answer, 3 for Error 300, each within the
// budget and a margin for what is held unweighed between two weighings.
TEST(FglmShape, PastFglmsBudgetAnAnswerOrErrorThreeHundred) {
    struct Case {
        const char* name;
        std::size_t budget_mb;
        std::vector<std::string> gens;
        int exit_code;
    };
    const std::vector<Case> cases = {
        {"8000 points in shape position", 256, {"x^20 + y^3 - z", "y^20 + z^2 - x", "z^20 + x^2 - y"}, 0},
        {"2744 points not in shape position", 64, {"x^14 + y^3 - z", "y^14 + z^2 - x^2", "z^14 + x^2 - y"}, 3},
    };
    constexpr std::size_t kMarginMb = 16;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::setenv("TOVALIX_MAX_VIRTUAL_MEMORY_MB", std::to_string(c.budget_mb).c_str(), 1), 0);
        EXPECT_EXIT(
            {
                const auto gens = mod_p(Ps(c.gens, {"x", "y", "z"}, Lex), 32003);
                const bool measured = reset_peak_resident() > 0;
                int code = 1;
                try {
                    code = groebner_basis_modp_ex(gens).complete ? 0 : 1;
                } catch (const Error& e) {
                    if (e.named_code() == ErrorCode::kResourceLimit) code = 3;
                }
                if (measured && peak_resident() > (c.budget_mb + kMarginMb) << 20) code = 2;
                std::exit(code);
            },
            ::testing::ExitedWithCode(c.exit_code), "");
    }
    ::unsetenv("TOVALIX_MAX_VIRTUAL_MEMORY_MB");
}

}  // namespace
}  // namespace tovalix
