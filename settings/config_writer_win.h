// Writing one value back into config.ini, atomically: the whole new file beside it, then put
// in its place in one step. Used only when the user asks for it (remember=1).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace deskclock {

// The one routine that names config.ini for the file functions: the program folder's
// config.ini, in the form that takes a path of any length ("\\?\" before a long one).
std::wstring configFileForWriting();

// Puts `temporary` in the place of `target` in one step; false on failure, the error in
// GetLastError. The program's is replaceByRename; tests inject failures.
using FileReplacer = std::function<bool(const std::wstring& temporary, const std::wstring& target)>;
bool replaceByRename(const std::wstring& temporary, const std::wstring& target);

// Sets `key` of section [config] to `value` in the file at `path` (see withConfigValue: only
// that line changes). The file is read afresh, the new one written to a temporary file beside
// it, flushed, and put in its place only if the file is still what was read (else read again,
// a few times). Every failure is traced and leaves the file whole (and no temporary file):
// a missing or read-only file, one held open by another program, a full disk, an encoding it
// cannot edit, a refused replacement. True if the file holds the value.
bool writeConfigValue(const std::wstring& path, std::string_view key, std::string_view value,
                      const FileReplacer& replace = replaceByRename);

}  // namespace deskclock
