#pragma once

#include "DyDOMModel/DyXMLElement.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/window/BookmarkController.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ApplicationActivation.h"
#include "platform/ui/Window.h"

#include "support/Alerts.h"
#include "support/EventLoop.h"
#include "tests/platform/ui/TableTestSupport.h"
#include "tests/platform/ui/UITestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A calendar document as a window holds it: named by its calendar's
// document path, with a real model over the registered calendars.
class WindowDocument : public DyCalendarDocument {
public:
    explicit WindowDocument(QString name) : m_name(std::move(name)) {}
    QString documentRepositoryName() const override { return m_name; }
    DyCalendarRef calendar() const override { return model ? model->calendar() : nullptr; }
    void setCalendar(const DyCalendarRef& calendar) override
    {
        if (model)
            model->setCalendar(calendar);
    }
    DyCalendarList calendars() const override { return model ? model->calendars() : DyCalendarList(); }
    CalendarModel* calendarModel() const override { return model.get(); }

    std::shared_ptr<CalendarModel> model;

private:
    QString m_name;
};

// The window's controller as the source list asks it: its document's
// operations go to the real model, and each is recorded.
class SourceListOwner : public BookmarkControllerDelegate {
public:
    DyCalendarDocumentRef document() const override { return doc; }
    void setSelectedDocumentPath(const DyDocumentLocation& path) override
    {
        selectedPaths << path.key();
        doc->model->setSelectedDocumentPath(path);
    }
    // Every calendar the document shows is written, as a save of the document does.
    void saveDocument() override
    {
        ++saves;
        for (const DyCalendarRef& calendar : doc->model->calendars())
            doc->model->commitChangesForDocumentPath(calendar->usedLocation());
    }
    void setPathForDocumentRegisteredWithPath(const DyDocumentLocation& path, const DyDocumentLocation& oldPath) override
    {
        registrations << oldPath.key() + QStringLiteral(" -> ") + path.key();
        doc->model->setPathForDocumentRegisteredWithPath(path, oldPath);
    }
    bool canPublish() const override { return publishable; }
    void publishDocument(platform::Object*) override { ++publishes; }

    std::shared_ptr<WindowDocument> doc;
    QStringList selectedPaths;
    QStringList registrations;
    int saves = 0;
    int publishes = 0;
    bool publishable = true;
};

// Records the notifications of one name with their dictionaries.
class Posted : public platform::Object {
public:
    static std::shared_ptr<Posted> observing(const QString& name)
    {
        auto recorder = std::make_shared<Posted>();
        platform::NotificationCenter::defaultCenter().addObserver(
            recorder, name, QVariant(), [r = recorder.get()](const platform::Notification& n) { r->seen.push_back(n.objectDictionary()); });
        return recorder;
    }
    ~Posted() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }

    std::vector<QVariantMap> seen;
};

// The calendar tree of the source list's fixture in a private data folder
// ("@DIR@" in its locations becomes the folder): the default calendar Home
// holding the hidden calendar Inbox (its package is missing) and the group
// Work Set with Office one level and Alpha two levels down (in Projects);
// at the top also a copy of the subscription's local file, "Subscribed
// Calendars" with a webcal subscription and its local copy, a link, a
// dynamic group (Team), an empty group and a group holding only text. The
// packages Home, Office and Alpha exist; the window's document shows Home
// with Office and Alpha, and the controller's outline sits in that window.
class SourceListFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_base = QFileInfo(m_dir.path()).canonicalFilePath();
        for (const char* folder : {"Docs", "Downloads", "team"})
            QDir().mkpath(path(QString::fromLatin1(folder)));
        copyFixture(QStringLiteral("categories.xml"));
        copyFixture(QStringLiteral("team/categories.xml"));
        for (const char* name : {"Home", "Office", "Alpha"})
            copyPackage(QString::fromLatin1(name));
        auto& defaults = platform::UserDefaults::standard();
        defaults.setVolatileObject(m_base, QStringLiteral("LibraryPath"));
        defaults.setVolatileObject(path(QStringLiteral("Docs")), QStringLiteral("DocumentPath"));
        defaults.setVolatileObject(path(QStringLiteral("Docs")), QStringLiteral("CalendarPath"));
        DyCalendarController::forgetCategories();
        DyCalendarManager::sharedCalendarManager().reset();
        platform::ApplicationActivation::setActive(true);
        root = DyCalendarController::rootCategory();
        ASSERT_TRUE(root);

        openWindowOn({QStringLiteral("S-home"), QStringLiteral("S-office"), QStringLiteral("S-alpha")});
        controller = std::make_shared<BookmarkController>();
        controller->setOutlineView(outline);
        controller->setDelegate(&owner);
        controller->awakeFromNib();
        uitest::showInWindow(*window, outline);
    }

    void TearDown() override
    {
        closeAlerts();
        controller.reset();
        for (const QString& package : m_packages)
            DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(DyDocumentLocation::withDocumentPath(package), CalendarModel::entities());
        DyCalendarManager::sharedCalendarManager().reset();
        DyCalendarController::forgetCategories();
        auto& defaults = platform::UserDefaults::standard();
        for (const char* key : {"LibraryPath", "DocumentPath", "CalendarPath"})
            defaults.removeVolatileObjectForKey(QString::fromLatin1(key));
    }

    QString path(const QString& relative) const { return QDir(m_base).filePath(relative); }
    // The document path of a package of the fixture ("Home" for Docs/Home.calendar).
    QString packageKey(const QString& name) const
    {
        return DyDocumentLocation::withPath(path(QStringLiteral("Docs/%1.calendar").arg(name))).key();
    }
    DyXMLNodeRef node(const QString& uid) const { return root->childMatchingAttribute(uid, QStringLiteral("uid"), true); }
    platform::ObjectRef item(const QString& uid) const { return node(uid); }
    QString treeOnDisk() const
    {
        QFile file(path(QStringLiteral("categories.xml")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The uids of the shown rows, indented by depth.
    QStringList rows() const
    {
        QStringList shown;
        for (int row = 0; row < outline->numberOfRows(); ++row) {
            const auto shownNode = std::dynamic_pointer_cast<DyXMLNode>(outline->itemAtRow(row));
            shown << QString(outline->levelForRow(row), QLatin1Char('-')) + shownNode->attributeValueForName(QStringLiteral("uid"));
        }
        return shown;
    }
    QStringList selectedUids() const
    {
        QStringList uids;
        for (const DyXMLNodeRef& selected : controller->selectedNodes())
            uids << selected->attributeValueForName(QStringLiteral("uid"));
        return uids;
    }
    QLineEdit* editor() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return outline->tableWidget()->findChild<QLineEdit*>();
    }
    // The one alert on screen (a failure when there is not exactly one).
    QMessageBox* theAlert() const
    {
        QCoreApplication::processEvents();
        const QList<QMessageBox*> alerts = openAlerts();
        EXPECT_EQ(alerts.size(), 1);
        return alerts.size() == 1 ? alerts.front() : nullptr;
    }
    // Answers the one alert with the button and waits until it is gone.
    void answer(const QString& title)
    {
        QMessageBox* alert = theAlert();
        ASSERT_TRUE(alert);
        ASSERT_TRUE(pressAlertButton(alert, title)) << title.toStdString();
        ASSERT_TRUE(runUntil([] { return openAlerts().isEmpty(); }));
    }

    // The window's document on the calendars of the nodes (the first is its own).
    void openWindowOn(const QStringList& uids)
    {
        const QString own = node(uids.front())->attributeValueForName(QStringLiteral("href"));
        const QString ownPath = QUrl(own).toLocalFile();
        owner.doc = std::make_shared<WindowDocument>(DyDocumentLocation::withPath(ownPath).key());
        for (const QString& uid : uids) {
            const DyCalendarRef calendar = DyCalendar::calendarWithCategory(node(uid));
            DyCalendarManager::sharedCalendarManager().registerCalendar(calendar, owner.doc);
            m_packages << DyDocumentLocation::withPath(QUrl(node(uid)->attributeValueForName(QStringLiteral("href"))).toLocalFile()).key();
        }
        owner.doc->model = CalendarModel::modelWithDocumentPath(DyDocumentLocation::withCalendarPath(ownPath + QStringLiteral("/events.xml")));
        ASSERT_TRUE(owner.doc->model);
    }

    std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>(platform::Rect(100, 100, 260, 420));
    std::shared_ptr<DyCategoryOutlineView> outline = std::make_shared<DyCategoryOutlineView>(platform::Rect(0, 0, 260, 420));
    std::shared_ptr<BookmarkController> controller;
    SourceListOwner owner;
    DyXMLNodeRef root;

private:
    void copyFixture(const QString& name)
    {
        QFile in(QStringLiteral(DY_TEST_DATA_DIR "/sourcelist/") + name);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray text = in.readAll();
        text.replace("@DIR@", m_base.toUtf8());
        QFile out(path(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    void copyPackage(const QString& name)
    {
        const QString folder = path(QStringLiteral("Docs/%1.calendar").arg(name));
        QDir().mkpath(folder);
        for (const QString& entity : CalendarModel::entities())
            QFile::copy(QStringLiteral(DY_TEST_DATA_DIR "/store/Home.calendar/%1.xml").arg(entity),
                        folder + QStringLiteral("/%1.xml").arg(entity));
    }

    QTemporaryDir m_dir;
    QString m_base;
    QStringList m_packages;
};
