/*
 * Decides whether one item satisfies one comparison of a qualifier. The item's value and the
 * expression's object are reduced to a single ordering, and the operation then picks which
 * orderings pass. Dates get their own tolerant comparison, while other pairs go to QVariant.
 */
#include "DyXMLControl/DyXMLExpressionEvaluation.h"

#include "DyXMLControl/DyXMLExpression.h"
#include "DyXMLControl/DyXMLKeyValueExtensions.h"
#include "platform/core/CalendarDate.h"

#include <QPartialOrdering>

namespace {

QPartialOrdering compareValues(const QVariant& v, const QVariant& o)
{
    const QMetaType dateType = QMetaType::fromType<platform::CalendarDate>();
    if (v.metaType() == dateType && o.metaType() == dateType) {
        const double d = v.value<platform::CalendarDate>().timeIntervalSinceDate(o.value<platform::CalendarDate>());
        // Both bounds are exclusive: a gap of 0.4 seconds counts as equal, while a gap of exactly
        // 1 second is already Greater.
        if (d > -1 && d < 1)
            return QPartialOrdering::Equivalent;
        return d <= -1 ? QPartialOrdering::Less : QPartialOrdering::Greater;
    }
    return QVariant::compare(v, o);
}

} // namespace

namespace DyXMLExpressionEvaluation {

bool evaluateExpression(const platform::Object& item, const DyXMLExpression& expression)
{
    const QVariant v = DyXMLKeyValueExtensions::valueForKey(&item, expression.key());
    if (!v.isValid())
        return true;
    const QPartialOrdering order = compareValues(v, expression.object());
    // An unordered result leaves all three flags false, so of the operations handled below only
    // NotEqual then passes.
    const bool same = order == QPartialOrdering::Equivalent;
    const bool before = order == QPartialOrdering::Less;
    const bool after = order == QPartialOrdering::Greater;
    switch (expression.operation()) {
    case DyXMLExpression::Equal:
        return same;
    case DyXMLExpression::Less:
        return before;
    case DyXMLExpression::Greater:
        return after;
    case DyXMLExpression::LessOrEqual:
        return before || same;
    case DyXMLExpression::GreaterOrEqual:
        return same || after;
    case DyXMLExpression::NotEqual:
        return !same;
    // An operation without a case here rejects the item.
    default:
        return false;
    }
}

} // namespace DyXMLExpressionEvaluation
