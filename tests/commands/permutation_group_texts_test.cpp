// Tests of the permutation-group commands as text: group texts, counts, the
// printed forms and the answers of the text entry points.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include <gmpxx.h>

#include "base/error.h"
#include "commands/core_texts.h"
#include "commands/permutation_group_texts.h"
#include "commands/text_entry_points.h"
#include "groups/named_groups.h"
#include "tests/support/cpu_time.h"

namespace tovalix {
namespace {

std::string group_text_error(const std::function<std::string()>& f) {
    try {
        return "no error: " + f();
    } catch (const Error& e) {
        return e.what();
    }
}

// A group text is the letter and the degree's digits, nothing after: the
// trailing characters of 'S1e5', 'D3.5' and 'S5+1' were once ignored, so
// that Order gave 1, 6 and 120 for them. S0 and A0 are the trivial group; C0
// and D1, D2 are refused with the rule that they break.
TEST(GroupTexts, ReadingGroupTexts) {
    const std::string no_text = "' is not a group text: S, A, C or D followed by the degree's digits";
    const struct {
        const char* text;
        std::string order;  // Order's answer, or its error
    } cases[] = {
        {"S5", "120"},
        {"S05", "120"},
        {" S5 ", "120"},
        {"\tA4\t", "12"},
        {"C6", "6"},
        {"D4", "8"},
        {"S0", "1"},
        {"A0", "1"},
        {"S1", "1"},
        {"C1", "1"},
        {"D3", "6"},
        {"S1e5", "'S1e5" + no_text},
        {"D3.5", "'D3.5" + no_text},
        {"S5+1", "'S5+1" + no_text},
        {"S3e9", "'S3e9" + no_text},
        {"S5abc", "'S5abc" + no_text},
        {"S 5", "'S 5" + no_text},
        {"S+5", "'S+5" + no_text},
        {"S-1", "'S-1" + no_text},
        {"S-", "'S-" + no_text},
        {"s5", "'s5" + no_text},
        {"Q5", "'Q5" + no_text},
        {"Sx", "'Sx" + no_text},
        {"S", "'S" + no_text},
        {"5", "'5" + no_text},
        {"", "'" + no_text},
        {"D2", "'D2': D_n is built here for n >= 3"},
        {"D1", "'D1': D_n is built here for n >= 3"},
        {"D0", "'D0': D_n is built here for n >= 3"},
        {"C0", "'C0': C_n needs n >= 1"},
        {"S100001", "permutation degree 100001 exceeds the limit 100000 (TOVALIX_MAX_PERMUTATION_DEGREE)"},
        {"C100000000000000000000",
         "permutation degree 100000000000000000000 exceeds the limit 100000 (TOVALIX_MAX_PERMUTATION_DEGREE)"},
        {"S000000000000000000000000000000000000004", "24"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string order = group_text_error([&] { return core::order_of_group(c.text); });
        const bool answered = std::isdigit(static_cast<unsigned char>(c.order[0]));
        EXPECT_EQ(order, answered ? "no error: " + c.order : c.order);
        // The library reader agrees: the group where Order answers, false
        // (the group untouched) where the text is none, the builders'
        // errors passed on.
        PermutationGroup g(1, {});
        const std::string read =
            group_text_error([&] { return core::parse_named_group(c.text, g) ? core::format_group_order(g) : "false"; });
        if (answered) {
            EXPECT_EQ(read, "no error: " + c.order);
        } else {
            EXPECT_EQ(read, c.order.find(no_text) != std::string::npos ? "no error: false" : c.order);
            EXPECT_EQ(g.degree(), 1u);
        }
    }
    // Elements and the others read the same way.
    EXPECT_EQ(group_text_error([] { return core::elements_of_group("S3e9"); }), "'S3e9" + no_text);
    EXPECT_EQ(core::elements_of_group("S0"), "[()]");
    EXPECT_EQ(core::sylow_of_group("A0", "2"), "1");
    // The constructors keep the same least degrees.
    const struct {
        std::function<std::string()> call;
        const char* answer;
    } constructors[] = {
        {[] { return core::symmetric_group_answer("0"); }, "S0"},
        {[] { return core::alternating_group_answer("0"); }, "A0"},
        {[] { return core::dihedral_group_answer("3"); }, "D3"},
        {[] { return core::dihedral_group_answer("1"); }, "'D1': D_n is built here for n >= 3"},
        {[] { return core::cyclic_group_answer("0"); }, "'C0': C_n needs n >= 1"},
    };
    for (const auto& c : constructors) {
        const std::string answer = group_text_error(c.call);
        EXPECT_EQ(answer, c.answer[0] == '\'' ? std::string(c.answer) : "no error: " + std::string(c.answer));
    }
}

// Counts were read by stoull: '-1' wrapped, '2.5' read 2 and '5/2' read 5.
TEST(GroupTexts, CountsMustBeWholeNonNegativeIntegers) {
    EXPECT_EQ(core::read_count_text(" 12\t", "n"), 12u);
    EXPECT_EQ(core::read_count_text("+7", "n"), 7u);
    EXPECT_EQ(core::read_count_text("18446744073709551615", "n"), UINT64_MAX);
    for (const char* text : {"-1", "2.5", "5/2", "", "x", "3 4", "18446744073709551616", "5abc"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(group_text_error([&] { return std::to_string(core::read_count_text(text, "colors")); }),
                  "colors must be a non-negative integer, not '" + std::string(text) + "'");
    }
}

TEST(GroupTexts, PrintedForms) {
    EXPECT_EQ(core::format_permutation_cycles(Permutation({1, 2, 0, 4, 3})), "(1,2,3)(4,5)");
    EXPECT_EQ(core::format_permutation_cycles(Permutation::transposition(11, 9, 10)), "(10,11)");
    EXPECT_EQ(core::format_permutation_cycles(Permutation::identity(4)), "()");
    EXPECT_EQ(core::format_group_orders({}), "[]");
    EXPECT_EQ(core::format_group_orders({trivial_group(1), symmetric_group(3)}), "[1, 6]");
}

TEST(GroupTexts, TextEntryAnswers) {
    struct Case {
        std::string answer;
        const char* expected;
    };
    const Case cases[] = {
        {sym_group_order_text("S5"), "120"},
        {sym_group_order_text("D4"), "8"},
        {sym_group_order_text("S20"), "2432902008176640000"},
        {sym_group_elements_text("C3"), "[(), (1,2,3), (1,3,2)]"},
        {sym_group_elements_text("S1"), "[()]"},
        {sym_group_is_abelian_text("C6"), "1"},
        {sym_group_is_abelian_text("S3"), "0"},
        {sym_group_is_transitive_text("D5"), "1"},
        {sym_group_is_solvable_text("S4"), "1"},
        {sym_group_is_solvable_text("A5"), "0"},
        {sym_group_is_nilpotent_text("D4"), "1"},
        {sym_group_is_simple_text("A5"), "1"},
        {sym_group_center_text("D4"), "2"},
        {sym_group_commutator_text("S4"), "12"},
        {sym_group_subgroups_text("D4"), "[1, 4, 2, 2, 2, 2, 2, 8, 4, 4]"},
        {sym_group_normal_subgroups_text("S3"), "[1, 3, 6]"},
        {sym_group_composition_series_text("S4"), "[24, 12, 4, 2, 1]"},
        {sym_group_derived_series_text("S4"), "[24, 12, 4, 1]"},
        {sym_group_automorphism_text("D4"), "8"},
        {sym_group_burnside_text("C6"), "1"},
        {sym_group_sylow_text("S4", "2"), "8"},
        {sym_group_sylow_text("S4", "5"), "1"},
        {sym_group_is_isomorphic_text("C2", "S2"), "1"},
        {sym_group_is_isomorphic_text("A2", "C1"), "1"},
        {sym_group_polya_text("D6", "2"), "13"},
        {sym_group_polya_text("C4", "2"), "6"},
        {sym_named_group_text("S", "5"), "S5"},
        {sym_named_group_text("S", " 05"), "S5"},
        // Refused (D_n needs n >= 3): the text entry's fallback is the input.
        {sym_named_group_text("D", "2"), "D2"},
        // No answer: the empty text, never a "0" or "[]" that reads as one.
        {sym_group_order_text("X5"), ""},
        {sym_group_elements_text("X"), ""},
        {sym_group_is_abelian_text("Q5"), ""},
        {sym_group_elements_text("S12"), ""},
        {sym_group_sylow_text("S4", "4"), ""},
        {sym_group_sylow_text("S4", "two"), ""},
        {sym_group_polya_text("C4", "2.5"), ""},
        {sym_group_polya_text("C4", "-1"), ""},
        {sym_named_group_text("S", "x"), "Sx"},
        {sym_named_group_text("A", "abc"), "Aabc"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.answer, c.expected);
    EXPECT_EQ(group_text_error([] { return core::sylow_of_group("S4", "4"); }), "4 is not a prime");
}

// The chain of A100000 once ran out of memory after a minute, and
// CompositionSeries('A10000') and CharacterTable('D100000') ran for tens of
// seconds: a named group's answers that its family gives come at once, and
// a table too large is refused from the family's counts.
TEST(GroupTexts, LargeDegreesAnswerAtOnce) {
    const test_support::CpuStopwatch cpu(test_support::CpuStopwatch::Clock::kProcess);
    mpz_class f;
    mpz_fac_ui(f.get_mpz_t(), 50000);
    EXPECT_EQ(core::order_of_group("A50000"), mpz_class(f / 2).get_str());
    EXPECT_EQ(core::group_simple("A100000"), "1");
    EXPECT_EQ(core::group_simple("S100000"), "0");
    EXPECT_EQ(core::group_solvable("D100000"), "1");
    EXPECT_EQ(core::center_of_group("D100000"), "2");
    mpz_fac_ui(f.get_mpz_t(), 10000);
    EXPECT_EQ(core::composition_series_of_group("A10000"), "[" + mpz_class(f / 2).get_str() + ", 1]");
    EXPECT_EQ(core::sylow_of_group("S100000", "99991"), "99991");
    // Sylow('S100000', 2) divided 100000! by 2 99994 times (9 s past a 5 s
    // limit): the power of p in n! is (n - the digit sum of n in base p)/(p - 1).
    for (unsigned long p : {2ul, 3ul, 317ul}) {
        SCOPED_TRACE(p);
        unsigned long digit_sum = 0;
        for (unsigned long m = 100000; m > 0; m /= p) digit_sum += m % p;
        mpz_class power;
        mpz_ui_pow_ui(power.get_mpz_t(), p, (100000 - digit_sum) / (p - 1));
        EXPECT_EQ(core::sylow_of_group("S100000", std::to_string(p)), power.get_str());
        if (p == 2) power /= 2;
        EXPECT_EQ(core::sylow_of_group("A100000", std::to_string(p)), power.get_str());
    }
    EXPECT_EQ(core::isomorphic_groups("S3", "D3"), "1");
    try {
        core::character_table_of_group("D100000");
        ADD_FAILURE() << "answered";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 300);
    }
    EXPECT_LT(cpu.seconds(), 10.0 * test_support::kSanitizerSlowdown);
}

}  // namespace
}  // namespace tovalix
