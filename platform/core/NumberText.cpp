/*
 * Picks numbers out of free text by pattern, skipping whatever lies between them.
 */
#include "platform/core/NumberText.h"

#include <QRegularExpression>

namespace platform {

std::vector<double> numbersInText(const QString& text, std::size_t count)
{
    // A sign needs no gap before it, so "1-2" gives 1 and -2.
    static const QRegularExpression pattern(QStringLiteral("[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    std::vector<double> values;
    auto it = pattern.globalMatch(text);
    while (it.hasNext() && values.size() < count)
        values.push_back(it.next().captured(0).toDouble());
    values.resize(count, 0.0);
    return values;
}

} // namespace platform
