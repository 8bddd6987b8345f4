#include "clockface/date_time.h"

#include <ctime>

namespace deskclock {

DateTime SystemClock::now() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min,         local.tm_sec,     local.tm_wday + 1};
}

void SystemClock::refreshTimeZone() {
#if defined(_WIN32)
    _tzset();
#else
    tzset();
#endif
}

}  // namespace deskclock
