// Editing one value of a settings file in place: every other byte stays as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace deskclock {

// `file` (the bytes of an initialisation file) with the value of `key` in `section` set to
// `value` (ASCII), as the profile functions read it: section and key names compared without
// regard to ASCII case, the first such section, the first such key in it. Only that line
// changes, from after its '=' and any spaces there to its end; the key is added as the
// section's first line if missing, and the section, with the key, at the end if missing.
// Comments, order, other keys, blank lines, the byte order mark and the encoding (the
// system's code page, UTF-8, UTF-16 LE) and the line ends ("\r\n" or "\n", as the file's
// first line ends) stay byte for byte. Nothing for a file it cannot edit without harm: UTF-16
// BE, or UTF-16 LE of an odd length.
std::optional<std::string> withConfigValue(std::string_view file, std::string_view section,
                                           std::string_view key, std::string_view value);

}  // namespace deskclock
