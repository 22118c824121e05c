// What the pieces of the Poly<Rational> product share: the staged runs on the worker pool, cleared coefficients, the block layout, and building the result terms in place.
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/thread_pool.h"
#include "poly/poly_mul.h"

namespace tovalix::poly_mul_detail {

// ---------------------------------------------------------------------------
// Running chunks on the pool. The calling thread claims chunks too, so the
// work finishes even when every worker is busy or the caller is itself a
// worker; it returns only after every claimed chunk has finished, and pool
// tasks that start later find nothing to claim and never touch the operands.

// One stage of chunks: the threads claim the chunk indices in order. The
// first failure in chunk order is kept, without allocating (a failure may be
// an allocation's), for the caller to rethrow once every chunk has ended.
struct ChunkStage {
    std::size_t count = 0;
    std::function<void(std::size_t)> body;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex error_mutex;
    std::size_t error_chunk = SIZE_MAX;
    std::exception_ptr error;

    // Claims and runs chunks until none is left; the thread that ends the
    // last chunk then runs ended(), and sees every chunk's writes.
    template <typename Ended>
    void work(Ended&& ended) {
        for (;;) {
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count) return;
            try {
                body(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(error_mutex);
                if (i < error_chunk) {
                    error_chunk = i;
                    error = std::current_exception();
                }
            }
            if (done.fetch_add(1, std::memory_order_acq_rel) + 1 == count) ended();
        }
    }
};

// Submits up to `helpers` pool tasks, each a copy of `task`; a failed
// submission only means fewer helpers, since the calling thread works
// through every chunk too.
template <typename Task>
void submit_helpers(std::size_t helpers, const Task& task) {
    try {
        ThreadPool& pool = ThreadPool::instance();
        for (std::size_t h = 0; h < helpers; ++h) (void)pool.submit(task);
    } catch (...) {
    }
}

// Runs body(0 .. count) on the calling thread and up to `helpers` pool
// workers; rethrows the first failure in chunk order.
void run_chunks(std::size_t count, std::size_t helpers, std::function<void(std::size_t)> body);

// Stages of chunks run one after another on one set of helpers. The helpers
// may be submitted while the caller still prepares the first stage, so that
// they wake during its preparation, and a helper out of chunks of one stage
// waits for the next instead of leaving: on some hosts each wake-up of a
// worker costs tens of microseconds. After a stage's last chunk, unless a
// chunk of it failed, the thread that ended it runs the stage's `then`,
// which returns the next stage's chunk count (0 ends the run). As with
// run_chunks, the caller claims chunks too and run() returns only when every
// claimed chunk has ended; a helper that starts after the run has closed, or
// on the caller's own thread (a submission from a pool worker runs at once),
// leaves without waiting. run() rethrows the first failure: in chunk order
// within the earliest stage that failed, or that stage's `then`.
class StagedRun {
public:
    struct Stage {
        std::function<void(std::size_t)> body;
        std::function<std::size_t()> then;  // none for the last stage
    };
    static constexpr int kMaxStages = 4;

    explicit StagedRun(std::size_t helpers) : state_(std::make_shared<State>()) {
        state_->owner = std::this_thread::get_id();
        if (helpers > 0) submit_helpers(helpers, [keep = state_] { keep->help(); });
    }
    StagedRun(const StagedRun&) = delete;
    StagedRun& operator=(const StagedRun&) = delete;
    // Closes a run that was never started (the caller failed or gave up).
    ~StagedRun() {
        if (state_->stage.load(std::memory_order_acquire) != kClosed) state_->set_stage(kClosed);
    }

    // Runs `count` chunks of stages[0], then the later stages as their
    // counts come; at most kMaxStages stages.
    void run(std::size_t count, std::vector<Stage> stages) {
        State& st = *state_;
        st.stages = static_cast<int>(std::min<std::size_t>(stages.size(), kMaxStages));
        for (int k = 0; k < st.stages; ++k) {
            st.chunk[k].body = std::move(stages[k].body);
            st.then[k] = std::move(stages[k].then);
        }
        st.chunk[0].count = count;
        st.set_stage(count > 0 && st.stages > 0 ? 0 : kClosed);
        st.work();
        st.wait_for(kClosed);
        for (int k = 0; k < st.stages; ++k) {
            if (st.chunk[k].error) std::rethrow_exception(st.chunk[k].error);
            if (st.then_error[k]) std::rethrow_exception(st.then_error[k]);
        }
    }

private:
    static constexpr int kPreparing = -1;
    static constexpr int kClosed = kMaxStages;
    // How long a thread without a chunk spins for the next stage before it sleeps.
    static constexpr std::chrono::microseconds kSpin{200};

    struct State {
        std::atomic<int> stage{kPreparing};
        std::thread::id owner;
        int stages = 0;
        ChunkStage chunk[kMaxStages];
        std::function<std::size_t()> then[kMaxStages];
        std::exception_ptr then_error[kMaxStages];
        std::mutex mutex;
        std::condition_variable changed;

        void set_stage(int s) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                stage.store(s, std::memory_order_release);
            }
            changed.notify_all();
        }
        // Waits until the stage is s or later; returns the stage.
        int wait_for(int s) {
            int now = stage.load(std::memory_order_acquire);
            if (now >= s) return now;
            const auto until = std::chrono::steady_clock::now() + kSpin;
            do {
                for (int k = 0; k < 32; ++k) cpu_relax();
                now = stage.load(std::memory_order_acquire);
                if (now >= s) return now;
            } while (std::chrono::steady_clock::now() < until);
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return stage.load(std::memory_order_acquire) >= s; });
            return stage.load(std::memory_order_acquire);
        }
        // Run by the thread that ended stage k's last chunk.
        void ended(int k) {
            std::size_t n = 0;
            if (!chunk[k].error && k + 1 < stages && then[k]) {
                try {
                    n = then[k]();
                } catch (...) {
                    then_error[k] = std::current_exception();
                    n = 0;
                }
            }
            if (n > 0) {
                chunk[k + 1].count = n;
                set_stage(k + 1);
            } else {
                set_stage(kClosed);
            }
        }
        void work() {
            // `stages` is set when the run starts.
            if (wait_for(0) == kClosed) return;
            for (int k = 0; k < stages; ++k) {
                if (wait_for(k) == kClosed) return;
                chunk[k].work([this, k] { ended(k); });
            }
        }
        // What a helper runs.
        void help() {
            if (std::this_thread::get_id() != owner) work();
        }
    };

    std::shared_ptr<State> state_;
};

inline unsigned bits_for(uint64_t v) { return v == 0 ? 0u : static_cast<unsigned>(std::bit_width(v)); }

// ---------------------------------------------------------------------------
// Coefficients with denominators cleared: c_i = A_i / L.

struct ClearedCoeffs {
    mpz_class lcm = 1;
    std::vector<mpz_class> big;   // filled when some value does not fit 63 bits, or by fill_big
    std::vector<int64_t> small;   // filled when every value fits 63 bits
    bool fits64 = true;
    std::size_t max_bits = 0;
    std::size_t sum_bits = 0;     // of the sum of the magnitudes, when every value fits 63 bits
};

inline unsigned bits_for(unsigned __int128 v) {
    const uint64_t hi = static_cast<uint64_t>(v >> 64);
    return hi ? 64 + bits_for(hi) : bits_for(static_cast<uint64_t>(v));
}

// Bits enough for every partial sum of a result coefficient (both operands'
// values fit 63 bits). A coefficient sums products a_i b_j with each a_i used
// at most once, so it is below max|b| * sum|a|, likewise max|a| * sum|b|, and
// below max|a| * max|b| * min(|a|, |b|).
inline std::size_t product_bits(const ClearedCoeffs& ca, const ClearedCoeffs& cb, std::size_t min_terms) {
    return std::min({ca.max_bits + cb.max_bits + bits_for(min_terms), ca.sum_bits + cb.max_bits,
                     ca.max_bits + cb.sum_bits});
}

// The usual case, integer coefficients of one machine word, is read straight
// from the inline values: no GMP integer is made per term.
ClearedCoeffs clear_denominators(const Poly<Rational>& p);

// The GMP form of every value, for the kernels that accumulate in GMP.
void fill_big(ClearedCoeffs& c);

inline Rational make_coefficient(mpz_class&& num, const mpz_class& denom) {
    if (denom == 1) {
        if (mpz_fits_slong_p(num.get_mpz_t())) return Rational(num.get_si());
        return Rational(std::move(num));
    }
    mpz_class d = denom;
    return Rational(std::move(num), std::move(d));
}

// ---------------------------------------------------------------------------
// Layout: the leading ("prefix") variables are packed into one 64-bit key,
// numerically ordered like Lex; the trailing ("inner") variables index a dense
// block of cells by mixed radix, also in Lex order.

struct Layout {
    std::size_t n = 0;
    std::size_t prefix_vars = 0;  // variables 0 .. prefix_vars-1 are packed
    std::vector<unsigned> shift;  // shift of each prefix variable in the key
    std::vector<uint64_t> mask;   // field mask of each prefix variable
    // Weights of the prefix variables: the sum of a prefix's exponents times
    // them is its rank among the prefixes of the result's box of exponents,
    // ordered and additive like the keys. Empty when the box holds 2^40
    // prefixes or more.
    std::vector<uint64_t> prefix_weight;
    std::vector<uint64_t> radix;  // multiplier of each inner variable
    std::vector<uint64_t> range;  // result exponent bound + 1 of each inner variable
    std::size_t cells = 1;
    bool packed_all = false;      // all variables fit one key (hash path)
    std::vector<unsigned> all_shift;
};

// Chooses the block of trailing variables (at most kMaxBlockCells cells) and
// packs the rest; false when the prefix does not fit 64 bits.
bool make_layout(const std::vector<uint64_t>& bound, Layout& L);

using TermVec = TermVector<Rational>;

// The coefficient v / denom (so also of a 128-bit value that fits a word).
inline Rational word_coefficient(int64_t v, const mpz_class& denom) {
    if (denom == 1) return Rational(static_cast<long>(v));
    return make_coefficient(mpz_class(static_cast<long>(v)), denom);
}

// Builds chunk c's terms in the unconstructed slots [offset[c], offset[c +
// 1]) of base through make(c, dst). The slots are fresh pages, each mapped
// (and cleared) by the first thread to write it, right before the writes
// that then find it in cache. When make fails part way the remaining slots
// get zero terms, so that the vector can be destroyed whatever happened, and
// the failure is rethrown.
template <typename Make>
void build_chunk_in_place(PolyTerm<Rational>* base, const std::vector<std::size_t>& offset, std::size_t c,
                          Make& make) {
    PolyTerm<Rational>* dst = base + offset[c];
    PolyTerm<Rational>* const end = base + offset[c + 1];
    try {
        make(c, dst);
    } catch (...) {
        for (; dst != end; ++dst) ::new (static_cast<void*>(dst)) PolyTerm<Rational>();
        throw;
    }
}

// Builds `total` terms in place, chunk c making those in [offset[c],
// offset[c + 1]) through make(c, dst) on the thread that runs it (see
// build_chunk_in_place); the first failure is rethrown.
template <typename Make>
TermVec build_terms_in_place(const std::vector<std::size_t>& offset, std::size_t helpers, Make make) {
    const std::size_t nchunks = offset.size() - 1;
    TermVec terms = unconstructed_terms<Rational>(offset[nchunks]);
    PolyTerm<Rational>* const base = terms.data();
    std::vector<uint8_t> built(nchunks, 0);
    auto fill = [&](std::size_t c) {
        built[c] = 1;
        build_chunk_in_place(base, offset, c, make);
    };
    try {
        run_chunks(nchunks, helpers, fill);
    } catch (...) {
        for (std::size_t c = 0; c < nchunks; ++c) {
            if (built[c]) continue;
            for (std::size_t i = offset[c]; i < offset[c + 1]; ++i) ::new (static_cast<void*>(base + i)) PolyTerm<Rational>();
        }
        throw;
    }
    return terms;
}

// Block kernel; false when the operands do not suit it (the caller falls back).
bool block_multiply(const Poly<Rational>& a, const Poly<Rational>& b, const Layout& L,
                    std::size_t threads, TermVec& out);

// False when the exponents do not fit two words.
bool packed_multiply(const Poly<Rational>& a, const Poly<Rational>& b, const std::vector<uint64_t>& bound,
                     std::size_t threads, TermVec& out);

}  // namespace tovalix::poly_mul_detail
