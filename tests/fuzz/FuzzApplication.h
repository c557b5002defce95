#pragma once

#include <QCoreApplication>

// The process's application object: the replay runner's, or one made on
// first use under libFuzzer, which makes none (sockets, timers and file
// watchers need one).
inline QCoreApplication& fuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* made = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)made;
    return *QCoreApplication::instance();
}
