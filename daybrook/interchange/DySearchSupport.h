#pragma once

#include "platform/core/InstalledService.h"

#include <QString>
#include <memory>

// A search plug-in's principal object: summarises texts (notes in item
// views, HTML export, printing). No such plug-in ships with the program;
// the plug-in loader installs one it finds, and without one
// sharedSearchManager answers nothing and texts are written whole.
class DySearchSupport {
public:
    virtual ~DySearchSupport() = default;

    static std::shared_ptr<DySearchSupport> sharedSearchManager() { return platform::InstalledService<DySearchSupport>::get(); }
    static void setSharedSearchManager(std::shared_ptr<DySearchSupport> search)
    {
        platform::InstalledService<DySearchSupport>::install(std::move(search));
    }

    virtual bool hasSearchKit() const = 0;
    // A summary keeping about that fraction (0 to 1) of the text.
    virtual QString summarizeString(const QString& text, float percent) const = 0;
};
