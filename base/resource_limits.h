// ResourceLimits: process-wide limits on sizes, iterations and thresholds, from TOVALIX_* variables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tovalix {

struct ResourceLimits {
    std::size_t max_nodes = 1000000;
    std::size_t max_depth = 4096;
    std::size_t max_expand_terms = 100000;
    std::size_t max_rewrite_steps = 10000;
    std::size_t max_coefficient_bits = 0;
    std::size_t ntt_threshold = 1024;
    std::size_t toom3_threshold = 128;
    std::size_t karatsuba_threshold = 48;
    std::size_t naive_threshold = 24;
    std::size_t max_groebner_pairs = 2000;
    std::size_t max_reduction_steps = 100;
    std::size_t f4_batch_size = 12;
    std::size_t max_sturm_chain_length = 100;
    std::size_t max_sturm_bisect_steps = 30;
    std::size_t max_qr_iterations = 200;
    std::size_t max_svd_iterations = 100;
    std::size_t max_lll_iterations = 1000000;
    std::size_t max_ideal_sat_iterations = 20;
    std::size_t max_undo_depth = 100;
    std::size_t max_factorial_cache = 128;
    std::size_t gcd_verification_seeds = 15;
    std::size_t max_gcd_eval_bits = 4096;
    std::size_t max_hensel_attempts = 5000;
    std::size_t max_hensel_reconstruct_iterations = 5000;
    std::size_t max_integration_parts_depth = 3;
    std::size_t max_lhopital_depth = 10;
    std::size_t max_recursion_depth = 256;
    std::size_t max_wall_clock_seconds = 0;
    std::size_t max_virtual_memory_mb = 0;
    // Permutation groups: the largest degree a group may have (the points of
    // a permutation and its transversals are allocated by it), the largest
    // order whose elements may be listed one by one, and the largest order
    // searched for subgroups, Sylow subgroups or automorphisms element by element.
    std::size_t max_permutation_degree = 100000;
    std::size_t max_group_elements = 5000000;
    std::size_t max_group_search_order = 2000;
    // 0 none, 1 coefficient_warn_bits, 2 coefficient_strict_bits, 3 coefficient_hard_bits.
    uint8_t coefficient_limit_level = 2;
    std::size_t coefficient_warn_bits = 4096;
    std::size_t coefficient_strict_bits = 8192;
    std::size_t coefficient_hard_bits = 16384;

    // Defaults overridden by the TOVALIX_* variables, validated, reported once
    // per process on stderr when inconsistent, then repaired.
    static ResourceLimits from_environment();
    // The warnings for an inconsistent record, in table order (empty when consistent).
    static std::vector<std::string> validate(const ResourceLimits& limits);
    // The process-wide record, built by from_environment on first call.
    static const ResourceLimits& global();

    // The coefficient bit bound of the selected level; 0 when level 0 (no bound).
    std::size_t coefficient_bit_bound() const;

    friend bool operator==(const ResourceLimits&, const ResourceLimits&) = default;
};

// Test hook: lets the next from_environment print its reports again.
void reset_resource_limit_reports_for_testing();

}  // namespace tovalix
