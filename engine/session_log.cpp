// Session log: records of workspace JSON, one per line, appended, replayed at engine start and emptied at exit.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "base/resource_limits.h"
#include "base/text_trim.h"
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

// The memory a record takes while it loads, per byte of its text: the text
// itself, and the values read from it (a matrix entry of a few digits
// becomes a rational of some 32 bytes, and the table is built beside the
// workspace's own).
constexpr std::size_t kLoadedBytesPerRecordByte = 8;

// Where a line of the log lies in the file.
struct LogSpan {
    off_t begin = 0;
    std::size_t length = 0;
};

// Reads `length` bytes at `offset`, retrying short reads; false on an error
// or an early end of the file.
bool pread_all(int fd, char* out, std::size_t length, off_t offset) {
    while (length > 0) {
        const ssize_t n = ::pread(fd, out, length, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        out += n;
        length -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

constexpr std::size_t kLogChunk = 65536;

// The last non-empty line of the file of `size` bytes, scanned backwards
// from its end (length 0 when there is none, or when the file cannot be
// read). Text after the last newline is a record whose write was cut short
// (a full disk, a killed process): it is no line, so the last complete
// record still loads.
LogSpan last_complete_line(int fd, off_t size) {
    // A line longer than this could not be loaded within the memory budget:
    // it is refused as soon as the scan has passed that much of it.
    const off_t longest = static_cast<off_t>(memory_budget_bytes() / kLoadedBytesPerRecordByte);
    std::vector<char> chunk(kLogChunk);
    off_t line_end = -1;  // the newline that ends the line being scanned
    off_t pos = size;
    while (pos > 0) {
        check_wall_clock_limit_now();
        if (line_end >= 0 && line_end - pos > longest)
            throw Error(ErrorCode::kResourceLimit,
                        "the session log's last record is longer than " +
                            std::to_string(static_cast<std::size_t>(longest) >> 20) +
                            " MB: loading it needs more than the memory budget of " +
                            std::to_string(memory_budget_bytes() >> 20) + " MB");
        const std::size_t n = static_cast<std::size_t>(std::min<off_t>(pos, static_cast<off_t>(kLogChunk)));
        pos -= static_cast<off_t>(n);
        if (!pread_all(fd, chunk.data(), n, pos)) return {};
        // A long last record is weighed by this scan, up to the budget's
        // worth of it: memrchr passes over its bytes many at a time.
        for (std::size_t rest = n; rest > 0;) {
            const void* found = ::memrchr(chunk.data(), '\n', rest);
            if (found == nullptr) break;
            const std::size_t i = static_cast<std::size_t>(static_cast<const char*>(found) - chunk.data());
            const off_t at = pos + static_cast<off_t>(i);
            if (line_end > at + 1) return {at + 1, static_cast<std::size_t>(line_end - at - 1)};
            line_end = at;
            rest = i;
        }
    }
    if (line_end > 0) return {0, static_cast<std::size_t>(line_end)};
    return {};
}

// The line at `span`, read in chunks under the deadline; "" when the file
// cannot be read.
std::string read_span(int fd, const LogSpan& span) {
    // Reserved, not filled: the pages of a long record are touched chunk by
    // chunk as it is read, between two polls of the deadline (faulting in
    // hundreds of megabytes at once takes seconds on a busy machine).
    std::string line;
    line.reserve(span.length);
    std::vector<char> chunk(kLogChunk);
    for (std::size_t done = 0; done < span.length; done += kLogChunk) {
        check_wall_clock_limit_now();
        const std::size_t n = std::min(kLogChunk, span.length - done);
        if (!pread_all(fd, chunk.data(), n, span.begin + static_cast<off_t>(done))) return std::string();
        line.append(chunk.data(), n);
    }
    return line;
}

// What the warning about a cut record says: what was loaded, and that the
// rest is lost.
std::string cut_record_reason(const WorkspaceJsonLoad& load) {
    std::string text = "the record is cut short";
    if (load.names.empty()) return text + "; no variable was loaded";
    text += "; loaded before the cut: ";
    for (std::size_t i = 0; i < load.names.size(); ++i) {
        if (i == 8) {
            text += " and " + std::to_string(load.names.size() - 8) + " more";
            break;
        }
        if (i > 0) text += ", ";
        text += load.names[i];
    }
    return text;
}

// The hash of the last record that failed to load, so the engines built after
// the first do not each spend the replay's time on it again.
struct FailedRecord {
    std::mutex mutex;
    bool known = false;
    bool partial = false;  // loaded in part (a cut record): loaded again, but reported once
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
    std::string last, reason;
    bool loaded = false;
    {
        // The replay runs under a limit of its own, from before the file is
        // read (a log of hundreds of megabytes takes seconds to read); the
        // command that built the engine gets its own time back afterwards.
        WallClockSetAside callers;
        const std::uint64_t limit = ResourceLimits::global().max_wall_clock_seconds;
        set_wall_clock_limit(limit != 0 ? limit : kReplaySeconds);
        try {
            struct stat st;
            if (::fstat(fd, &st) != 0) {
                ::close(fd);
                return false;
            }
            // Only the last record counts: it is found from the end of the
            // file and weighed against the memory budget before it is read,
            // whatever the size of the records before it.
            const LogSpan span = last_complete_line(fd, st.st_size);
            if (span.length != 0) {
                require_memory(memory_product(span.length, kLoadedBytesPerRecordByte), "the session log's last record");
                last = read_span(fd, span);
            }
        } catch (const Error& e) {
            reason = e.what();
        } catch (const std::bad_alloc&) {
            reason = "out of memory";
        }
        ::close(fd);
        if (reason.empty() && last.empty()) return false;
        if (reason.empty()) {
            const std::size_t hash = std::hash<std::string>{}(last);
            FailedRecord& failed = failed_record();
            {
                std::lock_guard<std::mutex> g(failed.mutex);
                if (failed.known && failed.hash == hash && !failed.partial) {
                    replay_failure_ = failed.reason;
                    return false;
                }
            }
            try {
                const WorkspaceJsonLoad load = workspace_.load_json(last);
                if (load.complete) return true;
                loaded = true;
                reason = cut_record_reason(load);
            } catch (const Error& e) {
                reason = e.what();
            } catch (const std::bad_alloc&) {
                reason = "out of memory";
            }
        }
    }
    replay_failure_ = reason;
    // A record refused (or loaded in part) is reported once per record; a
    // refused one is not tried again by the engines built after the first.
    const std::size_t hash = std::hash<std::string>{}(last.empty() ? reason : last);
    {
        FailedRecord& failed = failed_record();
        std::lock_guard<std::mutex> g(failed.mutex);
        if (failed.known && failed.hash == hash) return loaded;
        failed.known = true;
        failed.partial = loaded;
        failed.hash = hash;
        failed.reason = reason;
    }
    // The engine goes on with what it could load; the user learns why the
    // variables of the last session are missing. The reason quotes the file
    // (a name, a value), so it is escaped as every message is.
    const std::string shown_path = printable_message(path), shown_reason = printable_message(reason);
    if (loaded)
        std::fprintf(stderr, "Tovalix WARNING: the session log %s was loaded only in part: %s\n", shown_path.c_str(),
                     shown_reason.c_str());
    else
        std::fprintf(stderr, "Tovalix WARNING: the session log %s was not loaded: %s\n", shown_path.c_str(),
                     shown_reason.c_str());
    std::fflush(stderr);
    return loaded;
}

}  // namespace tovalix
