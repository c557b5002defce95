#pragma once

#include <platform/core/InstalledService.h>

#include <QString>
#include <QVariantMap>
#include <memory>

class DyXMLDocument;

// The writer of events as text for other programs: plain text, RTF and
// HTML of the events of a calendar document (an "events" element), shaped
// by export options ("Date", "Template", "Style", "SupressCopyright",
// "display-note", "display-location", "display-colors", "display-divider",
// "display-date"). The exporter installs itself; without one, nothing is
// exported and callers offer no text forms. Main thread only.
class DyCalendarExporter {
public:
    virtual ~DyCalendarExporter() = default;

    static std::shared_ptr<DyCalendarExporter> sharedCalendarExporter()
    {
        return platform::InstalledService<DyCalendarExporter>::get();
    }

    // The document's events in the form of the pasteboard type
    // ("NSStringPboardType", "NSRTFPboardType", "NSHTMLPboardType"); empty
    // for other types.
    virtual QString convertDocument(const DyXMLDocument& document, const QString& type, const QVariantMap& options) = 0;
};
