#pragma once

#include "DyXMLControl/DyXMLExpression.h"
#include "platform/core/Object.h"

#include <QVariantList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

// A comparison of two items for sorting: negative when a comes first, 0 when
// they are the same, positive when b comes first. Used with a stable sort.
using DyXMLSortFunction =
    std::function<int(const platform::ObjectRef& a, const platform::ObjectRef& b, const QVariant& context)>;

// A filter made from a format of comparisons joined by "AND", such as
// "startTime >= %@ AND status != %@", and one argument per comparison. It
// holds for an item when every comparison holds.
//
// Each comparison is a key, an operator followed by white space and a
// placeholder; the arguments replace the placeholders in order. An operator
// not followed by white space runs on into the placeholder, and that
// comparison never holds. The format
// is parsed on first use and the comparisons are kept.
class DyXMLQualifier : public platform::Object {
public:
    DyXMLQualifier(const QString& format, const QVariantList& arguments);
    // The arguments end at the first missing one (an invalid QVariant).
    static std::shared_ptr<DyXMLQualifier> qualifierWithQualifierFormat(const QString& format,
                                                                         std::initializer_list<QVariant> arguments);
    static std::shared_ptr<DyXMLQualifier> qualifierWithFormat(const QString& format, const QVariant& arg1,
                                                               const QVariant& arg2 = QVariant(),
                                                               const QVariant& arg3 = QVariant(),
                                                               const QVariant& arg4 = QVariant());

    QString className() const override;
    // "DyXMLQualifier: format=<%@>, args=%@"
    QString description() const override;

    const QString& format() const { return m_format; }
    const QVariantList& arguments() const { return m_arguments; }

    // The parsed comparisons. A qualifier without arguments is the assertion
    // failure "no arguments in Qualifier: %@"; a format with more comparisons
    // than arguments raises "NSRangeException". Safe to call from several
    // threads.
    const std::vector<std::shared_ptr<DyXMLExpression>>& expressions() const;

    // The item when every comparison holds for it (also when there are
    // none), else nullptr; nullptr for every item without arguments.
    platform::ObjectRef evaluateExpressionsWithObject(const platform::ObjectRef& object) const;
    bool holdsForObject(const platform::Object& object) const;

private:
    std::vector<std::shared_ptr<DyXMLExpression>> parse() const;

    QString m_format;
    QVariantList m_arguments;
    mutable std::once_flag m_parsed;
    mutable std::vector<std::shared_ptr<DyXMLExpression>> m_expressions;
};
