#pragma once

#include <QHash>
#include <QString>

// The uids of items that have none, made from each item's own text: the same
// item gets the same uid whenever it is read or written, so that a calendar
// read again or saved again names its items as before and every peer and
// subscriber sees the same items. A second item of the same text in one
// calendar gets a count after the uid.
class ContentUids {
public:
    QString uidForText(const QString& text);

private:
    QHash<QString, int> m_counts;
};
