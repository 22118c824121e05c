// Replacing a file's contents all at once (a private temporary file beside
// the target, synced, then renamed over it), and writing a whole buffer.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace tovalix {

// Writes `bytes` to a new file in the directory of `path` (created with
// O_EXCL|O_NOFOLLOW and mode 0600, so no planted file or link is written
// through), syncs it, gives it `mode` less the umask and renames it over
// `path`. A symbolic link at `path` is replaced, never followed. On failure
// the old file stays as it was and the temporary file is removed; the
// answer is then the reason (strerror text), empty on success. Something at
// `path` that is neither a regular file nor a symbolic link (a FIFO, a
// device node, a socket, a directory) is never replaced: the answer is then
// "'<path>' is a FIFO, not a regular file" (or the kind found) and it is
// left untouched.
std::string replace_file(const std::string& path, std::string_view bytes, mode_t mode = 0666);

// What stands at `path` when it is neither absent, nor a regular file, nor a
// symbolic link (which is looked at, not followed): "a FIFO", "a character
// device", "a block device", "a socket", "a directory"; empty otherwise.
// Writers that rename a finished file over a path ask it first.
std::string non_regular_file_kind(const std::string& path);

// The refusal replace_file gives for such a path, "'<path>' is <kind>, not a
// regular file"; empty when the path may be replaced.
std::string refuse_non_regular_target(const std::string& path);

// Writes all of `bytes` to the descriptor, resuming after short writes and
// interrupted calls; false on any other failure, with errno telling why.
bool write_all(int fd, std::string_view bytes);

}  // namespace tovalix
