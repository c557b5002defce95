#pragma once

#include "platform/core/InstalledService.h"

#include <QString>
#include <memory>

// A summariser of texts, as a search plug-in offers one. Nothing installs
// one on this platform, so notes are written in full; tests install doubles.
class DySearchSupport {
public:
    virtual ~DySearchSupport() = default;

    static std::shared_ptr<DySearchSupport> sharedSearchManager() { return platform::InstalledService<DySearchSupport>::get(); }
    static void install(std::shared_ptr<DySearchSupport> service) { platform::InstalledService<DySearchSupport>::install(std::move(service)); }

    // Whether summarising is available at all.
    virtual bool hasSearchKit() const = 0;
    // A shorter text keeping about the share (0 to 1) of the text; may be empty.
    virtual QString summarizeString(const QString& text, float percent) const = 0;
};
