// Tests of the permutation-group commands as text: group texts, counts, the
// printed forms and the answers of the text entry points.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <gmpxx.h>

#include "base/error.h"
#include "commands/core_texts.h"
#include "commands/permutation_group_texts.h"
#include "commands/text_entry_points.h"
#include "groups/named_groups.h"

namespace tovalix {
namespace {

std::string group_text_error(const std::function<std::string()>& f) {
    try {
        return "no error: " + f();
    } catch (const Error& e) {
        return e.what();
    }
}

TEST(GroupTexts, ReadingGroupTexts) {
    for (const char* text : {"S5", "S05", "S+5", "S 5", "S5abc"}) {
        SCOPED_TRACE(text);
        PermutationGroup g(1, {});
        ASSERT_TRUE(core::parse_named_group(text, g));
        EXPECT_EQ(g.degree(), 5u);
        EXPECT_EQ(core::format_group_order(g), "120");
    }
    // A minus sign no longer wraps to 2^64 - 1, and a degree beyond 64 bits is no degree.
    for (const char* text : {"s5", "S", "5", "", "Sx", "S-", "Q5", "S-1", "S99999999999999999999"}) {
        SCOPED_TRACE(text);
        PermutationGroup g(1, {});
        EXPECT_FALSE(core::parse_named_group(text, g));
        EXPECT_EQ(group_text_error([&] { return core::order_of_group(text); }),
                  "'" + std::string(text) + "' is not a group text (S, A, C or D and a degree)");
    }
    // One rule for the smallest members, in group texts and constructors
    // alike: D_n needs n >= 3, the others n >= 1 (C0 once had order 1,
    // DihedralGroup(1) printed D1 that no command took).
    const struct {
        std::function<std::string()> call;
        const char* error;
    } least[] = {
        {[] { return core::order_of_group("D2"); }, "'D2' is no group: D_n needs n >= 3"},
        {[] { return core::elements_of_group("D1"); }, "'D1' is no group: D_n needs n >= 3"},
        {[] { return core::order_of_group("C0"); }, "'C0' is no group: C_n needs n >= 1"},
        {[] { return core::order_of_group("S0"); }, "'S0' is no group: S_n needs n >= 1"},
        {[] { return core::dihedral_group_answer("1"); }, "'D1' is no group: D_n needs n >= 3"},
        {[] { return core::cyclic_group_answer("0"); }, "'C0' is no group: C_n needs n >= 1"},
        {[] { return core::alternating_group_answer("0"); }, "'A0' is no group: A_n needs n >= 1"},
    };
    for (const auto& c : least) EXPECT_EQ(group_text_error(c.call), c.error);
    EXPECT_EQ(core::dihedral_group_answer("3"), "D3");
    EXPECT_EQ(core::order_of_group("C1"), "1");
    EXPECT_NE(group_text_error([] { return core::order_of_group("S4000000000"); }).find("TOVALIX_MAX_PERMUTATION_DEGREE"),
              std::string::npos);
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
    const auto start = std::chrono::steady_clock::now();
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
    EXPECT_EQ(core::isomorphic_groups("S3", "D3"), "1");
    try {
        core::character_table_of_group("D100000");
        ADD_FAILURE() << "answered";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 300);
    }
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
}

}  // namespace
}  // namespace tovalix
