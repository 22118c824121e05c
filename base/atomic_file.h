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
// answer is then the reason (strerror text), empty on success.
std::string replace_file(const std::string& path, std::string_view bytes, mode_t mode = 0666);

// Writes all of `bytes` to the descriptor, resuming after short writes and
// interrupted calls; false on any other failure, with errno telling why.
bool write_all(int fd, std::string_view bytes);

}  // namespace tovalix
