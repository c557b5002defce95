#pragma once

#include <QString>
#include <memory>

// A D-Bus session bus of the test's own: a dbus-daemon on a socket in a
// private temporary folder, with a configuration that lets every connection
// of the user own names and send. Stopped when the object goes.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Whether the daemon runs; empty address when it does not.
    bool isRunning() const;
    QString address() const;

    // Makes the bus the process's session bus (DBUS_SESSION_BUS_ADDRESS), for
    // the child processes the test starts and for the first use of
    // QDBusConnection::sessionBus().
    void exportToEnvironment() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// A test fixture over Base whose suite has a private session bus that is the
// process's session bus: made before anything in the process asks for the
// session bus (the first answer is kept), stopped after the suite.
template <typename Base>
class WithPrivateSessionBus : public Base {
protected:
    static void SetUpTestSuite()
    {
        s_bus = new PrivateSessionBus;
        s_bus->exportToEnvironment();
    }
    static void TearDownTestSuite()
    {
        delete s_bus;
        s_bus = nullptr;
    }

    static inline PrivateSessionBus* s_bus = nullptr;
};
