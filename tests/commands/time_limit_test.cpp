// The wall-clock limit reaches every long computation behind the commands: each
// case below runs for minutes without a limit, and with a limit of one second
// it ends with Error 304 a moment after that second.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/deadline.h"
#include "base/error.h"
#include "base/thread_pool.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "expr/text/infix_printer.h"
#include "groups/lie_weights.h"
#include "groups/named_groups.h"
#include "groups/permutation_group.h"
#include "simplify/expand.h"
#include "tests/commands/commands_test_util.h"
#include "tests/support/cpu_time.h"

namespace tovalix {
namespace {

using commands_test::symbolic_matrix;

struct Disarm {
    ~Disarm() { set_wall_clock_limit(0); }
};

// 1/(x + 1) + ... + 1/(x + n).
std::string sum_of_fractions(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += (i > 1 ? " + 1/(x + " : "1/(x + ") + std::to_string(i) + ")";
    return s;
}

// A 500 x 500 integer matrix of rank 499 (its last row the sum of the first
// two), entries of 20 bits: the rank is not full modulo any prime, so it is
// proved by some 450 eliminations modulo primes (and took minutes by
// fraction-free elimination).
std::string rank_deficient_matrix() {
    const int n = 500;
    std::string s = "[";
    std::vector<long> first(n), second(n);
    uint64_t x = 88172645463325252ull;
    for (int i = 0; i < n; ++i) {
        s += i ? "; " : "";
        for (int j = 0; j < n; ++j) {
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            long v = static_cast<long>(x % 1999999) - 999999;
            if (i == 0) first[j] = v;
            if (i == 1) second[j] = v;
            if (i == n - 1) v = first[j] + second[j];
            s += (j ? ", " : "") + std::to_string(v);
        }
    }
    return s + "]";
}

using test_support::CpuStopwatch;
using test_support::kSanitizerSlowdown;

struct Case {
    const char* family;
    std::function<std::string()> call;
    // When set: the seconds after the limit by which the family has ended.
    double ends_within = 0;
};

// The work a thread may do under a limit of one second: the limit, then the
// longest stretch between two checks, `after` seconds. It is bounded on the
// CPU clock: on a machine whose other jobs take every core the wall clock
// stretches while the thread waits for a core, and the work done stays as
// short. The calling thread is held to it, and every thread of the process
// together (the pool's workers run under the caller's limit) to that much
// for each of them, so that a worker going on past the limit is found too.
struct LimitWork {
    explicit LimitWork(double after) : within(1.0 + kSanitizerSlowdown * after) {}
    void expect_within() const {
        EXPECT_LT(caller.seconds(), within) << "CPU seconds of the calling thread";
        EXPECT_LT(all.seconds(), within * static_cast<double>(1 + ThreadPool::instance().worker_count()))
            << "CPU seconds of the process";
    }
    double within;
    CpuStopwatch caller{CpuStopwatch::Clock::kThread};
    CpuStopwatch all{CpuStopwatch::Clock::kProcess};
};

// Runs c under a limit of one second: it ends with one of `codes` (without
// the limit each case runs for minutes), within `ends_within` seconds of work
// after the limit where that is set, and within five in any case.
void expect_ends_soon_after_one_second(const Case& c, std::initializer_list<int> codes) {
    SCOPED_TRACE(c.family);
    Disarm disarm;
    set_wall_clock_limit(1);
    const LimitWork work(c.ends_within > 0 ? c.ends_within : 5.0);
    try {
        const std::string answer = c.call();
        // As the host's frame does: a method may have caught the error and fallen back.
        rethrow_if_wall_clock_expired();
        ADD_FAILURE() << "answered within the limit: " << answer.substr(0, 200);
    } catch (const Error& e) {
        EXPECT_NE(std::find(codes.begin(), codes.end(), e.code()), codes.end()) << e.what();
    }
    work.expect_within();
}

TEST(TimeLimit, EveryFamilyEndsSoonAfterTheLimit) {
    const std::vector<Case> cases = {
        // distinct- and equal-degree splitting modulo p of a huge image
        {"factor over Q", [] { return core::factor("x^1000000 + x + 1"); }},
        // the norm of a shift of a polynomial irreducible over Q, over Q(√2)
        {"factor over Q(sqrt d)", [] { return core::factor_over("x^10000 - 2", "x", "2"); }},
        // the Aberth iteration and its certification in MPFR
        {"roots", [] { return core::roots("x^1000000 - 1", "x"); }},
        {"solve", [] { return core::solve("x^10000 + x + 1", "x"); }},
        // the sparse product behind expansion, over the worker pool
        {"expand",
         [] {
             Context& ctx = core::core_context();
             const Expr e = core::core_parse("(1 + x + y + z + w)^32*(1 - x + y - z + w)^32");
             return expr_to_string(expand(ctx, e, 100000000));
         }},
        // fraction-free elimination over many variables
        {"det", [] { return core::det(symbolic_matrix(9)); }},
        // a deficient rank proved modulo hundreds of primes
        {"rank", [] { return core::rank(rank_deficient_matrix()); }},
        // a common denominator of many fractions
        {"simplify", [] { return core::simplify(sum_of_fractions(400)); }},
        // recurrences on exact coefficients that grow with the order
        {"taylor", [] { return core::taylor("exp(sin(x))", "x", 3000); }},
        // Hermite reduction and the resultant of the logarithmic part
        {"integrate", [] { return core::integrate("1/(x^1000 + x + 1)", "x"); }},
        // theta series at the 10^5 bits of a class polynomial's roots
        {"Hilbert class polynomial", [] { return core::hilbert_class_polynomial_text("-100000003"); }},
        // the radical of the singular locus (x^1000, y) (the minimal
        // polynomial of x over a quotient of dimension 1000), then syzygies
        {"normalization", [] { return core::normalization_text("y^2 - x^1001"); }},
        // the resolution of cyclic-5 over Q[a..e]/(a), cancelling its units
        {"Tor",
         [] {
             return core::tor_text("a+b+c+d+e, a*b+b*c+c*d+d*e+e*a, a*b*c+b*c*d+c*d*e+d*e*a+e*a*b, "
                                   "a*b*c*d+b*c*d*e+c*d*e*a+d*e*a*b+e*a*b*c, a*b*c*d*e-1",
                                   "a", "1");
         }},
        // the convergents of a period of some 10^7 terms
        {"real quadratic unit", [] { return core::fundamental_unit("1000000000000003"); }},
        // the squarefree part of a 200-digit d, then a period beyond any table
        {"real quadratic unit of a huge d", [] { return core::fundamental_unit("1" + std::string(197, '0') + "3"); }},
        // a cyclotomic polynomial of 1658881 terms, built and written out
        {"cyclotomic polynomial", [] { return core::cyclotomic_polynomial("9699690"); }, 1.0},
        // the 180000 Manin symbols of level 10^5: their relations' elimination
        // and the expressions of the Hecke images (15 s without the limit)
        {"modular symbols", [] { return core::modular_symbols_t2("100000"); }, 1.0},
        // the cyclotomic factors of a binomial, some 10^7 terms in all
        {"factor of a binomial", [] { return core::factor("x^9699690 - 1"); }, 1.0},
        // a sparse bivariate polynomial whose Newton polygon is no triangle:
        // its images and their lifting are dense in the degree 10^5
        {"factor of a sparse bivariate polynomial", [] { return core::factor("x^100000 + x*y + y^100000 + x^3 + y^3"); },
         1.0},
        // a content gcd(x^(10^8) - 1, x^2 - 1) = x^2 - 1 found by its terms,
        // then a primitive part of 5 * 10^7 terms
        {"factor with a content of huge degree", [] { return core::factor("(x^(10^8) - 1)*y + x^2 - 1"); }, 1.0},
        // the Aberth start points and the coefficient list of a degree of 10^7
        {"roots of a huge degree", [] { return core::roots("x^10000000 - 1", "x"); }, 1.0},
        // an operand of degree 10^6 against one of 100: a value of some 10^6 bits
        {"resultant of a sparse operand", [] { return core::resultant("x^1000000 + x + 1", "x^100 + x + 1", "x"); }, 1.0},
        // a value of some 8·10^7 bits: over a million primes, and their
        // remaindering tree (against degree 7 the exact remainder costs more)
        {"resultant of a huge value",
         [] { return core::resultant("x^(3*10^7) + x + 1", "x^7 + 3*x + 7", "x"); }, 1.0},
        // the exact remainder against degree 2 and 3, a value of 10^9 bits:
        // its products are foreseen one by one
        {"resultant of a huge value against degree 3", [] { return core::resultant("x^(10^9) + 1", "2*x^3 - 1", "x"); },
         1.0},
        {"resultant of a huge value against degree 2",
         [] { return core::resultant("x^(10^6) + 1", "3^3000*x^2 + 3^3000", "x"); }, 1.0},
        // one power of a number of 1.6·10^9 and 2.8·10^9 bits, by squarings
        {"resultant against a linear operand", [] { return core::resultant("x^(10^9) - 1", "x - 3", "x"); }, 1.0},
        {"resultant against a constant", [] { return core::resultant("x^(10^9) + x + 1", "7", "x"); }, 1.0},
        // one power of 10^9 bits by a shift (2^(10^9) or 1024^(10^8)), the
        // sum of its terms and its decimal text
        {"resultant against x - 2", [] { return core::resultant("x^(10^9) - 1", "x - 2", "x"); }, 1.0},
        {"resultant against x - 1024", [] { return core::resultant("x^(10^8) - 1", "x - 1024", "x"); }, 1.0},
        // f reduced from its terms modulo a dense g of degree 3000: the
        // squarings' products and the Euclidean steps poll
        {"resultant against a dense operand of large degree",
         [] {
             std::string g = "x^3000";
             for (int i = 2999; i >= 0; --i)
                 if (i % 3 != 1) g += " + x^" + std::to_string(i);
             return core::resultant("x^(10^7) + x^1000000 + 1", g, "x");
         },
         1.0},
        // the decimal text of a value of 14 million digits, written in pieces
        {"decimal text of a huge resultant", [] { return core::resultant("x^(3*10^7) - 1", "x - 3", "x"); }, 1.0},
        // a series whose coefficients grow to 300000 digits, and their text
        {"taylor with huge coefficients", [] { return core::taylor("1/(1 - 2^1000*x)", "x", 1000); }, 1.0},
        // the strong test, rho and the curves on a cofactor of 10000 digits
        {"EulerPhi of a huge number", [] { return core::euler_phi("10^10000 + 1"); }, 1.0},
        {"factorisation of a huge number", [] { return core::factor_integer_text("10^10000 + 1"); }, 1.0},
    };
    for (const Case& c : cases) expect_ends_soon_after_one_second(c, {304});
    // The engines go on after the error.
    EXPECT_EQ(core::factor("x^2 - 1"), "(-1 + x)*(1 + x)");
}

// The groups: the element-by-element work on the largest groups the element
// limit admits, a stabiliser chain of large degree and Freudenthal's
// recursion over E8's dominant weights, each some seconds to minutes without
// a limit, end with Error 304 a moment after a limit of one second.
TEST(TimeLimit, GroupFamilyEndsSoonAfterTheLimit) {
    const std::vector<Case> cases = {
        {"element list of S10", [] { return core::elements_of_group("S10").substr(0, 100); }, 1.0},
        {"character table of S10", [] { return core::character_table_of_group("S10"); }, 1.0},
        {"classes of A10", [] { return core::conjugacy_classes_of_group("A10"); }, 1.0},
        {"stabiliser chain of S2000", [] { return group_order(symmetric_group(2000)).get_str().substr(0, 100); }, 1.0},
        {"E8 weights", [] { return std::to_string(lie_weight_multiplicities("E8", {1, 1, 1, 1, 1, 1, 1, 1}).dimension); }, 1.0},
    };
    for (const Case& c : cases) expect_ends_soon_after_one_second(c, {304});
}

// The Groebner engines and the ideal commands on them: generators taken in by
// the thousand (x^i*y^(n-i) + x + y, i = 0..n), F5's queue of signatures on
// two binomials of huge degree, and the direct lex run over GF(7) that a
// quotient too large for the change of order takes.  Without a limit each runs
// for many seconds to minutes; under one second each ends with Error 304 soon
// after it, or (F5's pairs, on a machine fast enough) with the engines' own
// verdict Error 302 before it.
TEST(TimeLimit, GroebnerFamilyEndsSoonAfterTheLimit) {
    std::string sums;
    for (int i = 0; i <= 3000; ++i) {
        sums += (i ? ", x^" : "x^") + std::to_string(i) + "*y^" + std::to_string(3000 - i) + " + x + y";
    }
    const std::vector<Case> cases = {
        {"groebner of 3001 generators", [&] { return core::groebner(sums); }, 1.0},
        {"gbp of 3001 generators", [&] { return core::gbp("7", sums); }, 1.0},
        {"gbz of 3001 generators", [&] { return core::gbz(sums); }, 1.0},
        {"dimension of 3001 generators", [&] { return core::ideal_dimension_text(sums); }, 1.0},
        {"membership in 3001 generators", [&] { return core::ideal_membership_text("x + y", sums); }, 1.0},
        {"minimal primes of 3001 generators", [&] { return core::minimal_primes_text(sums); }, 1.0},
        {"F5 on binomials of degree 10^5", [] { return core::groebner("x^(10^5)*y - 1, y^(10^5)*x - 1"); }, 1.0},
        {"direct lex run over GF(7)", [] { return core::gbp("7", "x^(10^8) - y, y^3 - x"); }, 1.0},
    };
    for (const Case& c : cases) expect_ends_soon_after_one_second(c, {304, 302});
}

// The ideal commands whose answers the generators decide: a staircase of
// monomials is its own basis, and a principal ideal's decompositions are its
// generator's factorisation.  Under a limit of one second each answers (the
// factorisation of these takes a fraction of it) or, on a machine too loaded
// for that, ends with Error 304 soon after the limit.  And lex bases of
// binomial systems whose quotients have 10^4 standard monomials and more: the
// change of order would fill a table of gigabytes for half a minute, the
// direct lex run answers in a tenth of a second.  Those must answer, within
// two seconds of work; their limit of thirty seconds only ends a return to
// the change of order early, and no busy machine stretches the direct run
// that far.
TEST(TimeLimit, IdealsDecidedByTheirGeneratorsAnswerWithinTheLimit) {
    std::string staircase;
    for (int i = 0; i <= 5000; ++i) staircase += (i ? ", x^" : "x^") + std::to_string(i) + "*y^" + std::to_string(5000 - i);
    struct IdealCase {
        const char* family;
        std::function<std::string()> call;
        const char* answer_begins;
        bool must_answer = false;
    };
    const std::vector<IdealCase> cases = {
        {"Hilbert series of a staircase", [&] { return core::ideal_hilbert_series_text(staircase); }, "[1, 2, 3, 4, 5,"},
        {"primary decomposition of x^(10^6)(y + 1)",
         [] { return core::primary_decomposition_text("x^(10^6)*(y + 1)"); }, "[[1 + y], [x^1000000]]"},
        {"primary decomposition of x^(10^9)(y + 1)",
         [] { return core::primary_decomposition_text("x^(10^9)*(y + 1)"); }, "[[1 + y], [x^1000000000]]"},
        {"minimal primes of x^(10^7) - 1", [] { return core::minimal_primes_text("x^(10^7) - 1"); }, "[[-1 + x], [1 + x], "},
        {"radical of x^(10^7) - 1", [] { return core::radical_text("x^(10^7) - 1"); }, "[-1 + x^10000000]"},
        {"primary decomposition of x^(10^7) - 1",
         [] { return core::primary_decomposition_text("x^(10^7) - 1"); }, "[[-1 + x], [1 + x], "},
        {"lex basis of x^150*y - 1, y^120*x - 1", [] { return core::groebner("x^150*y - 1, y^120*x - 1"); },
         "[x - y^17879; -1 + y^17999]", true},
        {"lex basis of x^100*y - 1, y^100*x - 1", [] { return core::groebner("x^100*y - 1, y^100*x - 1"); },
         "[x - y^9899; -1 + y^9999]", true},
        {"lex basis of x^80*y - z, y^90*z - 1, z^2 - x",
         [] { return core::groebner("x^80*y - z, y^90*z - 1, z^2 - x"); }, "[x - z^2; y - z^14150; -1 + z^14309]", true},
        {"lex basis of x^200*y + 1, y^50*x - 2", [] { return core::groebner("x^200*y + 1, y^50*x - 2"); },
         "[x + 1/803469022129495137770981046170581301261101496891396417650688*y^9949; "
         "1606938044258990275541962092341162602522202993782792835301376 + y^9999]",
         true},
        {"lex basis of x^150*y - 1, y^120*x - 1 over GF(32003)",
         [] { return core::gbp("32003", "x^150*y - 1, y^120*x - 1"); },
         "[(32002 mod 32003)*y^17879 + (1 mod 32003)*x; (32002 mod 32003) + (1 mod 32003)*y^17999]", true},
    };
    for (const IdealCase& c : cases) {
        SCOPED_TRACE(c.family);
        Disarm disarm;
        set_wall_clock_limit(c.must_answer ? 30 : 1);
        const LimitWork work(1.0);
        try {
            const std::string answer = c.call();
            EXPECT_EQ(answer.rfind(c.answer_begins, 0), 0u) << answer.substr(0, 200);
        } catch (const Error& e) {
            if (c.must_answer) {
                ADD_FAILURE() << e.what();
            } else {
                EXPECT_EQ(e.code(), 304) << e.what();
            }
        }
        if (c.must_answer) {
            EXPECT_LT(work.all.seconds(), 2.0 * kSanitizerSlowdown) << "CPU seconds of the process";
        } else {
            work.expect_within();
        }
    }
}

}  // namespace
}  // namespace tovalix
