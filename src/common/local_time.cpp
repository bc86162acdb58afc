// SPDX-License-Identifier: MIT
#include "common/local_time.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace acq {
namespace {

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // The year is counted from March, which puts the leap day at its end; January and February
  // belong to the year before.
  year -= month <= 2 ? 1 : 0;
  // Rounds down for negative years too: year -1 gives era -1 and year_of_era 399, so the unsigned
  // values below stay in range.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned year_of_era = static_cast<unsigned>(year - era * 400);
  // 1 March is day 0 and 1 January day 306; adding -3 to the unsigned month wraps round to the
  // right small number.
  const unsigned day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // An era of 400 years has 146097 days; the last term makes 1970-01-01 day 0.
  return era * 146097 + static_cast<std::int64_t>(day_of_era) - 719468;
}

}  // namespace

std::string IsoLocalTime(std::time_t moment) {
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &moment);
#else
  localtime_r(&moment, &local);
#endif
  // The local time read as if it were UTC, less the moment: the offset.
  const std::int64_t local_seconds =
      DaysFromCivil(local.tm_year + 1900LL, static_cast<unsigned>(local.tm_mon + 1),
                    static_cast<unsigned>(local.tm_mday)) * 86400 +
      local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  // With 18:05:03 local for 17:05:03 UTC the difference is 3600 seconds, so 60 minutes, written
  // "+01:00".
  const std::int64_t offset_minutes = (local_seconds - static_cast<std::int64_t>(moment)) / 60;
  // The sign is written apart from the digits, so an offset of -30 minutes keeps it as "-00:30".
  const std::int64_t magnitude = offset_minutes < 0 ? -offset_minutes : offset_minutes;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                local.tm_min, local.tm_sec, offset_minutes < 0 ? '-' : '+',
                static_cast<int>(magnitude / 60), static_cast<int>(magnitude % 60));
  return text;
}

}  // namespace acq
