#pragma once

#include "platform/core/Object.h"

#include <QString>
#include <functional>

namespace platform {

// Interface files as code: each file name has a builder that makes the
// file's views and hands them to the outlets of the owner it loads for
// (the owner's class decides which outlets it has). Libraries register
// their builders at load time with a static Registration. Main thread.
namespace ViewBuilders {

// Builds for owner; answers false when owner is not of the kind the file
// is made for (nothing is then handed to it).
using Builder = std::function<bool(Object& owner)>;

void registerBuilder(const QString& fileName, Builder builder);
bool hasBuilder(const QString& fileName);
// Runs the builder of the file for owner: false when no builder has that
// name or the builder refuses the owner; the caller logs the failure.
bool loadNibNamed(const QString& fileName, Object& owner);

struct Registration {
    Registration(const QString& fileName, Builder builder) { registerBuilder(fileName, std::move(builder)); }
};

} // namespace ViewBuilders
} // namespace platform
