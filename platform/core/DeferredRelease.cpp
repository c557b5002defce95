/*
 * Ties a shared reference to a throwaway QObject, so that Qt's deferred deletion decides when the
 * reference is dropped.
 */
#include "platform/core/DeferredRelease.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

namespace platform::DeferredRelease {

namespace {

// What deleteLater ends: the held reference goes with it.
class Holder : public QObject {
public:
    explicit Holder(std::shared_ptr<const void> object) : m_object(std::move(object)) {}

private:
    std::shared_ptr<const void> m_object;
};

} // namespace

void afterEvent(std::shared_ptr<const void> object)
{
    if (!object || !QCoreApplication::instance() || QThread::currentThread()->loopLevel() == 0)
        return;
    (new Holder(std::move(object)))->deleteLater();
}

void releaseAll()
{
    // The null receiver makes this cover pending deletions of other objects too, not just those of
    // Holder.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace platform::DeferredRelease
