// Conjugacy classes, character tables and cohomology modulo p, checked
// against the group itself (conjugation, orthogonality) and against GAP.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <sstream>

#include "base/error.h"
#include "groups/character_table.h"
#include "groups/conjugacy_classes.h"
#include "groups/group_closures.h"
#include "groups/group_cohomology.h"
#include "group_fixtures.h"
#include "tests/support/text_files.h"

namespace tovalix {
namespace {

using test::named;

// Sorts the class sizes so groups can be compared regardless of class order.
std::vector<uint64_t> sorted_sizes(const std::vector<ConjugacyClass>& classes) {
    std::vector<uint64_t> s;
    for (const auto& c : classes) s.push_back(c.size);
    std::sort(s.begin(), s.end());
    return s;
}

TEST(ConjugacyClasses, AreTheOrbitsUnderConjugation) {
    // Sorted class sizes from GAP (ConjugacyClasses, Size).
    const std::vector<std::pair<const char*, std::vector<uint64_t>>> cases = {
        {"S1", {1}},
        {"S6", {1, 15, 15, 40, 40, 45, 90, 90, 120, 120, 144}},
        {"A6", {1, 40, 40, 45, 72, 72, 90}},
        {"D6", {1, 1, 2, 2, 3, 3}},
        {"PSL27", {1, 21, 24, 24, 42, 56}},
        {"M11", {1, 165, 440, 720, 720, 990, 990, 990, 1320, 1584}},
    };
    for (const auto& [name, sizes] : cases) {
        SCOPED_TRACE(name);
        PermutationGroup g = named(name);
        std::vector<ConjugacyClass> classes = conjugacy_classes(g);
        ASSERT_EQ(sorted_sizes(classes), sizes);
        EXPECT_TRUE(classes[0].representative.is_identity());
        const mpz_class order = group_order(g);
        std::set<Permutation> seen;
        for (const ConjugacyClass& c : classes) {
            ASSERT_EQ(c.elements.size(), c.size);
            EXPECT_EQ(c.elements[0], c.representative);
            std::set<Permutation> members(c.elements.begin(), c.elements.end());
            // A failed insert means an element appears in two classes.
            for (const Permutation& x : c.elements) EXPECT_TRUE(seen.insert(x).second) << x.to_string();
            // Closed under conjugation by the generators, and of the size
            // |G|/|C(rep)|: exactly the class of the representative.
            for (const Permutation& s : g.generators())
                for (const Permutation& x : c.elements)
                    ASSERT_TRUE(members.count(s.compose(x).compose(s.inverse())));
            EXPECT_EQ(order, group_order(group_centralizer(g, c.representative)) * c.size);
        }
    }
}

// Each representative must come strictly later in group_elements than the one before, and no
// earlier than any member of its class, so it is the first member of its class to appear.
TEST(ConjugacyClasses, FollowTheElementList) {
    // The class order and representatives are those of first appearance in
    // group_elements.
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        {"S3", {"()", "(0 1)", "(0 1 2)"}},
        {"S4", {"()", "(0 1)", "(0 1 2 3)", "(0 2 3)", "(0 2)(1 3)"}},
        {"D4", {"()", "(0 1 2 3)", "(1 3)", "(0 2)(1 3)", "(0 3)(1 2)"}},
        {"A4", {"()", "(0 1 2)", "(0 1)(2 3)", "(0 2 1)"}},
    };
    for (const auto& [name, reps] : cases) {
        SCOPED_TRACE(name);
        PermutationGroup g = named(name);
        std::vector<Permutation> elements = group_elements(g);
        std::vector<std::string> got;
        std::size_t last = 0;
        for (const ConjugacyClass& c : conjugacy_classes(g)) {
            got.push_back(c.representative.to_string());
            std::size_t at = std::find(elements.begin(), elements.end(), c.representative) - elements.begin();
            EXPECT_TRUE(got.size() == 1 || at > last);
            last = at;
            for (const Permutation& x : c.elements)
                EXPECT_LE(at, static_cast<std::size_t>(std::find(elements.begin(), elements.end(), x) - elements.begin()));
        }
        EXPECT_EQ(got, reps);
    }
}

// cycletype:classsize, the cycle lengths with fixed points increasing and
// joined by ".", as GAP's fixtures write a class.
std::string class_key(const ConjugacyClass& cls) {
    // Fixed points are counted as the degree minus the points in cycles(). For (0 1) in S4 the
    // lengths are 1, 1, 2, with class size 6, which gives "1.1.2:6".
    const Permutation& g = cls.representative;
    std::size_t moved = 0;
    for (const auto& c : g.cycles()) moved += c.size();
    std::vector<std::size_t> lengths(g.degree() - moved, 1);
    for (const auto& c : g.cycles()) lengths.push_back(c.size());
    std::sort(lengths.begin(), lengths.end());
    std::string t;
    for (std::size_t i = 0; i < lengths.size(); ++i) t += (i ? "." : "") + std::to_string(lengths[i]);
    return t + ":" + std::to_string(cls.size);
}

// A character as GAP's fixture writes it: the sorted list of
// cycletype:classsize:value over the classes.
std::string character_key(const std::vector<ConjugacyClass>& classes, const std::vector<mpz_class>& row) {
    // For the sign character of S3 this gives "1.1.1:1:1,1.2:3:-1,3:2:1". Sorting the tokens makes
    // the key independent of the column order.
    std::vector<std::string> tokens;
    for (std::size_t k = 0; k < classes.size(); ++k) tokens.push_back(class_key(classes[k]) + ":" + row[k].get_str());
    std::sort(tokens.begin(), tokens.end());
    std::string s;
    for (std::size_t i = 0; i < tokens.size(); ++i) s += (i ? "," : "") + tokens[i];
    return s;
}

using test_support::split;

// Σ_k |C_k| a_k b_k / |G| for rational-valued rows (χ(g⁻¹) = χ(g)).
mpq_class integer_inner_product(const CharacterTable& t, const std::vector<mpz_class>& a,
                                const std::vector<mpz_class>& b) {
    // The class sizes add up to |G|. canonicalize reduces the fraction so that it compares equal
    // to 1 or 0.
    mpz_class sum = 0, order = 0;
    for (std::size_t k = 0; k < t.classes.size(); ++k) {
        sum += mpz_class(static_cast<unsigned long>(t.classes[k].size)) * a[k] * b[k];
        order += static_cast<unsigned long>(t.classes[k].size);
    }
    mpq_class q(sum, order);
    q.canonicalize();
    return q;
}

// Each fixture line is "name|class count|keys joined by ;". Rows are compared as sorted lists of
// character keys, because class and row order may differ from GAP's.
TEST(CharacterTable, IntegerRowsAreGapsIntegerValuedIrreducibles) {
    // integer_characters.txt is written by integer_characters.g (gap -q).
    std::ifstream in(std::string(TOVALIX_GROUP_FIXTURES) + "/integer_characters.txt");
    ASSERT_TRUE(in.good());
    int groups = 0;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields = split(line, '|');
        ASSERT_EQ(fields.size(), 3u);
        SCOPED_TRACE(fields[0]);
        CharacterTable t = character_table(named(fields[0]));
        EXPECT_EQ(t.classes.size(), std::stoul(fields[1]));
        std::vector<std::string> expected = split(fields[2], ';'), got;
        for (const auto& row : t.rows) got.push_back(character_key(t.classes, row));
        std::sort(expected.begin(), expected.end());
        std::vector<std::string> got_sorted = got;
        std::sort(got_sorted.begin(), got_sorted.end());
        EXPECT_EQ(got_sorted, expected);
        // Orthonormal; the trivial row first, then by degree and the values.
        for (std::size_t i = 0; i < t.rows.size(); ++i)
            for (std::size_t j = 0; j < t.rows.size(); ++j)
                ASSERT_EQ(integer_inner_product(t, t.rows[i], t.rows[j]), i == j ? 1 : 0);
        ASSERT_FALSE(t.rows.empty());
        EXPECT_TRUE(std::all_of(t.rows[0].begin(), t.rows[0].end(), [](const mpz_class& v) { return v == 1; }));
        // Vectors compare lexicographically, and the first column is the identity class, so the
        // rows after the trivial one are ordered by degree and then by the remaining values.
        EXPECT_TRUE(std::is_sorted(t.rows.begin() + 1, t.rows.end()));
        ++groups;
    }
    // At least 20 groups must be read, so an empty or truncated fixture file fails.
    EXPECT_GE(groups, 20);
}

TEST(CharacterTable, RowsInTheirOrder) {
    // S3 with classes (), (0 1), (0 1 2).
    CharacterTable s3 = character_table(named("S3"));
    // The rows are the trivial character, the sign character, and the degree-2 character, with
    // columns in the class order (), (0 1), (0 1 2).
    EXPECT_EQ(s3.rows, (std::vector<std::vector<mpz_class>>{{1, 1, 1}, {1, -1, 1}, {2, 0, -1}}));
    // C4 once printed (1,-1,-1,1) and (1,1,-1,-1), orthonormal vectors but no
    // characters (the value at g² is not the square of the value at g).
    CharacterTable c4 = character_table(named("C4"));
    // The other two irreducibles of C4 take the values ±i, so only these two rows are integral.
    EXPECT_EQ(c4.rows, (std::vector<std::vector<mpz_class>>{{1, 1, 1, 1}, {1, -1, 1, -1}}));
    CharacterTable trivial = character_table(named("S1"));
    EXPECT_EQ(trivial.rows, (std::vector<std::vector<mpz_class>>{{1}}));
    // Besides the trivial character, C3 has only characters with values in ζ_3, so one row
    // remains.
    EXPECT_EQ(character_table(named("C3")).rows.size(), 1u);
}

// A full table modulo p must have as many rows as classes. The exponent must divide p - 1 so that
// F_p holds the needed roots of unity, and the squared degrees must add up to |G|.
TEST(CharacterTable, FullTablesModuloPAreComplete) {
    for (const char* name : {"PSL27", "M11", "C4", "D4", "A5", "S1"}) {
        SCOPED_TRACE(name);
        CharactersModP t = irreducible_characters_mod_p(named(name));
        const std::size_t r = t.classes.size();
        ASSERT_EQ(t.rows.size(), r);
        EXPECT_EQ((t.prime - 1) % t.exponent, 0u);
        const ModularRing F = ModularRing::of_known_prime(t.prime);
        uint64_t order = 0, squares = 0;
        for (const auto& c : t.classes) order += c.size;
        for (uint64_t d : t.degrees) squares += d * d;
        EXPECT_EQ(squares, order);
        // Column orthogonality: Σ_χ χ(g_k)·χ(g_l⁻¹) = |C(g_k)|·[k = l].
        for (std::size_t k = 0; k < r; ++k)
            for (std::size_t l = 0; l < r; ++l) {
                const auto& pw = t.power_class[l];
                const uint32_t inverse = pw.back();
                uint64_t s = 0;
                for (const auto& chi : t.rows) s = F.add(s, F.mul(chi[k], chi[inverse]));
                // The expected diagonal value is |C(g_k)| = |G| / |class k|, reduced into F_p.
                EXPECT_EQ(s, k == l ? F.reduce_word(order / t.classes[k].size) : 0) << k << " " << l;
            }
    }
}

// A value of Q(ζ_n) as real/imaginary part in millionths, rounded, as
// full_characters.g writes it.
std::string approximate(const CyclotomicNumber& v) {
    // Sums c_k·e^(2πik/n) in double precision and rounds to millionths; ζ_3 gives
    // "-500000/866025".
    const double n = static_cast<double>(v.order());
    double re = 0, im = 0;
    for (std::size_t k = 0; k < v.coefficients().size(); ++k) {
        const double c = v.coefficients()[k].to_double(), angle = 2 * M_PI * static_cast<double>(k) / n;
        re += c * std::cos(angle);
        im += c * std::sin(angle);
    }
    return std::to_string(std::llround(re * 1e6)) + "/" + std::to_string(std::llround(im * 1e6));
}

// at[j] is our class placed in GAP column j, and used marks classes already placed. A class may
// only fill a column with the same key. At a full placement the rows are rewritten in GAP's column
// order, sorted, and compared; found stops the search at the first match.
TEST(CharacterTable, CyclotomicTablesAreGapsIrr) {
    // full_characters.txt is written by full_characters.g (gap -q). Classes
    // are matched by cycle type and size; where several share both (the two
    // classes of 7-cycles of PSL(2,7)), every matching is tried, and one of
    // them must carry our rows onto GAP's Irr.
    std::ifstream in(std::string(TOVALIX_GROUP_FIXTURES) + "/full_characters.txt");
    ASSERT_TRUE(in.good());
    int groups = 0;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields = split(line, '|');
        ASSERT_EQ(fields.size(), 3u);
        SCOPED_TRACE(fields[0]);
        const std::vector<std::string> keys = split(fields[1], ',');
        std::vector<std::string> expected = split(fields[2], ';');
        std::sort(expected.begin(), expected.end());
        const CyclotomicCharacterTable t = character_table_cyclotomic(named(fields[0]));
        const std::size_t r = t.classes.size();
        ASSERT_EQ(r, keys.size());
        ASSERT_EQ(t.rows.size(), expected.size());
        std::vector<std::vector<std::string>> values(t.rows.size());
        for (std::size_t i = 0; i < t.rows.size(); ++i)
            for (const CyclotomicNumber& v : t.rows[i]) values[i].push_back(approximate(v));
        // at[j]: our class placed in GAP's column j.
        std::vector<std::size_t> at(r);
        std::vector<bool> used(r, false);
        bool found = false;
        std::function<void(std::size_t)> place = [&](std::size_t j) {
            if (found) return;
            if (j == r) {
                std::vector<std::string> got;
                for (const auto& row : values) {
                    std::string s;
                    for (std::size_t c = 0; c < r; ++c) s += (c ? "," : "") + row[at[c]];
                    got.push_back(s);
                }
                std::sort(got.begin(), got.end());
                found = got == expected;
                return;
            }
            for (std::size_t k = 0; k < r; ++k) {
                if (used[k] || class_key(t.classes[k]) != keys[j]) continue;
                used[k] = true;
                at[j] = k;
                place(j + 1);
                used[k] = false;
            }
        };
        place(0);
        EXPECT_TRUE(found);
        ++groups;
    }
    // Exactly six groups are expected in the file.
    EXPECT_EQ(groups, 6);
}

TEST(CharacterTable, CyclotomicTablesAreTheWholeTable) {
    // C3 = <(0 1 2)>, classes e, g, g²: (1,1,1), (1,ζ²,ζ), (1,ζ,ζ²) with
    // ζ² = -1 - ζ, in the order of their coordinates.
    CyclotomicCharacterTable c3 = character_table_cyclotomic(named("C3"));
    std::vector<std::string> printed;
    for (const auto& row : c3.rows)
        for (const auto& v : row) printed.push_back(CyclotomicNumber::to_string(v));
    // The entries are printed row by row, three classes per row.
    EXPECT_EQ(printed, (std::vector<std::string>{"1", "1", "1", "1", "-1 + -1·ζ", "1·ζ", "1", "1·ζ", "-1 + -1·ζ"}));

    for (const char* name : {"S1", "S3", "C4", "C6", "D4", "D8", "A4", "A5", "PSL27"}) {
        SCOPED_TRACE(name);
        const PermutationGroup g = named(name);
        CyclotomicCharacterTable t = character_table_cyclotomic(g);
        const std::size_t r = t.classes.size();
        ASSERT_EQ(t.rows.size(), r);
        // n is the cyclotomic order of the first entry; every later one, zero and conjugate is
        // built with this same n.
        const uint64_t n = t.rows[0][0].order();
        mpz_class order = 0, squares = 0;
        for (const auto& c : t.classes) order += static_cast<unsigned long>(c.size);
        for (const auto& row : t.rows) {
            ASSERT_EQ(row.size(), r);
            // A degree must be rational: only the constant coefficient may be nonzero, and its
            // numerator is then squared.
            EXPECT_TRUE(std::all_of(row[0].coefficients().begin() + 1, row[0].coefficients().end(),
                                    [](const Rational& c) { return c == 0; }));
            squares += row[0].coefficients()[0].numerator() * row[0].coefficients()[0].numerator();
        }
        EXPECT_EQ(squares, order);
        EXPECT_TRUE(std::all_of(t.rows[0].begin(), t.rows[0].end(),
                                [&](const CyclotomicNumber& v) { return v == CyclotomicNumber::one(n); }));
        // Orthonormal under (1/|G|) Σ_k |C_k| x_k conj(y_k).
        for (std::size_t i = 0; i < r; ++i)
            for (std::size_t j = 0; j < r; ++j) {
                CyclotomicNumber ip = CyclotomicNumber::zero(n);
                for (std::size_t k = 0; k < r; ++k)
                    ip = ip + CyclotomicNumber::scale(t.rows[i][k] * CyclotomicNumber::conjugate(t.rows[j][k]),
                                                      Rational(static_cast<long>(t.classes[k].size)));
                ip = CyclotomicNumber::scale(ip, Rational(mpz_class(1), order));
                ASSERT_EQ(ip, i == j ? CyclotomicNumber::one(n) : CyclotomicNumber::zero(n)) << i << " " << j;
            }
        // χ(g⁻¹) is the conjugate of χ(g).
        for (std::size_t k = 0; k < r; ++k) {
            const Permutation inverse = t.classes[k].representative.inverse();
            std::size_t l = 0;
            // The search finds the class that contains the inverse of the representative; it
            // relies on that class being present.
            while (std::find(t.classes[l].elements.begin(), t.classes[l].elements.end(), inverse) ==
                   t.classes[l].elements.end())
                ++l;
            for (const auto& row : t.rows) EXPECT_EQ(row[l], CyclotomicNumber::conjugate(row[k]));
        }
        // The rational rows are the integer table, in its order.
        std::vector<std::vector<mpz_class>> rational;
        for (const auto& row : t.rows) {
            std::vector<mpz_class> values;
            for (const auto& v : row)
                if (std::all_of(v.coefficients().begin() + 1, v.coefficients().end(),
                                [](const Rational& c) { return c == 0; }))
                    values.push_back(v.coefficients()[0].numerator());
            // A row is kept only if every entry is rational, so this list should equal the integer
            // table row for row and in the same order.
            if (values.size() == r) rational.push_back(std::move(values));
        }
        EXPECT_EQ(rational, character_table(g).rows);
    }
}

TEST(CharacterTable, ClassFunctionToolkit) {
    PermutationGroup s4 = named("S4");
    // The trivial character is irreducible, and ⟨π, 1⟩ counts orbits, 1 for S4 acting on its
    // points.
    EXPECT_TRUE(is_irreducible_character(s4, trivial_character()));
    EXPECT_EQ(class_function_inner_product(s4, permutation_character(), trivial_character()), 1);
    // The rank of D4 on the corners of a square: equal, adjacent and opposite pairs.
    EXPECT_EQ(class_function_inner_product(named("D4"), permutation_character(), permutation_character()), 3);
    // The cycle sends 0 to 1 and 2 to 0, and the entry at (image, point) is 1.
    RationalMatrix m = permutation_matrix(Permutation::cycle(3, {0, 1, 2}));
    EXPECT_EQ(m.at(1, 0), Rational(1));
    EXPECT_EQ(m.at(0, 2), Rational(1));
    EXPECT_EQ(m.at(0, 0), Rational(0));
}

TEST(GroupCohomology, DimensionsAreThoseOfTheAbelianisationAndMultiplier) {
    // (H¹, H²) = (p-rank of G^ab, that plus the p-rank of the Schur
    // multiplier), from GAP's AbelianInvariants and AbelianInvariantsMultiplier.
    struct Case {
        const char* group;
        int64_t p;
        uint64_t h1, h2;
    };
    // p = 2 for S4 gives (1, 2): the abelianisation C2 and the multiplier C2. For C2 the prime is
    // over 2^32 and does not divide |G|, so both dimensions are 0.
    const Case cases[] = {
        {"S1", 2, 0, 0}, {"S3", 2, 1, 1}, {"S4", 2, 1, 2}, {"A4", 2, 0, 1}, {"D4", 2, 2, 3},
        {"D5", 2, 1, 1}, {"D6", 2, 2, 3}, {"D8", 2, 2, 3}, {"C4", 2, 1, 1}, {"S3", 3, 0, 0},
        {"A4", 3, 1, 1}, {"C6", 3, 1, 1}, {"C5", 5, 1, 1}, {"C5", 3, 0, 0}, {"D24", 2, 2, 3},
        {"C2", 4294967311, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " p=" + std::to_string(c.p));
        PermutationGroup g = named(c.group);
        EXPECT_EQ(group_cohomology_h1(g, c.p), c.h1);
        EXPECT_EQ(group_cohomology_h2(g, c.p), c.h2);
    }
}

TEST(GroupCohomology, RefusesWhatIsNoPrimeAndLargeGroups) {
    // p = 0 once divided by zero; composite and negative p gave numbers that
    // are no dimensions.
    for (int64_t p : {0, 1, 4, 6, -2, -3}) {
        SCOPED_TRACE(p);
        EXPECT_THROW(group_cohomology_h1(named("S3"), p), Error);
        EXPECT_THROW(group_cohomology_h2(named("S3"), p), Error);
    }
    // S5 would need 1.7 million conditions on 14161 unknowns.
    try {
        group_cohomology_h2(named("S5"), 2);
        FAIL() << "no error";
    } catch (const Error& e) {
        // The message must name the group size, 120 for S5.
        EXPECT_NE(std::string(e.what()).find("120 elements"), std::string::npos) << e.what();
    }
}

TEST(GroupCohomology, RankModPTakesProductsInFullWidth) {
    // Beyond 3.04e9 a product of residues overflows 64 bits; det of
    // [[2, p-1], [p-1, (p+1)/2]] is 0 mod p.
    const int64_t p = 4294967311;
    std::vector<std::vector<int64_t>> m = {{2, p - 1}, {p - 1, (p + 1) / 2}};
    EXPECT_EQ(cohomology_rank_mod_p(m, p), 1u);
    std::vector<std::vector<int64_t>> zero_column = {{0, 1, 2}, {0, 2, 4}, {0, 0, 1}};
    // The second row is twice the first, and the third is independent, so the rank is 2.
    EXPECT_EQ(cohomology_rank_mod_p(zero_column, 7), 2u);
    std::vector<std::vector<int64_t>> empty;
    EXPECT_EQ(cohomology_rank_mod_p(empty, 7), 0u);
    std::vector<std::vector<int64_t>> negative = {{-1, 3}, {2, -6}};
    // Modulo 3 both rows reduce to (2, 0), so the rank is 1.
    EXPECT_EQ(cohomology_rank_mod_p(negative, 3), 1u);
}

TEST(GroupCohomology, MultiplicationTableIndexesProducts) {
    PermutationGroup g = named("S3");
    std::vector<Permutation> e = group_elements(g);
    // t[a][b] is the index in group_elements of e[a] composed with e[b].
    auto t = group_multiplication_table(g);
    for (std::size_t a = 0; a < e.size(); ++a)
        for (std::size_t b = 0; b < e.size(); ++b) EXPECT_EQ(e[t[a][b]], e[a].compose(e[b]));
}

}  // namespace
}  // namespace tovalix
