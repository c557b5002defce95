/*
 * Holds shared references to the listed transactions, which keeps them alive while listed, and
 * sums their byte counts afresh on each query, so the totals follow the transactions' own
 * progress. Once a transaction is removed its bytes leave both totals.
 */
#include "DyDownload/SessionStore/DyTransactionMonitor.h"

#include "platform/core/Assertion.h"

#include <algorithm>

DyTransactionMonitor& DyTransactionMonitor::sharedInstance()
{
    static auto* monitor = new DyTransactionMonitor; // kept until the process ends
    return *monitor;
}

void DyTransactionMonitor::monitorTransaction(const DyTransactionRef& transaction)
{
    DY_ASSERT(transaction, QStringLiteral("Transaction monitor asked to monitor a <nil> transaction"));
    // Duplicates are not filtered: a transaction listed twice counts twice in the number and in
    // both totals.
    m_inFlightTransactions.push_back(transaction);
}

void DyTransactionMonitor::removeTransaction(const DyTransactionRef& transaction)
{
    std::erase(m_inFlightTransactions, transaction);
}

double DyTransactionMonitor::totalBytesToMove() const
{
    double sum = 0;
    for (const auto& t : m_inFlightTransactions)
        sum += double(t->contentLength());
    return sum;
}

double DyTransactionMonitor::bytesMovedSoFar() const
{
    double sum = 0;
    for (const auto& t : m_inFlightTransactions)
        sum += double(t->bytesTransferred());
    return sum;
}
