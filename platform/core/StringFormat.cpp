/*
 * Builds the result in one pass over the format, so inserted arguments are never scanned: "%d%% of
 * %@" with "5" and "%d" gives "5% of %d".
 */
#include "platform/core/StringFormat.h"

namespace platform::StringFormat {

QString formatText(const QString& format, const QStringList& arguments)
{
    QString result;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'%' && i + 1 < format.size()) {
            const QChar directive = format.at(i + 1);
            if (directive == u'%') {
                result += u'%';
                ++i;
                continue;
            }
            if (directive == u'@' || directive == u'd') {
                // value() gives an empty string past the end of the list.
                result += arguments.value(next++);
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

} // namespace platform::StringFormat
