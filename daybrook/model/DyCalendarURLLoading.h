#pragma once

#include "DyDOMModel/DyDocumentLocation.h"

#include <QByteArray>
#include <QString>

// What the calendar loader tells a document about the calendars it loads for
// it. Every document that shows calendars answers these; the loader relies on
// no result. A null alternate location means "no local copy".
class DyCalendarURLLoading {
public:
    virtual ~DyCalendarURLLoading() = default;

    // The calendar known by the location has been read: its bytes and the
    // file location of its local copy.
    virtual void URLDidFinishLoadingData(const DyDocumentLocation& location, const QByteArray& data,
                                         const DyDocumentLocation& alternate) = 0;
    // The calendar could not be read (an empty or unreadable file, a cancelled
    // transfer); alternate is a local copy to use instead, if any.
    virtual void URLResourceDidCancelLoading(const DyDocumentLocation& location, const DyDocumentLocation& alternate) = 0;
    // A remote calendar failed to load; alternate is the local copy to fall
    // back on, if any.
    virtual void URLResourceDidFailLoadingWithReason(const DyDocumentLocation& location, const QString& reason,
                                                     const DyDocumentLocation& alternate) = 0;
};
