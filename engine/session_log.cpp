// Session log: records of workspace JSON, one per line, appended, replayed at engine start and emptied at exit.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <mutex>
#include <new>
#include <string>

#include "base/atomic_file.h"
#include "base/deadline.h"
#include "base/error.h"
#include "base/resource_limits.h"
#include "engine/engine.h"

namespace tovalix {

namespace {

// Opens the log without following a symbolic link (O_NOFOLLOW) and without
// blocking on a FIFO, and keeps it only when it is a regular file owned by
// the current user with a single link: a planted link or a foreign file is
// never read, appended to or emptied. Returns -1 when the file is unusable.
int open_log(const std::string& path, int flags) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A record is values the user once computed, so it loads in moments; one
// that does not is refused rather than let it hold up every command that
// builds an engine. The process's own wall-clock limit applies when set.
constexpr std::uint64_t kReplaySeconds = 10;

// The hash of the last record that failed to load, so the engines built after
// the first do not each spend the replay's time on it again.
struct FailedRecord {
    std::mutex mutex;
    bool known = false;
    std::size_t hash = 0;
    std::string reason;
};

FailedRecord& failed_record() {
    static FailedRecord record;
    return record;
}

}  // namespace

void Engine::append_session_log(const std::string& path, const std::string& text) {
    std::string record;
    record.reserve(text.size() + 1);
    for (char c : text) {
        if (c == '\n')
            record += "\\n";
        else if (c == '\r')
            record += "\\r";
        else
            record += c;
    }
    record += '\n';
    const int fd = open_log(path, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0) return;
    // One write call for the whole record keeps appends of processes sharing
    // the file from interleaving within a record.
    (void)write_all(fd, record);
    ::close(fd);
}

void Engine::load_workspace_logged(const std::string& json) {
    workspace_.load_json(json);
    append_session_log(kSessionLogName, json);
}

void Engine::truncate_session_log(const std::string& path) {
    // Opened without O_TRUNC: the file is emptied only after it has been
    // checked to be the user's own regular file.
    const int fd = open_log(path, O_WRONLY | O_CREAT);
    if (fd < 0) return;
    (void)::ftruncate(fd, 0);
    ::close(fd);
}

void Engine::truncate_session_log() { truncate_session_log(kSessionLogName); }

bool Engine::replay_session_log(const std::string& path) {
    const int fd = open_log(path, O_RDONLY);
    if (fd < 0) return false;
    std::string last, current;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (n == 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n') {
                if (!current.empty()) last.swap(current);
                current.clear();
            } else {
                current += buffer[i];
            }
        }
    }
    ::close(fd);
    // Text after the last newline is a record whose write was cut short (a
    // full disk, a killed process): it is ignored, so the last complete
    // record still loads.
    if (last.empty()) return false;
    const std::size_t hash = std::hash<std::string>{}(last);
    FailedRecord& failed = failed_record();
    {
        std::lock_guard<std::mutex> g(failed.mutex);
        if (failed.known && failed.hash == hash) {
            replay_failure_ = failed.reason;
            return false;
        }
    }
    std::string reason;
    {
        // The replay runs under a limit of its own; the command that built
        // the engine gets its own time back afterwards.
        WallClockSetAside callers;
        const std::uint64_t limit = ResourceLimits::global().max_wall_clock_seconds;
        set_wall_clock_limit(limit != 0 ? limit : kReplaySeconds);
        try {
            workspace_.load_json(last);
            return true;
        } catch (const Error& e) {
            reason = e.what();
        } catch (const std::bad_alloc&) {
            reason = "out of memory";
        }
    }
    replay_failure_ = reason;
    {
        std::lock_guard<std::mutex> g(failed.mutex);
        if (failed.known && failed.hash == hash) return false;
        failed.known = true;
        failed.hash = hash;
        failed.reason = reason;
    }
    // The engine goes on with an empty workspace; the user learns why the
    // variables of the last session are missing, once per record.
    std::fprintf(stderr, "Tovalix WARNING: the session log %s was not loaded: %s\n", path.c_str(), reason.c_str());
    std::fflush(stderr);
    return false;
}

}  // namespace tovalix
