// The permutation-group commands: group texts, counts and the answers.
#include "commands/permutation_group_texts.h"

#include <cctype>
#include <limits>

#include "base/error.h"
#include "base/text_trim.h"
#include "commands/core_texts.h"
#include "groups/character_table.h"
#include "groups/conjugacy_classes.h"
#include "groups/group_closures.h"
#include "groups/group_cohomology.h"
#include "groups/group_counting.h"
#include "groups/group_isomorphism.h"
#include "groups/group_series.h"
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

bool parse_named_group(const std::string& text, PermutationGroup& group) {
    if (text.size() < 2) return false;
    char family = text[0];
    if (family != 'S' && family != 'A' && family != 'C' && family != 'D') return false;
    std::size_t i = 1;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    uint64_t n = 0;
    std::size_t end = 0;
    if (!read_decimal(text, i, n, end)) return false;
    switch (family) {
        case 'S': group = symmetric_group(n); break;
        case 'A': group = alternating_group(n); break;
        case 'C': group = cyclic(n, n); break;
        default: group = dihedral(n); break;
    }
    return true;
}

PermutationGroup read_group_text(const std::string& text) {
    PermutationGroup g(1, {});
    if (!parse_named_group(text, g))
        throw Error(ErrorCode::kInvalidArgument,
                    "'" + text + "' is not a group text (S, A, C or D and a degree)");
    return g;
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
    if (kind != "S" && kind != "A" && kind != "C" && kind != "D")
        throw Error(ErrorCode::kInvalidArgument, "'" + kind + "' is not a group family (S, A, C or D)");
    return kind + std::to_string(read_count_text(n, "n"));
}

std::string symmetric_group_answer(const std::string& n) { return named_group("S", n); }
std::string alternating_group_answer(const std::string& n) { return named_group("A", n); }
std::string cyclic_group_answer(const std::string& n) { return named_group("C", n); }
std::string dihedral_group_answer(const std::string& n) { return named_group("D", n); }

std::string order_of_group(const std::string& g) { return format_group_order(read_group_text(g)); }

std::string elements_of_group(const std::string& g) {
    std::vector<Permutation> e = group_elements(read_group_text(g));
    std::string s = "[";
    for (std::size_t i = 0; i < e.size(); ++i) {
        if (i) s += ", ";
        s += format_permutation_cycles(e[i]);
    }
    return s + "]";
}

std::string group_abelian(const std::string& g) { return truth(group_is_abelian(read_group_text(g))); }
std::string group_transitive(const std::string& g) { return truth(group_is_transitive(read_group_text(g))); }
std::string group_solvable(const std::string& g) { return truth(group_is_solvable(read_group_text(g))); }
std::string group_nilpotent(const std::string& g) { return truth(group_is_nilpotent(read_group_text(g))); }
std::string group_simple(const std::string& g) { return truth(group_is_simple(read_group_text(g))); }

std::string center_of_group(const std::string& g) { return format_group_order(group_center(read_group_text(g))); }

std::string commutator_of_group(const std::string& g) {
    return format_group_order(commutator_subgroup(read_group_text(g)));
}

std::string conjugacy_classes_of_group(const std::string& g) {
    // Sizes and representatives only: the member lists are not copied out.
    PermutationGroup group = read_group_text(g);
    ElementTable table(group);
    ClassPartition classes = conjugacy_partition(group, table);
    std::string s = "[";
    for (std::size_t c = 0; c < classes.members.size(); ++c) {
        if (c) s += ", ";
        s += std::to_string(classes.members[c].size()) + ":" +
             format_permutation_cycles(table.element(classes.members[c][0]));
    }
    return s + "]";
}

std::string character_table_of_group(const std::string& g) {
    CharacterTable table = character_table(read_group_text(g));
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
    return s + "]";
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
    PermutationGroup group = read_group_text(g);
    return std::to_string(group_cohomology_h1(group, read_cohomology_prime(p, "GroupCohomologyH1")));
}

std::string cohomology_h2_of_group(const std::string& g, const std::string& p) {
    PermutationGroup group = read_group_text(g);
    return std::to_string(group_cohomology_h2(group, read_cohomology_prime(p, "GroupCohomologyH2")));
}

std::string subgroups_of_group(const std::string& g) { return format_group_orders(group_subgroups(read_group_text(g))); }

std::string normal_subgroups_of_group(const std::string& g) {
    return format_group_orders(normal_subgroups(read_group_text(g)));
}

std::string composition_series_of_group(const std::string& g) {
    return format_group_orders(composition_series(read_group_text(g)));
}

std::string derived_series_of_group(const std::string& g) {
    return format_group_orders(derived_series(read_group_text(g)));
}

std::string automorphisms_of_group(const std::string& g) {
    // The automorphisms are the group's elements; their number is its order.
    return std::to_string(automorphism_list(read_group_text(g)).size());
}

std::string burnside_of_group(const std::string& g) {
    return std::to_string(burnside_orbit_count(read_group_text(g)));
}

std::string sylow_of_group(const std::string& g, const std::string& p) {
    PermutationGroup group = read_group_text(g);
    uint64_t prime = read_count_text(p, "p");
    mpz_class q(static_cast<unsigned long>(prime));
    if (prime < 2 || !mpz_probab_prime_p(q.get_mpz_t(), 40))
        throw Error(ErrorCode::kInvalidArgument, std::to_string(prime) + " is not a prime");
    // Every Sylow p-subgroup has the full power of p in |G| (Sylow's theorem).
    return sylow_order(group, prime).get_str();
}

std::string isomorphic_groups(const std::string& g, const std::string& h) {
    PermutationGroup a = read_group_text(g);
    PermutationGroup b = read_group_text(h);
    return truth(is_isomorphic(a, b));
}

std::string polya_of_group(const std::string& g, const std::string& colors) {
    PermutationGroup group = read_group_text(g);
    return polya_count(group, read_count_text(colors, "colors")).get_str();
}

}  // namespace tovalix::core
