#pragma once
// Files replaced whole: written to a new temporary beside them and renamed into place, so that a
// crash or a full disk leaves the old file or the new one, never a part of one. A temporary is this
// process's own, created exclusively: a file another copy of the game is writing, or a link or a
// FIFO planted under its name, is never opened (the next name is taken instead).
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine::safefile {

// The ending of every temporary's name.
inline constexpr const char* kTmpSuffix = ".tmp";

// Creates a new temporary "<base>.<pid>-<n>.tmp" for writing, `n` counted up in `counter`: its
// descriptor and, in `created`, its name; -1 with `error` saying why when none can be made.
int CreateTemporary(const std::filesystem::path& base, unsigned& counter, std::filesystem::path& created,
                    std::string& error);
// Writes every byte, through interrupted writes; false with errno set.
bool WriteAll(int fd, const void* data, std::size_t size);
// Makes a rename in the folder durable; a file system that cannot sync a folder is fine.
void SyncFolder(const std::filesystem::path& folder);
// The text of an errno value.
std::string ErrnoText(int error);

}  // namespace engine::safefile
