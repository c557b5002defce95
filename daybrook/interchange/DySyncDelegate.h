#pragma once

#include "platform/core/Object.h"

#include <QString>

// What a sync plug-in reports of a session it runs (the sync window).
// Every call is made on the main thread.
class DySyncDelegate {
public:
    virtual ~DySyncDelegate() = default;

    virtual void syncWillStartSession(const platform::ObjectRef& session) = 0;
    virtual void syncWillPushDataForSession(const platform::ObjectRef& session) = 0;
    virtual void syncWillPushChangesForSession(const platform::ObjectRef& session) = 0;
    virtual void syncDidPushDataForSession(const platform::ObjectRef& session) = 0;
    virtual void syncWillPullDataForSession(const platform::ObjectRef& session) = 0;
    virtual void syncDidPullDataForSession(const platform::ObjectRef& session) = 0;
    virtual void syncDidCleanup(const platform::ObjectRef& session) = 0;
    virtual void logMessage(const QString& message) = 0;
    virtual void logMessageError(const QString& message, bool error) = 0;
    virtual void syncDidFinishSyncingWithSuccess(const platform::ObjectRef& session, bool success, const QString& error) = 0;
    virtual void syncAbortedSessionWithError(const QString& error) = 0;
};
