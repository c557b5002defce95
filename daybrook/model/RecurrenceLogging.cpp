#include "daybrook/model/RecurrenceLogging.h"

#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"

#include <algorithm>

namespace RecurrenceLogging {

namespace {

std::optional<std::vector<Row>>& ruleLog()
{
    static std::optional<std::vector<Row>> rows;
    return rows;
}

bool isLogging() { return platform::UserDefaults::standard().boolForKey(QStringLiteral("LogRRules")); }

QString text(const QVariant& value) { return value.toString(); }

} // namespace

void startLoggingRule()
{
    ruleLog().reset();
    if (isLogging())
        ruleLog().emplace();
}

void logRRule(const Row& row)
{
    if (ruleLog())
        ruleLog()->push_back(row);
}

std::optional<std::vector<Row>> loggedRows() { return ruleLog(); }

int rruleSort(const Row& a, const Row& b, const QString& key)
{
    const QPartialOrdering order = QVariant::compare(a.value(key), b.value(key));
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    return 0;
}

void endLoggingRule()
{
    if (!isLogging() || !ruleLog() || ruleLog()->empty())
        return;
    const std::vector<Row>& rows = *ruleLog();
    std::vector<const Row*> sorted;
    for (const Row& row : rows)
        sorted.push_back(&row);
    // Values that do not compare keep their order among themselves.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Row* a, const Row* b) {
        return rruleSort(*a, *b, QStringLiteral("aDate")) < 0;
    });
    QStringList keys;
    for (const auto& [key, value] : rows.front())
        keys << key;
    QString table = u"\n"_qs;
    for (const QString& key : keys)
        table += key + u'\t';
    table += u'\n';
    for (const Row* row : sorted) {
        for (const QString& key : keys)
            table += text(row->value(key)) + u'\t';
        table += u'\n';
    }
    platform::log(table);
}

} // namespace RecurrenceLogging
