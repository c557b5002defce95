#pragma once

#include <QString>
#include <QStringView>

namespace platform {

// A part of a text as a QString that shares the whole text's characters
// instead of copying them: readers that decode a file once hand out its
// lines, names and values this way. The whole text stays in memory while
// any such part does, and a part that is changed gets characters of its own
// (Qt's copy on write). A part outside the whole, or of a text without
// storage of its own (a literal), is copied.
QString sharedPart(const QString& whole, QStringView part);

} // namespace platform
