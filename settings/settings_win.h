// Reading config.ini beside the executable through the system's profile-string function.
#pragma once

#include <string_view>

#include "settings/settings.h"

namespace deskclock {

// The directory of the running executable, without a trailing backslash.
Text programDirectory();

// The lead bytes of the system's ANSI code page (CP_ACP).
LeadBytes systemLeadBytes();

// One value as GetPrivateProfileStringA gives it; an empty default is passed as null.
Text readConfigValue(std::string_view path, std::string_view section, std::string_view key,
                     std::string_view defaultValue);

// configPath, then pos, then the four colours, from "<program directory>\config.ini".
void loadSettings(Settings& settings);

}  // namespace deskclock
