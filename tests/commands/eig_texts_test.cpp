// eig as text on symbolic matrices: at random rational values of the symbols
// the printed eigenvalues (radicals on principal branches) sum to the trace
// and multiply to the determinant; entries that are no polynomials and
// matrices that are not square are errors, never a list of made-up values.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/text_entry_points.h"
#include "matrix/matrix_literal.h"
#include "numeric/complex_evaluation.h"

namespace tovalix {
namespace {

using C = std::complex<long double>;

C value_at(const std::string& text, const ComplexBindings& at) {
    const ComplexBigFloat z = evaluate_complex(core::core_parse(text), at, 128);
    return C(static_cast<long double>(z.re.to_double()), static_cast<long double>(z.im.to_double()));
}

// Determinant by elimination with partial pivoting.
C determinant(std::vector<std::vector<C>> m) {
    const std::size_t n = m.size();
    C det = 1;
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t p = k;
        for (std::size_t i = k + 1; i < n; ++i)
            if (std::abs(m[i][k]) > std::abs(m[p][k])) p = i;
        if (std::abs(m[p][k]) == 0) return 0;
        if (p != k) {
            std::swap(m[p], m[k]);
            det = -det;
        }
        det *= m[k][k];
        for (std::size_t i = k + 1; i < n; ++i) {
            const C f = m[i][k] / m[k][k];
            for (std::size_t j = k; j < n; ++j) m[i][j] -= f * m[k][j];
        }
    }
    return det;
}

TEST(EigText, SymbolicEigenvaluesSumToTraceAndMultiplyToDeterminant) {
    const char* cases[] = {
        "[a, 1; 1, a]",
        "[a, b; c, d]",
        "[a, 0, 0, 0, 0; 0, b, 0, 0, 0; 0, 0, c, 0, 0; 0, 0, 0, d, 0; 0, 0, 0, 0, a]",
        "[a, 1, 0; 1, b, 1; 0, 1, a]",
        "[a, b, c; 0, d, a; 0, 0, b]",
        "[a, 1, 0, 0; 0, a, 0, 0; 0, 0, b, 2; 0, 0, 1, b]",
        "[0, 1, 0; 0, 0, 1; a, b, 0]",
        "[a]",
    };
    const unsigned seed = 3051;
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> num(-9, 9), den(1, 5);
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const std::string answer = core::eig(text);
        const std::vector<std::vector<std::string>> rows = parse_matrix_text(text);
        const std::string inner = answer.substr(1, answer.size() - 2);
        const std::vector<std::string> values = split_top_level(inner, ',');
        ASSERT_EQ(values.size(), rows.size()) << answer;
        int defined = 0;
        for (int round = 0; round < 4; ++round) {
            ComplexBindings at;
            for (const char* name : {"a", "b", "c", "d"}) {
                at[name] = ComplexBigFloat{BigFloat(Rational(num(gen), den(gen)), 128), BigFloat(0.0, 128)};
            }
            std::vector<std::vector<C>> m;
            C trace = 0;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                m.emplace_back();
                for (const std::string& entry : rows[i]) m.back().push_back(value_at(entry, at));
                trace += m[i][i];
            }
            C sum = 0, product = 1;
            for (const std::string& v : values) {
                const C z = value_at(v, at);
                sum += z;
                product *= z;
            }
            // A radical formula may be undefined at a point (0^(-1/3) in Cardano's
            // form where its radicand vanishes): such points prove nothing.
            if (!std::isfinite(std::abs(sum)) || !std::isfinite(std::abs(product))) continue;
            ++defined;
            const C det = determinant(m);
            EXPECT_LT(std::abs(sum - trace), 1e-9L * (1 + std::abs(trace))) << answer << " seed " << seed;
            EXPECT_LT(std::abs(product - det), 1e-9L * (1 + std::abs(det))) << answer << " seed " << seed;
        }
        EXPECT_GT(defined, 0) << "no point where the formulas are defined";
    }
}

TEST(EigText, KnownAnswersAndRefusals) {
    struct Case {
        const char* matrix;
        const char* expected;
    } cases[] = {
        {"[2, 1; 1, 2]", "[1, 3]"},
        {"[a, 1; 1, a]", "[-1 + a, 1 + a]"},
        {"[a, 0, 0, 0, 0; 0, b, 0, 0, 0; 0, 0, c, 0, 0; 0, 0, 0, d, 0; 0, 0, 0, 0, e]", "[a, b, c, d, e]"},
        {"[1, 0, 0; 0, 1, 0; 0, 0, -2]", "[-2, 1, 1]"},
    };
    for (const Case& c : cases) EXPECT_EQ(core::eig(c.matrix), c.expected) << c.matrix;
    // A function entry used to count as 0, giving [0, 1].
    // The last: a quartic whose radicals would take a minute to simplify is refused at once.
    for (const char* bad : {"[sin(x), 0; 0, 1]", "[1, 2, 3]", "[x, 1/x; 1, 2]",
                            "[a, 1, 0, 0; 1, b, 1, 0; 0, 1, c, 1; 0, 0, 1, d]"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(core::eig(bad), Error);
        EXPECT_EQ(sym_eig_text(bad), bad);
    }
}

}  // namespace
}  // namespace tovalix
