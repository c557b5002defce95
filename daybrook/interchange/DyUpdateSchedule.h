#pragma once

namespace platform {
class UserDefaults;
}

// Whether the user's schedule calls for a look for a newer version now.
// "CheckForUpdateMode": "never" never; "automatic" whenever "CheckedVersion"
// is 0 (never set, or removed by "Remind later"), else once a day;
// "dailycheck", "weeklycheck" and "monthlycheck" once per calendar day, week
// or month, but only after a first check stored "LastCheckedForUpdate"
// ("%m/%d/%y"). Today is the clock's (platform::Clock).
namespace DyUpdateSchedule {

bool needCheckForUpdate(const platform::UserDefaults& defaults);

// "LastCheckedForUpdate" is written in this form.
inline constexpr const char* kLastCheckedFormat = "%m/%d/%y";

} // namespace DyUpdateSchedule
