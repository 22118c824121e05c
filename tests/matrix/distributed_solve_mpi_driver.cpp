// Run under mpirun: every rank's answer of solve_distributed equals the serial solve of rank 0's system.
// Usage: distributed_solve_mpi_driver <expected world size> [--time]
// With --time it only times the 200 x 200 system with a unique solution: the
// serial solve and the distributed one, each the best of five runs started
// together on every rank.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <utility>
#include <string>

#include "matrix/distributed_solve.h"
#include "matrix/linear_solve.h"

// Open MPI's header skips its C++ bindings when this macro is set, so it has to come before the
// include.
#define OMPI_SKIP_MPICXX 1
#include <mpi.h>

using namespace tovalix;

namespace {

// Dense systems (unique solutions) and banded ones made singular by a
// repeated last row, with a consistent or an inconsistent right-hand side;
// kind 3 is a dense system whose entries pass 64 bits.
struct System {
    // Size and kind label, printed with timings and failures.
    std::string name;
    RationalMatrix a;
    std::vector<Rational> b;
};

// The fixed band test j + 2 >= i && j <= i + 2 keeps |i − j| ≤ 2 without unsigned underflow.
// Entries are e/(1..3), and kind 3 scales only the diagonal by wide. Kinds 1 and 2 copy row n−2
// into row n−1, so n must be at least 2. They set b = A·x0, and kind 2 then adds 1 to the last
// entry, so the two equal rows ask for different values.
System make_system(std::size_t n, int kind, std::mt19937_64& gen) {
    std::uniform_int_distribution<long> e(-9, 9);
    static const char* const names[] = {" unique", " singular consistent", " inconsistent", " unique, wide entries"};
    System s{std::to_string(n) + names[kind], RationalMatrix(n, n), std::vector<Rational>(n)};
    const Rational wide(mpz_class("1180591620717411303449"), mpz_class(1));  // 2^70 + 25
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            if (kind == 0 || kind == 3 || (j + 2 >= i && j <= i + 2))
                s.a.at(i, j) = Rational(e(gen), 1 + std::labs(e(gen)) % 3) * (kind == 3 && i == j ? wide : Rational(1));
    if (kind == 1 || kind == 2) {
        for (std::size_t j = 0; j < n; ++j) s.a.at(n - 1, j) = s.a.at(n - 2, j);
        std::vector<Rational> x0(n);
        for (auto& v : x0) v = Rational(e(gen));
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) s.b[i] += s.a.at(i, j) * x0[j];
        if (kind == 2) s.b[n - 1] += Rational(1);
    } else {
        for (auto& v : s.b) v = Rational(e(gen), 7);
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    // A missing or zero count skips the size check, so only MPI availability is required.
    const int expected_size = argc > 1 ? std::atoi(argv[1]) : 0;
    const int rank = mpi_rank();
    int failures = 0;
    if (!mpi_available() || (expected_size > 0 && mpi_size() != expected_size)) {
        std::fprintf(stderr, "rank %d: MPI available %d, size %d, expected %d\n", rank, mpi_available(), mpi_size(),
                     expected_size);
        return 1;
    }
    // The same seed on every rank builds the same sequence of systems, so each rank's serial
    // answer is comparable with the shared distributed one.
    std::mt19937_64 gen(14141);
    if (argc > 2 && std::string(argv[2]) == "--time") {
        const System s = make_system(200, 0, gen);
        double serial = 1e9, distributed = 1e9;
        for (int run = 0; run < 5; ++run) {
            // The barriers make every rank start and stop the clock together, so the distributed
            // time includes waiting for the slowest rank.
            MPI_Barrier(MPI_COMM_WORLD);
            const auto t0 = std::chrono::steady_clock::now();
            const DistributedSolution d = solve_distributed_detailed(s.a, s.b);
            MPI_Barrier(MPI_COMM_WORLD);
            const auto t1 = std::chrono::steady_clock::now();
            const LinearSolveResult r = solve_rational_system(s.a, s.b);
            const auto t2 = std::chrono::steady_clock::now();
            // Each of the five runs must also agree, so a timing run can still fail.
            if (d.solution != r.particular) ++failures;
            distributed = std::min(distributed, std::chrono::duration<double>(t1 - t0).count());
            serial = std::min(serial, std::chrono::duration<double>(t2 - t1).count());
        }
        if (rank == 0)
            std::printf("200 x 200 at %d processes: distributed %.3f s, serial solve %.3f s\n", mpi_size(), distributed,
                        serial);
        return failures == 0 ? 0 : 1;
    }
    // The order of this list fixes which random draws each system gets, since all systems share
    // one generator.
    const std::pair<std::size_t, int> systems[] = {{63, 0},  {63, 1},  {63, 2},  {64, 0}, {64, 1},
                                                   {64, 2},  {200, 0}, {200, 1}, {200, 2}, {64, 3}};
    for (const auto& [n, kind] : systems) {
        System s = make_system(n, kind, gen);
        const auto t0 = std::chrono::steady_clock::now();
        const LinearSolveResult serial = solve_rational_system(s.a, s.b);
        const auto t1 = std::chrono::steady_clock::now();
        // Only rank 0's system counts: the others pass something else.
        RationalMatrix a = s.a;
        std::vector<Rational> b = s.b;
        // A 3 × 2 matrix with a one-entry b is a rejected shape. If a rank's own input were used,
        // that rank would get the empty answer instead of rank 0's solution.
        if (rank != 0) {
            a = RationalMatrix(3, 2);
            b.assign(1, Rational(5));
        }
        const DistributedSolution d = solve_distributed_detailed(a, b);
        // Status 1, the inconsistent case, is expected as an empty solution. The other statuses
        // are expected to give serial.particular.
        const std::vector<Rational> expected = serial.status == 1 ? std::vector<Rational>() : serial.particular;
        const auto t2 = std::chrono::steady_clock::now();
        if (rank == 0)
            std::printf("%-24s serial %7.3f s, distributed %7.3f s\n", s.name.c_str(),
                        std::chrono::duration<double>(t1 - t0).count(), std::chrono::duration<double>(t2 - t1).count());
        // Every rank checks and reports on its own, so one rank's mismatch shows its rank number
        // on stderr.
        const bool ok = d.status == serial.status && d.solution == expected;
        if (!ok) {
            ++failures;
            std::fprintf(stderr, "rank %d: %s: status %d (serial %d), %zu components\n", rank, s.name.c_str(),
                         d.status, serial.status, d.solution.size());
        }
    }
    const DistributedSolverStats st = distributed_solver_stats();
    // Each call counts once, either as distributed or as a CPU fallback, so the two counts must
    // add up to the number of systems.
    if (st.distributed_solves + st.cpu_fallback_solves != std::size(systems)) ++failures;
    if (rank == 0) std::printf("%s", distributed_solver_diagnostics().c_str());
    return failures == 0 ? 0 : 1;
}
