#pragma once

// Principal classes of the small plug-in modules the loader's tests build
// from TestPlugIn.cpp, one kind each.

#include "daybrook/interchange/DyABSupport.h"
#include "daybrook/interchange/DySearchSupport.h"
#include "daybrook/interchange/DySync.h"
#include "daybrook/model/DyDAVImplementation.h"
#include "daybrook/model/DyDownloadSupport.h"
#include "daybrook/model/DyPlugIn.h"

#include <QObject>

namespace {

// A download plug-in named after its module; it answers shared editing
// when the loader handed it the NetSpace implementation.
class TestDownload : public platform::Object, public DyDownloadSupport {
public:
    explicit TestDownload(QString name) : m_name(std::move(name)) {}
    QString className() const override { return m_name; }
    bool startDownloadURL(const QUrl&, const QString&, DyDownloadDelegate*) override { return false; }
    void setDAVImplementation(std::shared_ptr<DyDAVImplementation> implementation) override { m_dav = std::move(implementation); }
    // The cast goes to the DyNetSpaceSupport interface because TestNetSpace sits in an unnamed
    // namespace and is a different type in each module. A null m_dav casts to null, so the answer
    // is false until an implementation is set, and false again for a plain TestDAVImplementation.
    bool isSharedEditingEnabled() const override { return dynamic_cast<::DyNetSpaceSupport*>(m_dav.get()) != nullptr; }

private:
    QString m_name;
    std::shared_ptr<DyDAVImplementation> m_dav;
};

// An address book whose own card has the address "card@example.org".
class TestAddressBook : public platform::Object, public DyABSupport {
public:
    QString className() const override { return QStringLiteral("TestAddressBook"); }
    QString defaultOrganizerEmail() override { return QStringLiteral("card@example.org"); }
    QString defaultGroupNameForRecord(const ABRecordRef&) override { return QString(); }
    QString defaultEmailAddressForRecord(const ABRecordRef&) override { return QString(); }
    // Returns no list at all, which a caller can tell from an empty list of attendees.
    std::optional<std::vector<std::shared_ptr<Attendee>>> attendeesFromPropertyList(const QStringList&) override { return std::nullopt; }
    std::optional<std::vector<std::shared_ptr<Attendee>>> attendeesFromArray(const std::vector<ABRecordRef>&) override { return std::nullopt; }
    ABRecordRef abRecordForAttendee(Attendee&) override { return nullptr; }
    ABRecordRef recordFromAttendee(const std::shared_ptr<Attendee>&) override { return nullptr; }
    std::shared_ptr<Attendee> attendeeFromRecord(const ABRecordRef&) override { return nullptr; }
    ABRecordRef searchWithString(const QString&) override { return nullptr; }
    QString uriForRecord(const ABRecordRef&) override { return QString(); }
    QString nameForRecord(const ABRecordRef&) override { return QString(); }
    std::shared_ptr<platform::Image> imageForID(const QString&) override { return nullptr; }
    bool openRecordLink(const QString&) override { return false; }
};

// A WebDAV implementation that does nothing.
class TestDAVImplementation : public platform::Object, public DyDAVImplementation {
public:
    explicit TestDAVImplementation(QString name) : m_name(std::move(name)) {}
    QString className() const override { return m_name; }
    DyServerSessionRef sessionWithURL(const QUrl&, DyPublishingType, const platform::URLCredential&) override { return nullptr; }
    double totalBytesToMove() const override { return 0; }
    double bytesMovedSoFar() const override { return 0; }
    int transactionsInProgress() const override { return 0; }
    void beginSessionForURL(const QUrl&, DySessionStore&) override {}
    void endSessionForURL(const QUrl&, DySessionStore&) override {}
    bool lockURL(const QUrl&, DySessionStore&) override { return false; }
    bool unlockURL(const QUrl&, DySessionStore&) override { return false; }
    bool getDataFromURL(const QUrl&, DySessionStore&) override { return false; }
    bool putData(const QByteArray&, const QUrl&, DySessionStore&) override { return false; }
    // The result map is left untouched, here and in the other overloads that take one, so a caller
    // must go by the returned false.
    bool getResourceForURL(const QUrl&, bool, DySessionStore&, QVariantMap*) override { return false; }
    bool relockResourceForURL(const QUrl&, DySessionStore&, QVariantMap*) override { return false; }
    bool unlockURL(const QUrl&, DySessionStore&, QVariantMap*) override { return false; }
    bool putData(const QByteArray&, const QUrl&, bool, DySessionStore&, QVariantMap*) override { return false; }
    bool resourceExistsForURL(const QUrl&, DySessionStore&) override { return false; }
    void setDelegate(DyPlugInDelegate*) override {}
    DyPlugInDelegate* delegate() const override { return nullptr; }

private:
    QString m_name;
};

// Differs from its base only in its name and in the added DyNetSpaceSupport base, which is what
// the cast in TestDownload::isSharedEditingEnabled() finds.
class TestNetSpace : public TestDAVImplementation, public ::DyNetSpaceSupport {
public:
    TestNetSpace() : TestDAVImplementation(QStringLiteral("TestNetSpace")) {}
};

// Keeps the mode and the source it is given and hands them back unchanged, so a test can see that
// a setting reached the object.
class TestSync : public platform::Object, public DySync {
public:
    QString className() const override { return QStringLiteral("TestSync"); }
    bool hasSyncSupport() const override { return true; }
    // Stores any number without a range check; until the first call the mode is 0.
    void setPreferredSyncMode(int mode) override { m_mode = mode; }
    int preferredSyncMode() const override { return m_mode; }
    std::shared_ptr<DySyncSource> syncSource() const override { return m_source; }
    void setSyncSource(std::shared_ptr<DySyncSource> source) override { m_source = std::move(source); }
    // Returns without calling the delegate, so nothing may wait for a sync to report its end.
    void syncNow(DySyncDelegate*) override {}

private:
    int m_mode = 0;
    std::shared_ptr<DySyncSource> m_source;
};

class TestSearch : public platform::Object, public DySearchSupport {
public:
    QString className() const override { return QStringLiteral("TestSearch"); }
    bool hasSearchKit() const override { return true; }
    // The result is the first character whatever the float says: "Report" gives "R", and an empty
    // text stays empty. A summary is thus easy to tell from the text it was made from.
    QString summarizeString(const QString& text, float) const override { return text.left(1); }
};

} // namespace

namespace {

// The principal instance of the module the build names; nothing for
// "NoAddressBook" (an address book whose service is missing).
inline platform::ObjectRef makePrincipalInstance(const QString& module)
{
    // Both download modules share one class, so the module name becomes the class name and shows
    // which of the two was loaded.
    if (module == u"UserDownload" || module == u"BuiltInDownload")
        return std::make_shared<TestDownload>(module);
    if (module == u"AddressBook")
        return std::make_shared<TestAddressBook>();
    if (module == u"NetSpace")
        return std::make_shared<TestNetSpace>();
    // The object's name is "TestDAVKit", not the module name "DAVKit"; a test that compares class
    // names needs the longer one.
    if (module == u"DAVKit")
        return std::make_shared<TestDAVImplementation>(QStringLiteral("TestDAVKit"));
    if (module == u"Sync")
        return std::make_shared<TestSync>();
    // "NoPrincipal" gets a real object too, so whatever sets that module apart does not come from
    // this function.
    if (module == u"Search" || module == u"NoPrincipal")
        return std::make_shared<TestSearch>();
    // Names are compared exactly, case included, so a misspelt module name also ends here and
    // yields null.
    return nullptr;
}

} // namespace
