// Exact solve of A x = b over the worker pool or the ranks of an MPI world, with its counters.
#include "matrix/distributed_solve.h"

#include <gmpxx.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>

#include "base/deadline.h"
#include "base/error.h"
#include "base/thread_pool.h"
#include "matrix/linear_solve.h"
#include "matrix/modular_elimination.h"

#include <dlfcn.h>

#include "matrix/companion_library.h"
#include "matrix/mpi_functions.h"

namespace tovalix {

namespace {

std::atomic<uint64_t> g_distributed_solves{0};
std::atomic<uint64_t> g_cpu_fallback_solves{0};
std::atomic<uint64_t> g_singular_count{0};
std::atomic<uint64_t> g_total_matrix_rows{0};

struct MpiWorld {
    bool active = false;
    int rank = 0;
    int size = 1;
};

#ifdef TOVALIX_HAVE_MPI
// The variables Open MPI, MPICH (Hydra) and PMIx launchers give their processes.
bool started_by_launcher() {
    for (const char* v : {"OMPI_COMM_WORLD_SIZE", "PMI_SIZE", "PMI_RANK", "PMIX_RANK"})
        if (std::getenv(v)) return true;
    return false;
}

// The MPI companion's functions, set once by world() when the process uses
// MPI; null otherwise.
const MpiFunctions* g_mpi = nullptr;

void finalize_mpi() { g_mpi->finalize(); }
#endif

// Initialised on first use, once. A process that no launcher started, and
// into which its host has not loaded MPI, stays a world of one without
// loading MPI at all: the companion (and MPI with it) is opened only here.
const MpiWorld& world() {
    static const MpiWorld w = [] {
        MpiWorld m;
#ifdef TOVALIX_HAVE_MPI
        if (!started_by_launcher() && ::dlsym(RTLD_DEFAULT, "MPI_Initialized") == nullptr) return m;
        auto* entry = reinterpret_cast<TovalixMpiEntry*>(companion_symbol(kMpiCompanion, kMpiEntry));
        if (entry == nullptr) return m;
        static MpiFunctions functions{};
        entry(&functions);
        if (!functions.initialized()) {
            if (!started_by_launcher()) return m;
            if (!functions.init()) return m;
            g_mpi = &functions;
            std::atexit(finalize_mpi);
        }
        g_mpi = &functions;
        m.rank = functions.rank();
        m.size = functions.size();
        m.active = true;
#endif
        return m;
    }();
    return w;
}

// What solve_rational_system gives: the particular solution (free variables
// 0) of a consistent system, nothing for an inconsistent one.
DistributedSolution sequential_solve(const RationalMatrix& a, const std::vector<Rational>& b) {
    LinearSolveResult r = solve_rational_system(a, b);
    DistributedSolution s;
    s.status = r.status;
    if (r.status != 1) s.solution = std::move(r.particular);
    return s;
}

bool shape_rejected(const RationalMatrix& a, const std::vector<Rational>& b) {
    return a.rows() == 0 || a.cols() == 0 || b.empty() || b.size() != a.rows();
}

#ifdef TOVALIX_HAVE_MPI

void broadcast_bytes(std::string& text, int rank) {
    uint64_t length = text.size();
    g_mpi->broadcast(&length, sizeof length);
    if (rank != 0) text.assign(length, '\0');
    g_mpi->broadcast(text.data(), length);
}

// Integers travel in binary: a signed 64-bit word count (the sign is the
// integer's) and the magnitude's 64-bit words, least significant first. Text
// costs a conversion to decimal on one side and a parse on every other.
void pack_integer(std::string& out, const mpz_class& z) {
    const std::size_t words = z == 0 ? 0 : (mpz_sizeinbase(z.get_mpz_t(), 2) + 63) / 64;
    const int64_t head = z < 0 ? -static_cast<int64_t>(words) : static_cast<int64_t>(words);
    const std::size_t at = out.size();
    out.resize(at + sizeof head + words * 8);
    std::memcpy(out.data() + at, &head, sizeof head);
    if (words) mpz_export(out.data() + at + sizeof head, nullptr, -1, 8, 0, 0, z.get_mpz_t());
}

mpz_class unpack_integer(const std::string& in, std::size_t& at) {
    int64_t head = 0;
    std::memcpy(&head, in.data() + at, sizeof head);
    at += sizeof head;
    const std::size_t words = static_cast<std::size_t>(head < 0 ? -head : head);
    mpz_class z;
    if (words) mpz_import(z.get_mpz_t(), words, -1, 8, 0, 0, in.data() + at);
    at += words * 8;
    if (head < 0) z = -z;
    return z;
}

void pack_rational(std::string& out, const Rational& v) {
    pack_integer(out, v.numerator());
    pack_integer(out, v.denominator());
}

Rational unpack_rational(const std::string& in, std::size_t& at) {
    mpz_class num = unpack_integer(in, at);
    mpz_class den = unpack_integer(in, at);
    return Rational(std::move(num), std::move(den));
}

void pack_word(std::string& out, uint64_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }

uint64_t unpack_word(const std::string& in, std::size_t& at) {
    uint64_t v = 0;
    std::memcpy(&v, in.data() + at, sizeof v);
    at += sizeof v;
    return v;
}

// Rank 0's system, broadcast as the integer system of its rows cleared of
// denominators (the solutions are the same, and so is the reduced echelon
// form the sequential solve reads its answer from). The integers go as
// machine words when all of them fit, which is the common case and costs
// neither side a conversion; otherwise each in the packed form. A rejected
// shape travels as its sizes only.
struct SharedSystem {
    std::size_t rows = 0, cols = 0, rhs = 0;
    IntegerSystem s;
};

SharedSystem broadcast_system(const RationalMatrix& a, const std::vector<Rational>& b, int rank) {
    SharedSystem sys;
    std::string bytes;
    if (rank == 0) {
        sys.rows = a.rows();
        sys.cols = a.cols();
        sys.rhs = b.size();
        for (std::size_t d : {sys.rows, sys.cols, sys.rhs}) pack_word(bytes, d);
        if (!shape_rejected(a, b)) {
            sys.s = integer_system(a, &b);
            bool words = true;
            for (const auto* v : {&sys.s.a, &sys.s.b})
                for (const mpz_class& z : *v) words = words && mpz_fits_slong_p(z.get_mpz_t());
            pack_word(bytes, words ? 1 : 0);
            bytes.reserve(bytes.size() + (sys.s.a.size() + sys.s.b.size()) * (words ? 8 : 16));
            for (const auto* v : {&sys.s.a, &sys.s.b})
                for (const mpz_class& z : *v) {
                    if (words)
                        pack_word(bytes, static_cast<uint64_t>(mpz_get_si(z.get_mpz_t())));
                    else
                        pack_integer(bytes, z);
                }
        }
    }
    broadcast_bytes(bytes, rank);
    if (rank == 0) return sys;
    std::size_t at = 0;
    sys.rows = unpack_word(bytes, at);
    sys.cols = unpack_word(bytes, at);
    sys.rhs = unpack_word(bytes, at);
    if (at == bytes.size()) return sys;
    const bool words = unpack_word(bytes, at) != 0;
    sys.s.rows = sys.rows;
    sys.s.cols = sys.cols;
    sys.s.a.resize(sys.rows * sys.cols);
    sys.s.b.resize(sys.rhs);
    for (auto* v : {&sys.s.a, &sys.s.b})
        for (mpz_class& z : *v) {
            if (words)
                mpz_set_si(z.get_mpz_t(), static_cast<long>(unpack_word(bytes, at)));
            else
                z = unpack_integer(bytes, at);
        }
    return sys;
}

// The rational system of the integer one (for the sequential solve).
void integer_system_to_rational(const IntegerSystem& s, RationalMatrix& a, std::vector<Rational>& b) {
    a = RationalMatrix(s.rows, s.cols);
    for (std::size_t k = 0; k < s.a.size(); ++k) a.data()[k] = Rational(s.a[k]);
    b.clear();
    for (const mpz_class& z : s.b) b.emplace_back(z);
}

std::string allgather_bytes(const std::string& mine, int size) {
    int length = static_cast<int>(mine.size());
    std::vector<int> lengths(static_cast<std::size_t>(size)), displs(static_cast<std::size_t>(size), 0);
    g_mpi->gather_ints(length, lengths.data());
    for (int r = 1; r < size; ++r) displs[r] = displs[r - 1] + lengths[r - 1];
    std::string all(static_cast<std::size_t>(displs[size - 1] + lengths[size - 1]), '\0');
    g_mpi->gather_bytes(mine.data(), length, all.data(), lengths.data(), displs.data());
    return all;
}

// Dixon's p-adic lifting, each rank with a prime of its own: rank r lifts x
// modulo p_r^k_r on its own (its inverse of A modulo p_r, then k_r digits),
// with no message until the end, the exponents chosen alike on every rank
// so that the product of the p_r^k_r exceeds 2 N D (N, D Cramer bounds of
// the numerators and the common denominator). The residues are then
// exchanged, and each rank combines (Chinese remainders) and reconstructs the
// entries of its own rows; the answer is gathered on all and verified row by
// row in integers. Nothing when some rank finds A singular modulo three
// primes or the answer does not verify: the caller then solves by elimination.
std::optional<std::vector<Rational>> dixon_over_ranks(const IntegerSystem& s, const MpiWorld& w) {
    const std::size_t n = s.rows;
    const std::size_t P = static_cast<std::size_t>(w.size);
    const std::size_t me = static_cast<std::size_t>(w.rank);
    std::optional<ModularMatrix> C;
    std::size_t prime_index = me;
    for (std::size_t attempt = 0; attempt < 3 && !C; ++attempt) {
        prime_index = me + attempt * P;
        const HalfWordField F(half_word_prime(prime_index));
        C = inverse_mod(reduce_mod(s, F), F);
    }
    if (!g_mpi->all_true(C.has_value())) return std::nullopt;
    const HalfWordField F(half_word_prime(prime_index));
    const uint32_t p = F.modulus();
    std::vector<uint64_t> primes(P);
    const uint64_t mine_p = p;
    g_mpi->gather_words(mine_p, primes.data());

    const CramerBounds bounds = cramer_bounds(s);
    const mpz_class& N = bounds.N;
    const mpz_class& D = bounds.D;
    const mpz_class needed = bounds.needed();
    // Every prime is above 2^27, so this many digits in all are enough.
    const std::size_t total_digits = mpz_sizeinbase(needed.get_mpz_t(), 2) / 27 + 1;
    const std::size_t k = (total_digits + P - 1) / P;

    // This rank's lifting, for all n entries.
    PadicLifting lifting(s, *C, F);
    std::vector<mpz_class> X(n, mpz_class(0));
    mpz_class pk = 1;
    for (std::size_t step = 0; step < k; ++step) {
        check_wall_clock_limit();
        const std::vector<uint64_t>& xi = lifting.next_digit();
        for (std::size_t i = 0; i < n; ++i) mpz_addmul_ui(X[i].get_mpz_t(), pk.get_mpz_t(), xi[i]);
        mpz_mul_ui(pk.get_mpz_t(), pk.get_mpz_t(), p);
    }

    // Everyone's residues, then the Chinese remainders of this rank's rows.
    std::string text;
    for (const mpz_class& v : X) pack_integer(text, v);
    const std::string residues = allgather_bytes(text, w.size);
    std::vector<mpz_class> moduli(P), coeff(P);
    mpz_class M = 1;
    for (std::size_t q = 0; q < P; ++q) {
        mpz_ui_pow_ui(moduli[q].get_mpz_t(), primes[q], k);
        M *= moduli[q];
    }
    for (std::size_t q = 0; q < P; ++q) {
        const mpz_class rest = M / moduli[q];
        mpz_class inv;
        mpz_invert(inv.get_mpz_t(), mpz_class(rest % moduli[q]).get_mpz_t(), moduli[q].get_mpz_t());
        coeff[q] = rest * inv % M;
    }
    const std::size_t lo = me * n / P, hi = (me + 1) * n / P;
    std::vector<mpz_class> Xc(hi - lo, mpz_class(0));
    std::size_t at = 0;
    for (std::size_t q = 0; q < P; ++q)
        for (std::size_t i = 0; i < n; ++i) {
            const mpz_class r = unpack_integer(residues, at);
            if (i >= lo && i < hi) Xc[i - lo] += r * coeff[q];
        }

    // This rank's entries: reconstruction, a denominator found once tried on
    // the following entries first.
    std::string mine;
    bool reconstructed = true;
    mpz_class den = 1, v;
    const mpz_class half = M / 2;
    for (std::size_t i = lo; i < hi && reconstructed; ++i) {
        const mpz_class Xi = Xc[i - lo] % M;
        v = den * Xi % M;
        if (v > half) v -= M;
        if (abs(v) <= N * den) {
            pack_rational(mine, Rational(mpz_class(v), mpz_class(den)));
            continue;
        }
        std::optional<Rational> q = rational_reconstruction(Xi, M, N, D);
        if (!q) {
            reconstructed = false;
            break;
        }
        den = q->denominator();
        pack_rational(mine, *q);
    }
    if (!g_mpi->all_true(reconstructed)) return std::nullopt;
    bool ok = true;

    const std::string all = allgather_bytes(mine, w.size);
    std::vector<Rational> x(n);
    at = 0;
    for (Rational& xv : x) xv = unpack_rational(all, at);
    // Verification of this rank's rows in integers: A (L x) = L b for L the
    // common denominator of x.
    mpz_class L = 1;
    for (const Rational& xv : x) mpz_lcm(L.get_mpz_t(), L.get_mpz_t(), xv.denominator().get_mpz_t());
    std::vector<mpz_class> Lx(n);
    for (std::size_t j = 0; j < n; ++j) Lx[j] = x[j].numerator() * (L / x[j].denominator());
    mpz_class lhs;
    for (std::size_t i = lo; i < hi && ok; ++i) {
        lhs = 0;
        for (std::size_t j = 0; j < n; ++j) mpz_addmul(lhs.get_mpz_t(), s.a[i * n + j].get_mpz_t(), Lx[j].get_mpz_t());
        ok = lhs == L * s.b[i];
    }
    if (!g_mpi->all_true(ok)) return std::nullopt;
    return x;
}

#endif

int compare_abs(const Rational& a, const Rational& b) {
    mpz_class l = a.numerator() * b.denominator();
    mpz_class r = b.numerator() * a.denominator();
    return mpz_cmpabs(l.get_mpz_t(), r.get_mpz_t());
}

void count_outcome(const DistributedSolution& s, bool split) {
    (split ? g_distributed_solves : g_cpu_fallback_solves).fetch_add(1);
    if (s.status != 0) g_singular_count.fetch_add(1);
}

}  // namespace

bool mpi_available() { return world().active; }
int mpi_rank() { return world().rank; }
int mpi_size() { return world().size; }

DistributedSolverStats distributed_solver_stats() {
    DistributedSolverStats s;
    s.distributed_solves = g_distributed_solves.load();
    s.cpu_fallback_solves = g_cpu_fallback_solves.load();
    s.singular_count = g_singular_count.load();
    const uint64_t calls = s.distributed_solves + s.cpu_fallback_solves;
    s.avg_matrix_size = calls == 0 ? 0.0 : static_cast<double>(g_total_matrix_rows.load()) / static_cast<double>(calls);
    return s;
}

std::string distributed_solver_diagnostics() {
    const DistributedSolverStats s = distributed_solver_stats();
    std::ostringstream out;
    out << "MPI solver diagnostics:\n"
        << "  MPI available: " << (mpi_available() ? "yes" : "no") << "\n"
        << "  MPI rank: " << mpi_rank() << "\n"
        << "  MPI size: " << mpi_size() << "\n"
        << "  Distributed solves: " << s.distributed_solves << "\n"
        << "  CPU fallback solves: " << s.cpu_fallback_solves << "\n"
        << "  Singular count: " << s.singular_count << "\n"
        << "  Avg matrix size: " << s.avg_matrix_size << "\n";
    return out.str();
}

void wait_all_then_rethrow(std::vector<std::future<void>>& futures) {
    std::exception_ptr first;
    for (auto& f : futures) {
        try {
            f.get();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    futures.clear();
    if (first) std::rethrow_exception(first);
}

std::vector<std::pair<std::size_t, std::size_t>> elimination_chunks(std::size_t n, std::size_t k, std::size_t workers) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    const std::size_t W = std::max<std::size_t>(workers, 1);
    std::size_t s = k + 1;
    if (s >= n) return out;
    const std::size_t chunk = (n + W - 1 - s) / W;
    for (std::size_t t = 0; t < W; ++t, s += chunk) {
        const std::size_t end = std::min(s + chunk, n);
        if (s < end) out.emplace_back(s, end);
    }
    return out;
}

void eliminate_row_range(const RowEliminationTask& t) {
    RationalMatrix& M = *t.M;
    std::vector<Rational>& c = *t.c;
    for (std::size_t i = t.row_begin; i < t.row_end; ++i) {
        const Rational factor = M.at(i, t.k) / t.pivot;
        if (factor.is_zero()) continue;
        M.at(i, t.k) = Rational();
        for (std::size_t j = t.k + 1; j < t.n; ++j)
            if (!M.at(t.k, j).is_zero()) M.at(i, j) -= factor * M.at(t.k, j);
        c[i] -= factor * c[t.k];
    }
}

DistributedSolution solve_parallel_cpu(const RationalMatrix& a, const std::vector<Rational>& b) {
    const std::size_t n = a.rows();
    if (n == 0 || a.cols() != n || b.size() != n) return DistributedSolution{};
    RationalMatrix M = a;
    std::vector<Rational> c = b;
    ThreadPool& pool = ThreadPool::instance();
    const std::size_t W = std::max<std::size_t>(pool.worker_count(), 1);
    std::vector<std::future<void>> futures;
    for (std::size_t k = 0; k < n; ++k) {
        check_wall_clock_limit_now();
        std::size_t p = k;
        for (std::size_t j = k + 1; j < n; ++j)
            if (compare_abs(M.at(j, k), M.at(p, k)) > 0) p = j;
        if (M.at(p, k).is_zero()) return sequential_solve(a, b);
        if (p != k) {
            for (std::size_t j = 0; j < n; ++j) std::swap(M.at(k, j), M.at(p, j));
            std::swap(c[k], c[p]);
        }
        const Rational pivot = M.at(k, k);
        for (const auto& [begin, end] : elimination_chunks(n, k, W))
            futures.push_back(pool.submit([task = RowEliminationTask{&M, &c, k, pivot, begin, end, n}] {
                eliminate_row_range(task);
            }));
        wait_all_then_rethrow(futures);
    }
    DistributedSolution s;
    s.status = 0;
    s.solution.assign(n, Rational());
    for (std::size_t i = n; i-- > 0;) {
        Rational sum = c[i];
        for (std::size_t j = i + 1; j < n; ++j)
            if (!M.at(i, j).is_zero()) sum -= M.at(i, j) * s.solution[j];
        if (M.at(i, i).is_zero()) return DistributedSolution{};
        s.solution[i] = sum / M.at(i, i);
    }
    return s;
}

DistributedSolution solve_distributed_detailed(const RationalMatrix& a_in, const std::vector<Rational>& b_in) {
    const MpiWorld& w = world();
#ifdef TOVALIX_HAVE_MPI
    if (w.active && w.size > 1) {
        const SharedSystem sys = broadcast_system(a_in, b_in, w.rank);
        g_total_matrix_rows.fetch_add(sys.rows);
        if (sys.rows == 0 || sys.cols == 0 || sys.rhs == 0 || sys.rhs != sys.rows) {
            g_cpu_fallback_solves.fetch_add(1);
            return DistributedSolution{};
        }
        // Small systems are not worth the messages: every rank solves them alike.
        if (sys.rows == sys.cols && sys.rows > 63) {
            if (std::optional<std::vector<Rational>> x = dixon_over_ranks(sys.s, w)) {
                DistributedSolution s{std::move(*x), 0};
                count_outcome(s, true);
                return s;
            }
        }
        RationalMatrix a;
        std::vector<Rational> b;
        integer_system_to_rational(sys.s, a, b);
        DistributedSolution s = sequential_solve(a, b);
        count_outcome(s, false);
        return s;
    }
#endif
    (void)w;
    g_total_matrix_rows.fetch_add(a_in.rows());
    if (shape_rejected(a_in, b_in)) {
        g_cpu_fallback_solves.fetch_add(1);
        return DistributedSolution{};
    }
    // Only square systems take the row-range elimination; the others are
    // solved alike whatever the pool's size.
    if (a_in.rows() > 63 && a_in.rows() == a_in.cols() && ThreadPool::instance().worker_count() > 1) {
        DistributedSolution s = solve_parallel_cpu(a_in, b_in);
        count_outcome(s, true);
        return s;
    }
    DistributedSolution s = sequential_solve(a_in, b_in);
    count_outcome(s, false);
    return s;
}

std::vector<Rational> solve_distributed(const RationalMatrix& a, const std::vector<Rational>& b) {
    return solve_distributed_detailed(a, b).solution;
}

}  // namespace tovalix
