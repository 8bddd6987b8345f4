// Reading config.ini beside the executable through the system's profile-string function.
#pragma once

#include <string>
#include <string_view>

#include "settings/settings.h"

namespace deskclock {

// The folder of the running executable as the system names it, without a trailing
// backslash: the one reader of it, for the settings and for the one clock per folder.
std::wstring programFolder();

// A form of `path` in the ANSI code page that names the same file or folder: its own letters
// where the code page holds each of them exactly, else its short (8.3) form where that one
// converts exactly; empty if neither does. Never a best-fit spelling: "\u0108af\u00E9"
// ("Ĉafé") best-fits to "Café" under code page 1252, which names another folder.
Text ansiPathNaming(std::wstring_view path);

// The path by which the profile functions (GetPrivateProfileStringA and the like) reach the
// file `name` (ASCII) in `folder`: the folder as ansiPathNaming names it and the name, or,
// where that is 260 characters or more, which those functions do not take (nor the "\\?\"
// form), the folder's short (8.3) form and the name; so also for a file not made yet. Empty,
// and traced, if none is short enough. The one place where the form is chosen, for reading
// and for writing.
Text profilePathNaming(std::wstring_view folder, std::string_view name);

// programFolder() in the ANSI code page, as the profile functions take it; empty where no
// ANSI form names it (see ansiPathNaming).
Text programDirectory();

// One value as GetPrivateProfileStringA gives it; an empty default is passed as null.
Text readConfigValue(std::string_view path, std::string_view section, std::string_view key,
                     std::string_view defaultValue);

// configPath, then pos, then the four colours, from config.ini in the program's folder, named
// as profilePathNaming gives it. Where it has no such name, configPath stays empty and the
// defaults apply.
void loadSettings(Settings& settings);

}  // namespace deskclock
