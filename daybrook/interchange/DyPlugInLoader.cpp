/*
 * Loads plug-in bundles, keeps the first accepted instance of each kind and installs it where the
 * program asks for that service. loadAllBundles drives the work: for each bundle loadBundle checks
 * the metadata, creates the root object, finds the kind of its instance and lets
 * plugInInstanceForKind fill the slot. m_slots holds the winner of each kind, while m_instances
 * lists what was loaded and also marks that loading has begun. Installation comes last, after the
 * download instance has received its DAV implementation.
 */
#include "daybrook/interchange/DyPlugInLoader.h"

#include "daybrook/interchange/DyABSupport.h"
#include "daybrook/interchange/DySearchSupport.h"
#include "daybrook/interchange/DySync.h"
#include "daybrook/interchange/OrganizerPlaceholder.h"
#include "daybrook/model/DyDAVImplementation.h"
#include "daybrook/model/DyDownloadSupport.h"
#include "daybrook/model/DyPlugIn.h"
#include "platform/core/BundleSearch.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QStandardPaths>
#include <exception>

namespace {

const QString kPlugInsFolder = QStringLiteral("daybrook/PlugIns");

// The module a bundle holds: the first library in it by name; null for none.
QString moduleInBundle(const QString& bundle)
{
    const QStringList names = QDir(bundle).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        // QLibrary::isLibrary judges by the file name alone, so nothing is opened here. The sorted
        // listing makes the choice the same on each run.
        if (QLibrary::isLibrary(name))
            return bundle + u'/' + name;
    }
    return QString();
}

} // namespace

QStringList DyPlugInLoader::searchFolders()
{
    // The order matters: an earlier folder's bundle takes the slot of its kind first, so a user's
    // plug-in goes before a system one and before the program's own.
    QStringList folders;
    // The user's data folder first, then the system's in their order.
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders += data + u'/' + kPlugInsFolder;
    folders += QCoreApplication::applicationDirPath() + QStringLiteral("/PlugIns");
    return folders;
}

DyPlugInLoader::DyPlugInLoader(QStringList folders, platform::UserDefaults* defaults)
    : m_folders(std::move(folders)), m_defaults(defaults)
{
}

QStringList DyPlugInLoader::allBundles() const { return platform::BundleSearch::bundlesBelow(m_folders, QStringLiteral("bundle")); }

bool DyPlugInLoader::kindIsAccepted(Kind kind) { return kind != Kind::DAVKit; }

// The order of the casts decides for an instance with several interfaces. NetSpace has to be
// tested before the general DAV interface, or an instance with both would be taken for DAVKit and
// refused. A null instance fails each cast and gives nothing.
std::optional<DyPlugInLoader::Kind> DyPlugInLoader::kindOfInstance(const platform::ObjectRef& instance)
{
    const platform::Object* object = instance.get();
    if (dynamic_cast<const DyABSupport*>(object))
        return Kind::AddressBook;
    if (dynamic_cast<const DyDownloadSupport*>(object))
        return Kind::Download;
    if (dynamic_cast<const DyNetSpaceSupport*>(object))
        return Kind::NetSpace;
    // A WebDAV implementation that is not the NetSpace one is the old
    // platform's.
    if (dynamic_cast<const DyDAVImplementation*>(object))
        return Kind::DAVKit;
    if (dynamic_cast<const DySync*>(object))
        return Kind::Sync;
    if (dynamic_cast<const DySearchSupport*>(object))
        return Kind::Search;
    return std::nullopt;
}

void DyPlugInLoader::loadAllBundles()
{
    if (m_instances)
        return;
    // A search without bundles returns before m_instances is set, so a later call searches again.
    // Once bundles were found, the check above ends further calls.
    const QStringList bundles = allBundles();
    if (bundles.isEmpty())
        return;
    // Must exist before the loop, because plugInClassIsLoaded and loadBundle dereference it.
    m_instances.emplace();
    for (const QString& path : bundles) {
        // A plug-in's code is outside data: whatever it throws ends only its
        // own load.
        try {
            loadBundle(path);
        } catch (const std::exception& error) {
            platform::log(QStringLiteral("DyPlugInLoader: %1 failed to load: %2").arg(path, QString::fromUtf8(error.what())));
        } catch (...) {
            platform::log(QStringLiteral("DyPlugInLoader: %1 failed to load").arg(path));
        }
    }
    // Joined only after the loop, since the download bundle may be loaded before the one that
    // brings the DAV implementation.
    if (const auto download = std::dynamic_pointer_cast<DyDownloadSupport>(instanceOfKind(Kind::Download))) {
        auto implementation = std::dynamic_pointer_cast<DyDAVImplementation>(instanceOfKind(Kind::NetSpace));
        if (!implementation)
            implementation = std::dynamic_pointer_cast<DyDAVImplementation>(instanceOfKind(Kind::DAVKit));
        if (implementation)
            download->setDAVImplementation(implementation);
        else
            platform::log(QStringLiteral("no DAV implementation available"));
    }
    installInstances();
}

void DyPlugInLoader::loadBundle(const QString& path)
{
    const QString module = moduleInBundle(path);
    if (module.isEmpty())
        return;
    QPluginLoader loader(module);
    // The metadata is read without running the module's code.
    const QJsonObject metaData = loader.metaData();
    if (metaData.isEmpty()) {
        platform::log(QStringLiteral("DyPlugInLoader: can't open %1: %2").arg(module, loader.errorString()));
        return;
    }
    // A library made for another interface is passed over without a log entry, and before any of
    // its code runs.
    if (metaData.value(QStringLiteral("IID")).toString() != QStringLiteral(DyPlugIn_iid))
        return;
    // Qt keeps the plug-in's own JSON under "MetaData", beside the "IID" key it writes itself.
    const QString principalClass = metaData.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("PrincipalClass")).toString();
    // Asked before instance(), so a second bundle with the same principal class is skipped without
    // its module being loaded.
    if (!principalClass.isEmpty() && plugInClassIsLoaded(principalClass))
        return;
    QObject* object = principalClass.isEmpty() ? nullptr : loader.instance();
    auto* root = qobject_cast<DyPlugIn*>(object);
    if (!root) {
        // Three cases meet here: no principal class named, a module that did not load, and a root
        // object without the DyPlugIn interface. Only the second has a loader error worth logging.
        platform::log(QStringLiteral("DyPlugInLoader: principalClass is nil"));
        if (!principalClass.isEmpty() && !object)
            platform::log(QStringLiteral("DyPlugInLoader: %1: %2").arg(module, loader.errorString()));
        return;
    }
    // An instance of none (its service missing on this system) leaves the
    // kind's slot to the next bundle.
    const platform::ObjectRef instance = root->principalInstance();
    const std::optional<Kind> kind = kindOfInstance(instance);
    if (!kind || !kindIsAccepted(*kind))
        return;
    if (auto kept = plugInInstanceForKind(*kind, instance))
        m_instances->push_back(std::move(kept));
}

bool DyPlugInLoader::plugInClassIsLoaded(const QString& principalClass) const
{
    for (const platform::ObjectRef& instance : *m_instances) {
        if (instance->className() == principalClass)
            return true;
    }
    return false;
}

// The first instance of a kind stays. A later one is not stored, and the caller gets the earlier
// one back.
platform::ObjectRef DyPlugInLoader::plugInInstanceForKind(Kind kind, const platform::ObjectRef& instance)
{
    platform::ObjectRef& slot = m_slots[int(kind)];
    if (slot)
        return slot;
    // Runs only when the slot is first filled, so an address book that comes too late cannot
    // change the user's settings.
    if (kind == Kind::AddressBook)
        takeOrganizerFromAddressBook(instance);
    slot = instance;
    return slot;
}

void DyPlugInLoader::takeOrganizerFromAddressBook(const platform::ObjectRef& addressBook)
{
    platform::UserDefaults& defaults = m_defaults ? *m_defaults : platform::UserDefaults::standard();
    const qlonglong version = defaults.integerForKey(QStringLiteral("Version"));
    const QString organizer = defaults.stringForKey(QStringLiteral("Organizer"));
    // The organizer is the user's own unless it is older than the program's
    // address book, empty, or the address registered in its place.
    if (version > 1999 && !organizer.isEmpty() && organizer != OrganizerPlaceholder::address(defaults))
        return;
    // The cast cannot give null here: only an instance that kindOfInstance recognised as
    // DyABSupport reaches this method.
    const QString email = std::dynamic_pointer_cast<DyABSupport>(addressBook)->defaultOrganizerEmail();
    if (email.isEmpty())
        return;
    // Both settings take the same address, which also overwrites an earlier AlarmEmailAction. An
    // empty address returned above and left both alone.
    defaults.setObject(email, QStringLiteral("Organizer"));
    defaults.setObject(email, QStringLiteral("AlarmEmailAction"));
}

// An empty slot installs nothing, so a service installed earlier for that kind stays in use.
void DyPlugInLoader::installInstances() const
{
    if (const auto addressBook = std::dynamic_pointer_cast<DyABSupport>(instanceOfKind(Kind::AddressBook)))
        DyABSupport::setSharedAddressBook(addressBook);
    if (const auto download = std::dynamic_pointer_cast<DyDownloadSupport>(instanceOfKind(Kind::Download)))
        DyDownloadSupport::setSharedDownloadManager(download);
    if (const auto sync = std::dynamic_pointer_cast<DySync>(instanceOfKind(Kind::Sync)))
        DySync::setSharedSyncManager(sync);
    if (const auto search = std::dynamic_pointer_cast<DySearchSupport>(instanceOfKind(Kind::Search)))
        DySearchSupport::setSharedSearchManager(search);
}
