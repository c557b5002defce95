#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Formats of localised texts.
namespace StringFormat {

// The format with each "%@" and "%d" replaced by the next argument (a
// missing argument gives empty text) and "%%" by "%"; any other "%" stays.
// The arguments are inserted as they are, never read as formats.
QString formatText(const QString& format, const QStringList& arguments);

} // namespace StringFormat
} // namespace platform
