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
        // The thread's last answer, kept without asking Qt which thread
        // this is (values are asked for with every word measured).
        thread_local const PerThread* owner = nullptr;
        thread_local T* value = nullptr;
        if (owner == this)
            return *value;
        const QCoreApplication* application = QCoreApplication::instance();
        if (!application || QThread::currentThread() == application->thread()) {
            if (!m_main)
                m_main.reset(m_make(true));
            value = m_main.get();
        } else {
            if (!m_workers.hasLocalData())
                m_workers.setLocalData(m_make(false));
            value = m_workers.localData();
        }
        owner = this;
        return *value;
    }

private:
    std::function<T*(bool)> m_make;
    std::unique_ptr<T> m_main;
    QThreadStorage<T*> m_workers;
};

} // namespace platform
