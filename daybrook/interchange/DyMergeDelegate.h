#pragma once

#include <QByteArray>

// What a merge of a calendar with its server copy tells its delegate (the
// publishing controller): done, with the calendar data to publish, or
// failed. The state is 0 when nothing differed, 1 when the copies differed,
// -1 when a server document was missing.
class DyMergeDelegate {
public:
    virtual ~DyMergeDelegate() = default;
    virtual void mergeHasConflict(int state) = 0;
    virtual void mergeCompleteWithData(const QByteArray& data, int state) = 0;
};
