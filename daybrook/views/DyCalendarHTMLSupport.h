#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// What writes itself as HTML for a printed or exported page: the page
// container, its day cells and their header labels. A null text is no
// markup at all.
class DyCalendarHTMLSupport {
public:
    virtual ~DyCalendarHTMLSupport() = default;

    virtual bool canExportHTML() const = 0;
    // The markup with the page's export options ("Title", "SummarizeValue", ...).
    virtual QString HTMLRepresentationWithDictionary(const std::optional<QVariantMap>& dictionary) const = 0;
    QString HTMLRepresentation() const { return HTMLRepresentationWithDictionary(std::nullopt); }
};
