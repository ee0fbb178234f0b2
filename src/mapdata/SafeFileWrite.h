// Writing a whole file so that a failure never leaves half of it: write a temporary file beside
// the target, check every write, then rename it over the target.
#pragma once

#include <string>
#include <string_view>

namespace rvx {

// Replaces the file at path with exactly these bytes, or throws RvxError naming the path and
// the reason; on failure the target is untouched and the temporary file is removed.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// The folder of a path ("." when it has none) and its last component.
std::string FolderOf(const std::string& path);

}  // namespace rvx
