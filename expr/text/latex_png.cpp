// Rendering LaTeX formulas to PNG files through the external programs latex and dvipng.
#include "expr/text/latex_png.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/atomic_file.h"
#include "base/error.h"
#include "expr/text/latex_printer.h"

extern char** environ;

namespace tovalix {

namespace {

constexpr const char* kDocumentName = "formula.tex";
constexpr const char* kDviName = "formula.dvi";
constexpr const char* kPngName = "formula.png";
constexpr auto kProgramTimeout = std::chrono::seconds(60);

// Closes a file descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) noexcept : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const noexcept { return fd_; }
    int release() noexcept {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// The private directory: made with mkdtemp (mode 0700); on destruction every
// file in it is removed, then the directory itself.
class PrivateDir {
public:
    explicit PrivateDir(const std::string& parent) {
        std::string templ = parent;
        if (templ.empty() || templ.back() != '/') templ += '/';
        templ += "tovalix_latex_XXXXXX";
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data()) == nullptr) return;
        path_ = buf.data();
        fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ < 0) {
            ::rmdir(path_.c_str());
            path_.clear();
        }
    }
    ~PrivateDir() {
        if (fd_ < 0) return;
        const int scan_fd = ::dup(fd_);
        if (scan_fd >= 0) {
            if (DIR* dir = ::fdopendir(scan_fd)) {
                std::vector<std::string> names;
                while (const dirent* ent = ::readdir(dir)) {
                    const std::string name = ent->d_name;
                    if (name != "." && name != "..") names.push_back(name);
                }
                ::closedir(dir);
                for (const std::string& name : names) ::unlinkat(fd_, name.c_str(), 0);
            } else {
                ::close(scan_fd);
            }
        }
        ::close(fd_);
        ::rmdir(path_.c_str());
    }
    PrivateDir(const PrivateDir&) = delete;
    PrivateDir& operator=(const PrivateDir&) = delete;

    bool ok() const noexcept { return fd_ >= 0; }
    const std::string& path() const noexcept { return path_; }
    int fd() const noexcept { return fd_; }

private:
    std::string path_;
    int fd_ = -1;
};

// Waits for a child, killing it after the timeout. Returns its exit status,
// -1 when it failed or was killed, and -2 when the status cannot be known
// (the process reaps its children itself: SIGCHLD ignored).
int wait_child(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + kProgramTimeout;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r < 0) {
            if (errno == EINTR) continue;
            return errno == ECHILD ? -2 : -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return -1;
        }
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(20)) pause *= 2;
    }
}

// The environment of the programs: the caller's, with TeX told not to write
// files outside the directory it runs in.
std::vector<char*> child_environment(std::vector<std::string>& storage) {
    storage.clear();
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        if (std::string_view(*e).substr(0, 12) != "openout_any=") storage.emplace_back(*e);
    }
    storage.emplace_back("openout_any=p");
    std::vector<char*> envp;
    envp.reserve(storage.size() + 1);
    for (std::string& s : storage) envp.push_back(s.data());
    envp.push_back(nullptr);
    return envp;
}

// Runs a program found on PATH with the given arguments in directory dir,
// standard streams on /dev/null; true when it exits with status 0 (or with an
// unknown status) and left `expected_output` in dir.
bool run_program(const std::vector<std::string>& args, const PrivateDir& dir, const char* expected_output) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    bool ok = posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str()) == 0 &&
              posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
              posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0 &&
              posix_spawn_file_actions_adddup2(&actions, 1, 2) == 0;
    std::vector<std::string> env_storage;
    std::vector<char*> envp = child_environment(env_storage);
    pid_t pid = -1;
    if (ok) ok = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!ok) return false;  // among others: the program is not installed

    const int status = wait_child(pid);
    if (status != 0 && status != -2) return false;
    struct stat st;
    return ::fstatat(dir.fd(), expected_output, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

// A FIFO, a device node, a socket or a directory at the path is no place for
// a picture, and a rename would swap it for a plain file: Error 100, and the
// path is left as it is. Asked before the rendering and again before the move.
void refuse_special_target(const std::string& png_path) {
    const std::string refusal = refuse_non_regular_target(png_path);
    if (!refusal.empty()) throw Error(ErrorCode::kInvalidArgument, refusal + "; it is left as it is");
}

// Moves the rendered file to the caller's path. Across file systems the
// bytes go through a temporary file beside the target and a rename, so a
// link planted at the path is replaced rather than written through, and a
// failed write (a full disk) leaves the old file.
bool deliver(const PrivateDir& dir, const std::string& png_path) {
    refuse_special_target(png_path);
    if (::renameat(dir.fd(), kPngName, AT_FDCWD, png_path.c_str()) == 0) return true;
    if (errno != EXDEV) return false;
    Fd in(::openat(dir.fd(), kPngName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (in.get() < 0) return false;
    std::string bytes;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(in.get(), buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    return replace_file(png_path, bytes).empty();
}

}  // namespace

std::string latex_temp_directory() {
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
        const char* v = std::getenv(name);
        if (v != nullptr && *v != '\0') return v;
    }
    return "/tmp";
}

bool render_latex_png(const std::string& latex, const std::string& png_path, int dpi) {
    if (png_path.empty()) return false;
    refuse_special_target(png_path);
    if (dpi < kLatexPngMinDpi || dpi > kLatexPngMaxDpi) return false;

    const std::string parent = latex_temp_directory();
    struct stat st;
    if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    PrivateDir dir(parent);
    if (!dir.ok()) return false;

    {
        Fd doc(::openat(dir.fd(), kDocumentName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (doc.get() < 0) return false;
        // The standalone class is not part of a basic TeX installation; where it
        // is missing an article page without page number serves, since dvipng
        // crops the image to the formula either way.
        const std::string text =
            "\\IfFileExists{standalone.cls}{\\documentclass[12pt]{standalone}}"
            "{\\documentclass[12pt]{article}\\pagestyle{empty}}\n\\usepackage{amsmath}\n\\begin{document}\n$" +
            latex + "$\n\\end{document}\n";
        if (!write_all(doc.get(), text)) return false;
        if (::close(doc.release()) != 0) return false;
    }

    if (!run_program({"latex", "-no-shell-escape", "-interaction=nonstopmode", "-halt-on-error",
                      "-output-directory=.", kDocumentName},
                     dir, kDviName)) {
        return false;
    }
    if (!run_program({"dvipng", "-D", std::to_string(dpi), "-bg", "Transparent", "-T", "tight", kDviName, "-o",
                      kPngName},
                     dir, kPngName)) {
        return false;
    }
    return deliver(dir, png_path);
}

bool expr_to_latex_png(const Expr& e, const std::string& png_path, int dpi) {
    return render_latex_png(print_latex(e, nullptr, 0), png_path, dpi);
}

}  // namespace tovalix
