// Replacing a file's contents all at once through a temporary file and rename.
#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace tovalix {

namespace {

// The umask without changing it (umask() itself sets it, racing other
// threads): Linux reports it in /proc/self/status; elsewhere the common 022.
mode_t current_umask() {
    mode_t mask = 022;
    if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value & 0777);
                break;
            }
        }
        std::fclose(f);
    }
    return mask;
}

// Removes the temporary file unless the rename took it over.
struct TempFile {
    std::string name;
    int fd = -1;
    bool committed = false;
    ~TempFile() {
        if (fd >= 0) ::close(fd);
        if (!committed && !name.empty()) ::unlink(name.c_str());
    }
};

std::string reason(int e) { return std::strerror(e); }

}  // namespace

std::string non_regular_file_kind(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return {};
    switch (st.st_mode & S_IFMT) {
        case S_IFREG:
        case S_IFLNK:
            return {};
        case S_IFIFO:
            return "a FIFO";
        case S_IFCHR:
            return "a character device";
        case S_IFBLK:
            return "a block device";
        case S_IFSOCK:
            return "a socket";
        case S_IFDIR:
            return "a directory";
        default:
            return "not a regular file";
    }
}

std::string refuse_non_regular_target(const std::string& path) {
    const std::string kind = non_regular_file_kind(path);
    if (kind.empty()) return {};
    return "'" + path + "' is " + kind + ", not a regular file";
}

std::string replace_file(const std::string& path, std::string_view bytes, mode_t mode) {
    if (path.empty()) return "empty path";
    // A FIFO or a device node at the path would be swapped for a plain file
    // by the rename: such a path is refused, before anything is written.
    if (std::string refusal = refuse_non_regular_target(path); !refusal.empty()) return refusal;
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty() || base == "." || base == "..") return "not a file name";
    TempFile tmp;
    std::random_device rd;
    static constexpr char kHex[] = "0123456789abcdef";
    for (int attempt = 0; attempt < 16 && tmp.fd < 0; ++attempt) {
        std::string name = dir + "/." + base + ".tmp";
        for (int k = 0; k < 2; ++k)
            for (unsigned v = rd(), i = 0; i < 8; ++i, v >>= 4) name += kHex[v & 15];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            tmp.fd = fd;
            tmp.name = name;
        } else if (errno != EEXIST) {
            return reason(errno);
        }
    }
    if (tmp.fd < 0) return "no temporary file name is free";
    if (!write_all(tmp.fd, bytes)) return reason(errno);
    if (::fchmod(tmp.fd, mode & ~current_umask() & 07777) != 0) return reason(errno);
    if (::fsync(tmp.fd) != 0) return reason(errno);
    const int fd = tmp.fd;
    tmp.fd = -1;
    if (::close(fd) != 0) return reason(errno);
    // Asked again just before the rename: something may have been put there
    // while the bytes were written.
    if (std::string refusal = refuse_non_regular_target(path); !refusal.empty()) return refusal;
    // rename replaces a symbolic link at the path itself; it never writes through one.
    if (::rename(tmp.name.c_str(), path.c_str()) != 0) return reason(errno);
    tmp.committed = true;
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

bool write_all(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace tovalix
