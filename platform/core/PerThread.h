#pragma once

#include <QCoreApplication>
#include <QThread>
#include <QThreadStorage>
#include <functional>
#include <memory>

namespace platform {

// A value of each thread's own, for what threads must not share (caches of
// Qt's fonts, whose engines and glyph caches are per thread). The main
// thread's lives as long as its holder; a worker's is made when the worker
// first asks for it and goes with the worker, before Qt lets the thread's
// fonts go. Held in a static: a worker's value outlives any other holder.
template <class T>
class PerThread {
public:
    // make(true) makes the main thread's value, make(false) a worker's (a
    // worker's cache may be smaller: it sees a share of the work).
    explicit PerThread(std::function<T*(bool mainThread)> make) : m_make(std::move(make)) {}

    T& local()
    {
        const QCoreApplication* application = QCoreApplication::instance();
        if (!application || QThread::currentThread() == application->thread()) {
            if (!m_main)
                m_main.reset(m_make(true));
            return *m_main;
        }
        if (!m_workers.hasLocalData())
            m_workers.setLocalData(m_make(false));
        return *m_workers.localData();
    }

private:
    std::function<T*(bool)> m_make;
    std::unique_ptr<T> m_main;
    QThreadStorage<T*> m_workers;
};

} // namespace platform
