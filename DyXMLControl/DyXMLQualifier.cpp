/*
 * Turns a format text and its arguments into a list of expressions and tests objects against them.
 * The factories cut the argument list at the first missing value; the format is split into
 * clauses, and parse() takes one argument per comparison from left to right. Parsing waits for the
 * first call of expressions() and runs under a once flag. Later tests share the result and stop at
 * the first expression that fails.
 */
#include "DyXMLControl/DyXMLQualifier.h"

#include "DyXMLControl/DyXMLExpressionEvaluation.h"
#include "platform/core/Assertion.h"
#include "platform/core/CharacterSet.h"
#include "platform/core/Exception.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Scanner.h"

namespace {

// These characters only mark where a key ends; the operator then runs on to the next white space.
const platform::CharacterSet& operatorCharacters()
{
    static const platform::CharacterSet set = platform::CharacterSet::fromCharacters(u"<>!=");
    return set;
}

QVariantList argumentsUpToMissing(std::initializer_list<QVariant> arguments)
{
    QVariantList list;
    for (const QVariant& argument : arguments) {
        // Lets callers leave trailing parameters unset; a, missing, c gives a list of just a.
        if (!argument.isValid())
            break;
        list.append(argument);
    }
    return list;
}

// The comparisons of the format: clauses up to each "AND" (or "OR" where no
// "AND" can be taken, or else up to white space), each read as key,
// operator and placeholder.
std::vector<QString> clausesOf(const QString& format)
{
    std::vector<QString> clauses;
    platform::Scanner scanner(format);
    scanner.setCharactersToBeSkipped(&platform::CharacterSet::whitespaceAndNewline());
    while (!scanner.isAtEnd()) {
        QString clause;
        // With "startTime >= %@ AND status != %@" the first pass takes the text before "AND" and
        // steps over the word; the next finds no further "AND" and takes the rest.
        if (scanner.scanUpToString(u"AND", &clause))
            scanner.scanString(u"AND");
        else if (scanner.scanUpToString(u"OR", &clause))
            scanner.scanString(u"OR");
        else if (!scanner.scanUpToCharactersFromSet(platform::CharacterSet::whitespaceAndNewline(), &clause))
            break;
        clauses.push_back(clause);
    }
    return clauses;
}

} // namespace

DyXMLQualifier::DyXMLQualifier(const QString& format, const QVariantList& arguments)
    : m_format(format), m_arguments(arguments)
{
}

std::shared_ptr<DyXMLQualifier> DyXMLQualifier::qualifierWithQualifierFormat(const QString& format,
                                                                             std::initializer_list<QVariant> arguments)
{
    return std::make_shared<DyXMLQualifier>(format, argumentsUpToMissing(arguments));
}

std::shared_ptr<DyXMLQualifier> DyXMLQualifier::qualifierWithFormat(const QString& format, const QVariant& arg1,
                                                                    const QVariant& arg2, const QVariant& arg3,
                                                                    const QVariant& arg4)
{
    return qualifierWithQualifierFormat(format, {arg1, arg2, arg3, arg4});
}

QString DyXMLQualifier::className() const { return QStringLiteral("DyXMLQualifier"); }

QString DyXMLQualifier::description() const
{
    return QStringLiteral("DyXMLQualifier: format=<%1>, args=%2").arg(m_format, platform::valueDescription(m_arguments));
}

const std::vector<std::shared_ptr<DyXMLExpression>>& DyXMLQualifier::expressions() const
{
    if (m_arguments.isEmpty())
        DY_ASSERT_FAILURE(QStringLiteral("no arguments in Qualifier: %1").arg(description()));
    // If parse() throws, the flag stays unset, so the next call parses again and fails the same
    // way.
    std::call_once(m_parsed, [this] { m_expressions = parse(); });
    return m_expressions;
}

std::vector<std::shared_ptr<DyXMLExpression>> DyXMLQualifier::parse() const
{
    std::vector<std::shared_ptr<DyXMLExpression>> expressions;
    // Counts across clauses, so the second clause goes on with the next argument and does not
    // start again at the first.
    qsizetype nextArgument = 0;
    const platform::CharacterSet& whitespace = platform::CharacterSet::whitespaceAndNewline();
    for (const QString& clause : clausesOf(m_format)) {
        platform::Scanner scanner(clause);
        scanner.setCharactersToBeSkipped(&whitespace);
        while (!scanner.isAtEnd()) {
            // Remembered to notice a pass that read nothing, which would otherwise repeat for
            // ever.
            const qsizetype start = scanner.scanLocation();
            QString key;
            QString operation;
            QString operand;
            // An operator that runs on into its placeholder ("uid =%@") leaves
            // no operand: the comparison is still made, and never holds.
            const bool taken = scanner.scanUpToCharactersFromSet(operatorCharacters(), &key)
                && scanner.scanUpToCharactersFromSet(whitespace, &operation);
            if (taken) {
                // The placeholder is only stepped over; which argument is used depends on position
                // alone.
                scanner.scanUpToCharactersFromSet(whitespace, &operand);
                // The key was read up to the operator, so "startTime >=" gives "startTime " with
                // its blank, which is cut off here.
                const qsizetype blank = key.indexOf(QLatin1Char(' '));
                if (blank >= 0)
                    key.truncate(blank);
                if (nextArgument >= m_arguments.size())
                    platform::raise(QStringLiteral("NSRangeException"),
                                    QStringLiteral("index %1 beyond bounds [0 .. %2] of the arguments of %3")
                                        .arg(nextArgument)
                                        .arg(m_arguments.size() - 1)
                                        .arg(description()));
                expressions.push_back(DyXMLExpression::expressionWithKey(key, m_arguments[nextArgument++], operation));
            } else if (scanner.scanLocation() == start) {
                // Nothing more can be read from this clause.
                break;
            }
        }
    }
    return expressions;
}

bool DyXMLQualifier::holdsForObject(const platform::Object& object) const
{
    // Tested before expressions(), which treats an empty argument list as an assertion failure.
    if (m_arguments.isEmpty())
        return false;
    // The whole format is parsed before the first comparison is made, so too few arguments raise
    // even for an object that would fail early.
    for (const auto& expression : expressions())
        if (!DyXMLExpressionEvaluation::evaluateExpression(object, *expression))
            return false;
    return true;
}

platform::ObjectRef DyXMLQualifier::evaluateExpressionsWithObject(const platform::ObjectRef& object) const
{
    return object && holdsForObject(*object) ? object : nullptr;
}
