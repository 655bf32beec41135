/*
 * Reads the local clock into a LocalDateTime and formats it as a fixed-width ISO-style text, plus
 * a variant without colons for file names.
 */
#include "storage/local_time.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "text/utf8.h"


namespace tarvelin {

LocalDateTime current_local_time() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
#if defined(_WIN32)
    localtime_s(&parts, &now);
#else
    // The reentrant form fills the caller's parts instead of a shared static buffer.
    localtime_r(&now, &parts);
#endif
    // std::tm counts years from 1900 and months from 0, so both are shifted.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

std::u32string iso_local_time(const LocalDateTime& t) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return to_u32(buffer);
}

std::u32string iso_local_time_for_names(const LocalDateTime& time) {
    std::u32string text = iso_local_time(time);
    // "HH:MM:SS" becomes "HH-MM-SS", because colons are not allowed in Windows file names.
    std::replace(text.begin(), text.end(), U':', U'-');
    return text;
}

}  // namespace tarvelin
