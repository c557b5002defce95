#pragma once

#include "platform/core/InstalledService.h"

#include <QString>
#include <QVariantMap>
#include <memory>

class Event;

// The HTML form of one event, which the day cells embed in their markup.
// The program installs EventHTMLWriter; without one the cells write no
// markup for their events (tests install doubles).
class DyEventHTMLSupport {
public:
    virtual ~DyEventHTMLSupport() = default;

    static std::shared_ptr<DyEventHTMLSupport> shared() { return platform::InstalledService<DyEventHTMLSupport>::get(); }
    static void install(std::shared_ptr<DyEventHTMLSupport> service)
    {
        platform::InstalledService<DyEventHTMLSupport>::install(std::move(service));
    }

    // The event's markup for the options ("Date", "Color" as a
    // platform::RGBColor, the "display-…" switches as booleans); may be empty.
    virtual QString HTMLRepresentationWithDictionary(const Event& event, const QVariantMap& options) = 0;
};
