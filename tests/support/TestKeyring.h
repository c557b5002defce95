#pragma once

#include "PrivateSessionBus.h"

#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// GNOME Keyring's secrets component on a test's private session bus, with an
// unlocked default collection in the test's private data folder. Makes the
// bus this process's session bus. The daemon is stopped when the object goes
// (before its bus). When it cannot start, `reason()` says why, so the test
// can skip with it.
class TestKeyring {
public:
    explicit TestKeyring(const PrivateSessionBus& bus, const QString& password = QStringLiteral("test"));
    ~TestKeyring();
    TestKeyring(const TestKeyring&) = delete;
    TestKeyring& operator=(const TestKeyring&) = delete;

    bool isRunning() const { return m_reason.isEmpty(); }
    const QString& reason() const { return m_reason; }
    // Locks the default collection, as a keyring left locked at login is;
    // false when the service refused.
    bool lockDefaultCollection();
    // How many items the service holds whose attributes include these
    // (another client's view, locked items too); -1 when it did not answer.
    int itemCount(const QMap<QString, QString>& attributes);

private:
    QTemporaryDir m_runtime;
    QProcess m_daemon;
    QString m_reason;
};

// A test suite whose tests share one private session bus with the keyring on
// it, started once for the suite. A test still skips when
// `keyring->isRunning()` is false, saying `keyring->reason()`.
template <class Base> class KeyringSuite : public Base {
protected:
    static void SetUpTestSuite()
    {
        bus = new PrivateSessionBus;
        keyring = new TestKeyring(*bus);
    }
    static void TearDownTestSuite()
    {
        delete keyring;
        delete bus;
        keyring = nullptr;
        bus = nullptr;
    }

    static inline PrivateSessionBus* bus = nullptr;
    static inline TestKeyring* keyring = nullptr;
};
