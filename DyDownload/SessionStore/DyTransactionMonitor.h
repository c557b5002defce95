#pragma once

#include <QtGlobal>
#include <memory>
#include <vector>

// An asynchronous transaction in flight, as the progress display sees it.
class DyTransaction {
public:
    virtual ~DyTransaction() = default;
    virtual qint64 contentLength() const = 0;
    virtual qint64 bytesTransferred() const = 0;
};
using DyTransactionRef = std::shared_ptr<DyTransaction>;

// The asynchronous transactions of the WebDAV implementation that are in
// flight, with their count and byte totals for the progress display. One
// per process; main thread only.
class DyTransactionMonitor {
public:
    static DyTransactionMonitor& sharedInstance();

    // Lists the transaction; nothing is a programming error.
    void monitorTransaction(const DyTransactionRef& transaction);
    // Takes every listing of the transaction off the list.
    void removeTransaction(const DyTransactionRef& transaction);
    int transactionsInProgress() const { return int(m_inFlightTransactions.size()); }
    double totalBytesToMove() const;
    double bytesMovedSoFar() const;

private:
    DyTransactionMonitor() { m_inFlightTransactions.reserve(5); }
    std::vector<DyTransactionRef> m_inFlightTransactions;
};
