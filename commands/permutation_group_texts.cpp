// The permutation-group commands: group texts, counts and the answers.
#include "commands/permutation_group_texts.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <limits>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "base/text_trim.h"
#include "commands/core_texts.h"
#include "groups/character_table.h"
#include "groups/conjugacy_classes.h"
#include "groups/group_closures.h"
#include "groups/group_cohomology.h"
#include "groups/group_counting.h"
#include "groups/group_isomorphism.h"
#include "groups/group_limits.h"
#include "groups/group_series.h"
#include "groups/named_group_facts.h"
#include "groups/named_groups.h"
#include "groups/subgroup_lattice.h"
#include "groups/sylow.h"

namespace tovalix::core {

namespace {

// Decimal digits from position i of text into value; false without a digit
// or beyond 64 bits. `end` receives the position after the digits.
bool read_decimal(const std::string& text, std::size_t i, uint64_t& value, std::size_t& end) {
    uint64_t v = 0;
    std::size_t start = i;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        uint64_t d = static_cast<uint64_t>(text[i] - '0');
        if (v > (std::numeric_limits<uint64_t>::max() - d) / 10) return false;
        v = v * 10 + d;
    }
    if (i == start) return false;
    value = v;
    end = i;
    return true;
}

std::string truth(bool b) { return b ? "1" : "0"; }

}  // namespace

namespace {

// The family a capital letter names; false for any other character.
bool family_of_letter(char letter, GroupFamily& family) {
    switch (letter) {
        case 'S': family = GroupFamily::kSymmetric; return true;
        case 'A': family = GroupFamily::kAlternating; return true;
        case 'C': family = GroupFamily::kCyclic; return true;
        case 'D': family = GroupFamily::kDihedral; return true;
        default: return false;
    }
}

// The one reader of group texts: the family letter and degree, before any
// rule on the degree. Nothing may follow the digits: 'S1e5', 'D3.5' and
// 'S5+1' once read as S1, D3 and S5, a typo turned into a wrong answer.
bool read_group_name(const std::string& text, NamedGroup& named) {
    const std::string t = trim_blanks(text);
    if (t.size() < 2 || !family_of_letter(t[0], named.family)) return false;
    if (!std::all_of(t.begin() + 1, t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return false;
    uint64_t n = 0;
    std::size_t end = 0;
    if (!read_decimal(t, 1, n, end)) {
        // Only a degree beyond 64 bits fails here: far beyond the degree limit.
        const std::size_t first = t.find_first_not_of('0', 1);
        refuse_permutation_degree(t.substr(first));
    }
    named.degree = n;
    return true;
}

}  // namespace

bool parse_named_group(const std::string& text, PermutationGroup& group) {
    NamedGroup named;
    if (!read_group_name(text, named)) return false;
    group = build_named_group(named);
    return true;
}

NamedGroup read_group_text(const std::string& text) {
    NamedGroup named;
    if (!read_group_name(text, named))
        throw Error(ErrorCode::kInvalidArgument,
                    "'" + text + "' is not a group text: S, A, C or D followed by the degree's digits");
    require_named_group(named);
    return named;
}

PermutationGroup listable_group(const NamedGroup& g, const char* what) {
    require_element_listing(named_group_order(g), what);
    return build_named_group(g);
}

PermutationGroup searchable_group(const NamedGroup& g, const char* what) {
    require_search_order(named_group_order(g), what);
    return build_named_group(g);
}

uint64_t read_count_text(const std::string& text, const char* what) {
    std::string t = trim_blanks(text);
    std::size_t i = !t.empty() && t[0] == '+' ? 1 : 0;
    uint64_t v = 0;
    std::size_t end = 0;
    if (!read_decimal(t, i, v, end) || end != t.size())
        throw Error(ErrorCode::kInvalidArgument,
                    std::string(what) + " must be a non-negative integer, not '" + text + "'");
    return v;
}

std::string format_permutation_cycles(const Permutation& p) {
    if (p.is_identity()) return "()";
    std::string s;
    for (const auto& c : p.cycles()) {
        s += '(';
        for (std::size_t k = 0; k < c.size(); ++k) {
            if (k) s += ',';
            s += std::to_string(c[k] + 1);
        }
        s += ')';
    }
    return s;
}

std::string format_group_order(const PermutationGroup& group) { return tovalix::group_order(group).get_str(); }

std::string format_group_orders(const std::vector<PermutationGroup>& groups) {
    std::string s = "[";
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i) s += ", ";
        s += format_group_order(groups[i]);
    }
    return s + "]";
}

// ---------------------------------------------------------------------------
// The computations behind the commands' text entries and host entries.

std::string named_group(const std::string& kind, const std::string& n) {
    NamedGroup named;
    if (kind.size() != 1 || !family_of_letter(kind[0], named.family))
        throw Error(ErrorCode::kInvalidArgument, "'" + kind + "' is not a group family (S, A, C or D)");
    named.degree = read_count_text(n, "n");
    require_named_group(named);
    return kind + std::to_string(named.degree);
}

std::string symmetric_group_answer(const std::string& n) { return named_group("S", n); }
std::string alternating_group_answer(const std::string& n) { return named_group("A", n); }
std::string cyclic_group_answer(const std::string& n) { return named_group("C", n); }
std::string dihedral_group_answer(const std::string& n) { return named_group("D", n); }

// The orders, predicates and series of a named group come from its
// structure (named_group_facts), checked there against the chain and
// closure algorithms; those run on groups that fit the element limits only.
std::string order_of_group(const std::string& g) { return named_group_order(read_group_text(g)).get_str(); }

std::string elements_of_group(const std::string& g) {
    // Printed from the packed list, one permutation at a time.
    const PermutationList e = group_element_list(listable_group(read_group_text(g), "group_elements"));
    // Up to seven characters a point: "(", digits and "," or ")".
    require_memory(memory_product(e.size(), memory_product(e.degree(), 7) + 4), "the text of the elements");
    std::string s = "[";
    for (std::size_t i = 0; i < e.size(); ++i) {
        check_wall_clock_limit(e.degree());
        if (i) s += ", ";
        s += format_permutation_cycles(e.at(i));
    }
    return s + "]";
}

std::string group_abelian(const std::string& g) { return truth(named_group_is_abelian(read_group_text(g))); }
std::string group_transitive(const std::string& g) { return truth(named_group_is_transitive(read_group_text(g))); }
std::string group_solvable(const std::string& g) { return truth(named_group_is_solvable(read_group_text(g))); }
std::string group_nilpotent(const std::string& g) { return truth(named_group_is_nilpotent(read_group_text(g))); }
std::string group_simple(const std::string& g) { return truth(named_group_is_simple(read_group_text(g))); }

std::string center_of_group(const std::string& g) { return named_group_center_order(read_group_text(g)).get_str(); }

std::string commutator_of_group(const std::string& g) {
    return named_group_commutator_order(read_group_text(g)).get_str();
}

namespace {

std::string format_orders(const std::vector<mpz_class>& orders) {
    std::string s = "[";
    for (std::size_t i = 0; i < orders.size(); ++i) {
        if (i) s += ", ";
        s += orders[i].get_str();
    }
    return s + "]";
}

// The cycle lengths of p, fixed points as cycles of length 1, decreasing.
std::vector<std::size_t> cycle_type_decreasing(const Permutation& p) {
    std::vector<std::size_t> parts;
    std::size_t moved = 0;
    for (const auto& cycle : p.cycles()) parts.push_back(cycle.size()), moved += cycle.size();
    parts.resize(parts.size() + p.degree() - moved, 1);
    std::sort(parts.rbegin(), parts.rend());
    return parts;
}

// The class count of a cyclic or dihedral group is known before its order
// is: C300 is refused for its 300 classes, not listed first.
void require_character_table_classes(const NamedGroup& g) {
    const uint64_t classes = named_group_class_count(g);
    if (classes > kCharacterTableMaxClasses)
        throw Error(ErrorCode::kResourceLimit, "the group has " + std::to_string(classes) +
                                                   " conjugacy classes, more than the limit " +
                                                   std::to_string(kCharacterTableMaxClasses));
}

}  // namespace

std::string conjugacy_classes_of_group(const std::string& g) {
    const NamedGroup named = read_group_text(g);
    std::string s = "[";
    if (named.family == GroupFamily::kSymmetric) {
        // By cycle type, without listing the group.
        std::vector<ClassSummary> classes = symmetric_group_classes(named.degree);
        for (std::size_t c = 0; c < classes.size(); ++c) {
            check_wall_clock_limit(named.degree);
            if (c) s += ", ";
            s += classes[c].size.get_str() + ":" + format_permutation_cycles(classes[c].representative);
        }
        return s + "]";
    }
    // Sizes and representatives only: the member lists are not copied out.
    PermutationGroup group = listable_group(named, "conjugacy_classes");
    ElementTable table(group);
    ClassPartition classes = conjugacy_partition(group, table);
    for (std::size_t c = 0; c < classes.members.size(); ++c) {
        if (c) s += ", ";
        s += std::to_string(classes.members[c].size()) + ":" +
             format_permutation_cycles(table.element(classes.members[c][0]));
    }
    return s + "]";
}

std::string character_table_of_group(const std::string& g) {
    const NamedGroup named = read_group_text(g);
    require_character_table_classes(named);
    PermutationGroup group = listable_group(named, "character_table");
    CharacterTable table = character_table(group);
    if (named.family == GroupFamily::kSymmetric) {
        // The columns in the order ConjugacyClasses gives the classes of S_n:
        // by cycle type, the partitions in increasing lexicographic order.
        std::vector<std::vector<std::size_t>> types;
        for (const ConjugacyClass& c : table.classes) types.push_back(cycle_type_decreasing(c.representative));
        std::vector<std::size_t> order(types.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return types[a] < types[b]; });
        table = reorder_character_table(std::move(table), order);
    }
    std::string s = "classes:[";
    for (std::size_t k = 0; k < table.classes.size(); ++k) {
        if (k) s += ", ";
        s += std::to_string(table.classes[k].size);
    }
    s += "], values:[";
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        if (r) s += "; ";
        s += "[";
        for (std::size_t k = 0; k < table.rows[r].size(); ++k) {
            if (k) s += ", ";
            s += table.rows[r][k].get_str();
        }
        s += "]";
    }
    s += "]";
    // The search finds the integer-valued characters only: a partial table says so.
    if (table.rows.size() < table.classes.size())
        s += " (" + std::to_string(table.rows.size()) + " of " + std::to_string(table.classes.size()) +
             " characters: the integer-valued ones)";
    return s;
}

namespace {

// The prime of a cohomology command: a count, then a prime below 2^63.
int64_t read_cohomology_prime(const std::string& p, const char* command) {
    uint64_t v = read_count_text(p, "p");
    if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        throw Error(ErrorCode::kInvalidArgument, std::string(command) + ": p = " + std::to_string(v) +
                                                     " is beyond the primes below 2^63");
    return static_cast<int64_t>(v);
}

}  // namespace

std::string cohomology_h1_of_group(const std::string& g, const std::string& p) {
    PermutationGroup group = searchable_group(read_group_text(g), "group_cohomology_h1");
    return std::to_string(group_cohomology_h1(group, read_cohomology_prime(p, "GroupCohomologyH1")));
}

std::string cohomology_h2_of_group(const std::string& g, const std::string& p) {
    PermutationGroup group = searchable_group(read_group_text(g), "group_cohomology_h2");
    return std::to_string(group_cohomology_h2(group, read_cohomology_prime(p, "GroupCohomologyH2")));
}

std::string subgroups_of_group(const std::string& g) {
    return format_group_orders(group_subgroups(searchable_group(read_group_text(g), "enumerate_subgroups")));
}

std::string normal_subgroups_of_group(const std::string& g) {
    return format_group_orders(normal_subgroups(searchable_group(read_group_text(g), "normal_subgroups")));
}

std::string composition_series_of_group(const std::string& g) {
    return format_orders(named_group_composition_series_orders(read_group_text(g)));
}

std::string derived_series_of_group(const std::string& g) {
    return format_orders(named_group_derived_series_orders(read_group_text(g)));
}

std::string automorphisms_of_group(const std::string& g) {
    return named_group_automorphism_order(read_group_text(g)).get_str();
}

std::string burnside_of_group(const std::string& g) {
    return std::to_string(named_group_orbit_count(read_group_text(g)));
}

std::string sylow_of_group(const std::string& g, const std::string& p) {
    const NamedGroup group = read_group_text(g);
    uint64_t prime = read_count_text(p, "p");
    mpz_class q(static_cast<unsigned long>(prime));
    if (prime < 2 || !mpz_probab_prime_p(q.get_mpz_t(), 40))
        throw Error(ErrorCode::kInvalidArgument, std::to_string(prime) + " is not a prime");
    // Every Sylow p-subgroup has the full power of p in |G| (Sylow's theorem).
    return named_group_sylow_order(group, prime).get_str();
}

std::string isomorphic_groups(const std::string& g, const std::string& h) {
    const NamedGroup a = read_group_text(g);
    const NamedGroup b = read_group_text(h);
    return truth(named_groups_isomorphic(a, b));
}

std::string polya_of_group(const std::string& g, const std::string& colors) {
    const NamedGroup group = read_group_text(g);
    return named_group_polya_count(group, read_count_text(colors, "colors")).get_str();
}

}  // namespace tovalix::core
