/*
 * Gives the publishing tests a controller over a calendar tree in a temporary folder, and a
 * download manager that needs no server. A test writes the tree file, looks up calendars in it by
 * uid and hands them to the controller, while settings point the library and document paths into
 * the same folder. The loaded tree is kept in two places, so forgetTree has to run before a
 * rewritten file is seen. The manager answers at once from its flags, and the completion of a step
 * has to come from the test.
 */
#pragma once

#include "daybrook/interchange/DyPublishingController.h"
#include "daybrook/interchange/DyiCalendarConverter.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyCalendar.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/model/DyDownloadSupport.h"

#include "support/QtPrinters.h"

#include "DyXMLControl/DyXMLDocumentManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/TextField.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A download manager that records what the publishing controller asks and
// answers as it is set; completions are handed to the controller by the test.
class RecordingDownloadManager : public DyDownloadSupport {
public:
    bool sharedEditing = false;
    bool fileExists = false;
    // When false, lock, unlock, get and put report that they did not start; the call is recorded
    // all the same.
    bool starts = true;
    double moved = 0;
    QStringList calls;
    std::vector<platform::URLCredential> logins;
    QUrl lastURL;

    bool startDownloadURL(const QUrl&, const QString&, DyDownloadDelegate*) override { return false; }
    bool isSharedEditingEnabled() const override { return sharedEditing; }
    // Leaves no trace in calls, so a list of steps can be compared without these questions in
    // between.
    bool fileExistAtURL(const QUrl&, int, const platform::URLCredential&) override { return fileExists; }
    bool lockResourceForURL(const QUrl& url, int, const platform::URLCredential& c, DyPlugInDelegate*) override { return record("lock", url, c); }
    bool unlockResourceForURL(const QUrl& url, int, const platform::URLCredential& c, DyPlugInDelegate*) override { return record("unlock", url, c); }
    bool getDataAtURL(const QUrl& url, int, const platform::URLCredential& c, DyPlugInDelegate*) override { return record("get", url, c); }
    bool sendData(const QByteArray&, const QUrl& url, int, const platform::URLCredential& c, DyPlugInDelegate*) override { return record("put", url, c); }
    // Adds to calls only, so logins has an entry for each lock, unlock, get or put but none for
    // the end.
    void endSessionForURL(const QUrl&) override { calls.append(QStringLiteral("end")); }
    double bytesMovedSoFar() const override { return moved; }

private:
    bool record(const char* call, const QUrl& url, const platform::URLCredential& login)
    {
        calls.append(QString::fromLatin1(call));
        logins.push_back(login);
        lastURL = url;
        return starts;
    }
};

// Counts the notifications of one name.
struct NotificationCount {
    explicit NotificationCount(const QString& name)
    {
        // The handler captures this, so notifications count in the object constructed here; a copy
        // would keep its own count unchanged.
        platform::NotificationCenter::defaultCenter().addObserver(token, name, QVariant(), [this](const platform::Notification&) { ++count; });
    }
    std::shared_ptr<int> token = std::make_shared<int>(0);
    int count = 0;
};

// A calendar tree in private folders, with the calendars the test writes
// into it, and a publishing controller of its own.
class PublishingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The paths below all lie in this folder, so set-up stops here if it could not be created.
        ASSERT_TRUE(m_dir.isValid());
        for (const char* folder : {"Library", "Docs"})
            QDir().mkpath(path(QString::fromLatin1(folder)));
        auto& defaults = platform::UserDefaults::standard();
        defaults.setVolatileObject(path(QStringLiteral("Library")), QStringLiteral("LibraryPath"));
        defaults.setVolatileObject(path(QStringLiteral("Docs")), QStringLiteral("DocumentPath"));
        defaults.setVolatileObject(path(QStringLiteral("Docs")), QStringLiteral("CalendarPath"));
        DyiCalendarConverter::registerConverter();
        // Drops a tree that an earlier test in the same process loaded from its own folder.
        forgetTree();
    }
    void TearDown() override
    {
        // The controller goes before the tree it works on is forgotten.
        controller.reset();
        forgetTree();
        DyDownloadSupport::setSharedDownloadManager(nullptr);
    }
    void forgetTree()
    {
        // Both have to go: the categories held by the calendar controller and the document held
        // under its path. With one of them left, a rewritten file could still show its old
        // content.
        DyCalendarController::forgetCategories();
        DyXMLDocumentManager::sharedDocumentManager().forgetDocumentAt(DyDocumentLocation::withString(treePath()));
    }
    // Links are resolved, so the same file has the same path even if the temporary folder is
    // reached through one. A missing folder would give an empty path.
    QString path(const QString& relative) const { return QDir(QFileInfo(m_dir.path()).canonicalFilePath()).filePath(relative); }
    QString treePath() const { return path(QStringLiteral("Library/categories.xml")); }

    // A tree of calendar nodes, each given by its attributes after uid and name.
    void writeTree(const QStringList& nodes)
    {
        QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<categories>\n");
        // The text goes in unescaped, so a node must bring valid XML attributes, uid and name
        // included. arg() does not look again at what it inserts, which leaves a %20 in a name as
        // it is.
        for (const QString& node : nodes)
            text += QStringLiteral("<Category type=\"iCalendar\" %1/>\n").arg(node);
        text += QStringLiteral("</categories>\n");
        QFile file(treePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The bytes are sure to be on disk once file is closed at the end of this method, before
        // the caller loads the tree.
        file.write(text.toUtf8());
    }
    DyCalendarRef calendar(const QString& uid) const
    {
        const DyXMLNodeRef root = DyCalendarController::rootCategory();
        const DyXMLNodeRef node = root ? root->childMatchingAttribute(uid, QStringLiteral("uid"), true) : nullptr;
        // A uid that is not in the tree gives null, as does a tree without a root.
        return node ? DyCalendar::calendarWithCategory(node) : nullptr;
    }
    QString attribute(const DyCalendarRef& c, const char* name) const
    {
        // Gives the value as the tree holds it, for example Team%20Plan and not "Team Plan". The
        // calendar must not be null.
        return c->category()->attributeValueForName(QString::fromLatin1(name));
    }
    // The files below the test's private folders (settings, data, the
    // tree) whose bytes hold the text.
    QStringList filesHolding(const QString& secret) const
    {
        QStringList found;
        QStringList roots{m_dir.path()};
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            roots.append(QString::fromUtf8(qgetenv(variable)));
        for (const QString& root : roots) {
            // Without QDir::Hidden the iterator would leave out files whose names begin with a
            // dot.
            QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                QFile file(files.next());
                // The text is looked for as UTF-8 bytes, and a file that cannot be opened is
                // passed over.
                if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret.toUtf8()))
                    found.append(file.fileName());
            }
        }
        return found;
    }

    // A login saved where the Secret Service cannot keep it lasts for the
    // session: a second controller reads it back, and no file holds it.
    void expectLoginLastsOnlyTheSession()
    {
        writeTree({QStringLiteral("uid=\"w\" name=\"Work\" publicType=\"WebDAV\" publicURL=\"https://dav.test/cal\" login=\"ann\"")});
        const QString password = QStringLiteral("sëssion-only-pw");
        controller->setCalendar(calendar(QStringLiteral("w")));
        controller->prepareTransaction();
        // The login asks to be permanent, so it is the store and not the caller that limits it to
        // the session.
        controller->saveCredential(platform::URLCredential(QStringLiteral("ann"), password, platform::URLCredential::Permanent));
        controller->saveChanges();
        // Brings pending settings to disk first, so the search through the files covers them too.
        platform::UserDefaults::standard().synchronize();

        // The first controller is still alive, but this one holds no login and has to get it from
        // the store.
        auto second = std::make_shared<DyPublishingController>();
        second->setCalendar(calendar(QStringLiteral("w")));
        second->prepareTransaction();
        ASSERT_TRUE(second->credential());
        EXPECT_EQ(second->credential()->password(), password);
        EXPECT_EQ(second->passwordField().stringValue(), password);
        EXPECT_EQ(filesHolding(password), QStringList());
    }

    QTemporaryDir m_dir;
    // Created with the test object, before SetUp has set the paths, so its constructor cannot
    // count on the tree.
    std::shared_ptr<DyPublishingController> controller = std::make_shared<DyPublishingController>();
};
