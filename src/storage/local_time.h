// The local wall-clock time in whole seconds, as the stored files write it.
#pragma once

#include <functional>
#include <string>

namespace tarvelin {

struct LocalDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Managers that stamp what they write take the clock in their constructor,
// so tests can fix the time.
using LocalClock = std::function<LocalDateTime()>;

// The real local clock; the fraction of the second is dropped, not rounded.
[[nodiscard]] LocalDateTime current_local_time();

// "YYYY-MM-DDTHH:MM:SS": nineteen characters, no fraction, no zone.
[[nodiscard]] std::u32string iso_local_time(const LocalDateTime& time);

// The same text with hyphens for the colons, usable in file names everywhere.
[[nodiscard]] std::u32string iso_local_time_for_names(const LocalDateTime& time);

}  // namespace tarvelin
