/*
 * Drives the publishing sheet against a live local Apache server and checks, from the server's own
 * record of requests, which steps it served. The server is shared by the suite through a static
 * pointer, while the parent window belongs to a single test. A test calls publish() to fill in and
 * confirm the sheet, waitForTheEnd() to let the transaction leave its working states, and steps()
 * to read the order of the methods. SetUp has to succeed first, as it joins the two plug-ins and
 * makes the engine the shared download manager.
 */
#pragma once

#include "PublishingTestSupport.h"

#include "support/ApacheDAVServer.h"
#include "support/EventLoop.h"
#include "support/PlugInLoading.h"

#include "daybrook/model/DyDAVImplementation.h"

#include "platform/core/Clock.h"
#include "platform/core/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"


inline const QByteArray kCalendarData = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//daybrook//test//EN\r\nBEGIN:VEVENT\r\nUID:team-1\r\n"
                                 "DTSTART:20261217T100000Z\r\nDTEND:20261217T110000Z\r\nSUMMARY:Team meeting\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
inline const QString kLockInfo = QStringLiteral("<?xml version=\"1.0\"?><D:lockinfo xmlns:D=\"DAV:\"><D:lockscope><D:exclusive/></D:lockscope>"
                                         "<D:locktype><D:write/></D:locktype><D:owner>curl</D:owner></D:lockinfo>");

// Publishing to Apache with mod_dav over TLS, through the
// download and WebDAV plug-ins as the program loads them.
class ApachePublishingTest : public PublishingTest {
protected:
    static void SetUpTestSuite() { server = new ApacheDAVServer; }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        // GoogleTest runs TearDown even after a skip here, and engine is still null then, which is
        // why TearDown tests it.
        if (!server->isRunning())
            GTEST_SKIP() << "no WebDAV server for this test: " << qPrintable(server->reason());
        PublishingTest::SetUp();
        // The statics load each plug-in once, at the first test that is not skipped. Later tests
        // get the same instances, so whatever is set on the engine outlives the test until
        // TearDown clears it.
        static const LoadedPlugIn download = loadPlugIn(QStringLiteral("DownloadPlugIn"));
        static const LoadedPlugIn dav = loadPlugIn(QStringLiteral("NetSpacePlugIn"));
        engine = std::dynamic_pointer_cast<DyDownloadSupport>(download.instance);
        ASSERT_TRUE(engine);
        engine->setDAVImplementation(std::dynamic_pointer_cast<DyDAVImplementation>(dav.instance));
        DyDownloadSupport::setSharedDownloadManager(engine);
        // OpenSSL reads its trusted certificates from the file this variable names, so it is set
        // before publish() opens a connection.
        qputenv("SSL_CERT_FILE", server->certificatePath().toUtf8());
        ASSERT_TRUE(server->makeFolder(QStringLiteral("/pub")));
        parent.orderFront();
    }
    void TearDown() override
    {
        if (engine)
            engine->setDAVImplementation(nullptr);
        PublishingTest::TearDown();
    }

    // A calendar node publishing to /pub/<name>.ics of the server.
    QString node(const QString& uid, const QString& extra) const
    {
        // The three-argument arg() fills the markers in one pass, so a percent sign inside uid or
        // extra is not taken for a marker. The uid "team" gives the name "team" and an href ending
        // in /Docs/team.ics.
        return QStringLiteral("uid=\"%1\" name=\"%1\" href=\"file://%2/Docs/%1.ics\" %3").arg(uid, path(QString()), extra);
    }
    // Opens the sheet for the calendar, types the server, path and login,
    // and presses the default button.
    void publish(const DyCalendarRef& cal, const QString& password = QStringLiteral("s3cret"))
    {
        controller->sendCalendar(cal, kCalendarData, &parent);
        // An ASSERT in a helper leaves only the helper: the calling test goes on after a failure
        // here.
        ASSERT_EQ(parent.attachedSheet(), controller->window());
        controller->serverField().setStringValue(QStringLiteral("127.0.0.1:%1").arg(server->httpsPort()));
        controller->pathField().setStringValue(QStringLiteral("/pub/"));
        controller->usernameField().setStringValue(QStringLiteral("ann"));
        controller->passwordField().setStringValue(password);
        controller->okButton().performClick();
    }
    bool waitForTheEnd() const
    {
        // Any state outside these four counts as the end, a failed one included, so the caller has
        // to check the outcome itself. A new working state must be added here.
        return runUntil([&] { return controller->okButton().isEnabled() && controller->transactionState() != DyPublishingController::TransactionLock
                                     && controller->transactionState() != DyPublishingController::TransactionGet
                                     && controller->transactionState() != DyPublishingController::TransactionPut
                                     && controller->transactionState() != DyPublishingController::TransactionUnlock; },
                        30000);
    }
    // The publishing steps the server served for a path since `from`.
    QStringList steps(const QString& file, qsizetype from = 0) const
    {
        QStringList methods;
        const QStringList all = server->requests();
        for (qsizetype i = from; i < all.size(); ++i) {
            // A record reads as method, path and status. Requests answered with 401 are dropped
            // because the client repeats them with a login: "LOCK /pub/a.ics 401" followed by
            // "LOCK /pub/a.ics 200" counts as one LOCK.
            const QStringList fields = all[i].split(QLatin1Char(' '));
            if (fields.size() == 3 && fields[1] == file && fields[2] != QStringLiteral("401")
                && QStringList{"LOCK", "GET", "PUT", "UNLOCK"}.contains(fields[0]))
                methods.append(fields[0]);
        }
        return methods;
    }
    // Takes an exclusive write lock from outside the controller, as another client would, so that
    // a test can publish to a file already locked.
    QByteArray curlLock(const QString& file) const
    {
        return server->curl({QStringLiteral("-X"), QStringLiteral("LOCK"), QStringLiteral("--data"), kLockInfo, server->url(file)});
    }

    static inline ApacheDAVServer* server = nullptr;
    std::shared_ptr<DyDownloadSupport> engine;
    platform::Window parent{platform::Rect(100, 100, 600, 560)};
};
