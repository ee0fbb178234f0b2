// Writing a whole file so that a failure never leaves half of it: write a temporary file beside
// the target, check every write, then rename it over the target.
#pragma once

#include <string>
#include <string_view>

namespace rvx {

// Replaces the file at path with exactly these bytes, or throws RvxError naming the path and
// the reason; on failure the target is untouched and the temporary file is removed.
// - A target that exists and is read-only (no write permission bit, or not writable for this
//   user) is refused before anything is written, even where the system would let us replace it.
// - A target that is not a regular file (a folder, a named pipe, a device) is refused.
// - A replaced file keeps its permission bits (and, where allowed, its owner and group); a new
//   file gets 0644. A symbolic link is followed: the file it names is replaced, the link stays.
// - The temporary file is ".<name>.rvx-XXXXXX.part" beside the target. One of ours left behind
//   by a save that was killed is removed by a later save to the same target once it is more
//   than a minute old.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// The folder of a path ("." when it has none) and its last component.
std::string FolderOf(const std::string& path);
std::string BaseNameOf(const std::string& path);

// The fixed parts of the temporary file's name: prefix "." + name + ".rvx-", six random
// characters, suffix ".part".
inline constexpr const char* kTemporaryInfix = ".rvx-";
inline constexpr const char* kTemporarySuffix = ".part";

// Removes the temporary files of ours for this target that are older than maxAgeSeconds.
void RemoveStaleTemporaries(const std::string& path, long maxAgeSeconds = 60);

}  // namespace rvx
