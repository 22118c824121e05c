// Chunks of work run on the calling thread and the worker pool, the first failure rethrown.
#include "poly/poly_mul_detail.h"

namespace tovalix::poly_mul_detail {

namespace {

struct ChunkRun {
    ChunkStage stage;
    std::mutex mutex;
    std::condition_variable finished;
    bool ended = false;

    void work() {
        stage.work([this] {
            std::lock_guard<std::mutex> lock(mutex);
            ended = true;
            finished.notify_all();
        });
    }
};
}  // namespace

// Runs body(0 .. count) on the calling thread and up to `helpers` pool
// workers; rethrows the first failure in chunk order.
void run_chunks(std::size_t count, std::size_t helpers, std::function<void(std::size_t)> body) {
    if (count == 0) return;
    auto run = std::make_shared<ChunkRun>();
    run->stage.count = count;
    run->stage.body = std::move(body);
    if (count > 1) submit_helpers(std::min(helpers, count - 1), [keep = run] { keep->work(); });
    run->work();
    {
        std::unique_lock<std::mutex> lock(run->mutex);
        run->finished.wait(lock, [&] { return run->ended; });
    }
    if (run->stage.error) std::rethrow_exception(run->stage.error);
}

}  // namespace tovalix::poly_mul_detail
