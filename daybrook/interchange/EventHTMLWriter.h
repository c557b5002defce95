#pragma once

#include "daybrook/interchange/DyEventHTMLSupport.h"

// The HTML form of items that the program installs for the views (see
// Event+HTMLSupport).
class EventHTMLWriter : public DyEventHTMLSupport {
public:
    QString HTMLRepresentationWithDictionary(const Event& event, const QVariantMap& options) override;
};
