#pragma once

#include "daybrook/interchange/DyPlugInLoaderSupport.h"

#include "platform/core/Object.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace platform {
class UserDefaults;
}

// Finds the plug-in bundles once at launch and keeps one shared instance
// per kind. A bundle is a folder "<Name>.bundle" holding one module that
// QPluginLoader opens: its metadata names the principal class
// ("PrincipalClass"), its root object (DyPlugIn) answers the class's shared
// instance, and the interfaces that instance has decide its kind. The first
// bundle of a kind in search order that hands out an instance wins; the
// loader then installs each instance where callers ask for its kind
// (DyABSupport, DyDownloadSupport, DySync, DySearchSupport) and hands the
// download plug-in its WebDAV implementation. Main thread only.
class DyPlugInLoader : public DyPlugInLoaderSupport {
public:
    // In the order that decides for an instance of several kinds.
    enum class Kind { AddressBook, Download, NetSpace, DAVKit, Sync, Search };
    static constexpr int kKindCount = 6;

    // The user's "daybrook/PlugIns" in $XDG_DATA_HOME, the same in each of
    // $XDG_DATA_DIRS, then the program's own "PlugIns" beside it.
    static QStringList searchFolders();

    // Searches the given folders, in order.
    explicit DyPlugInLoader(QStringList folders = searchFolders(), platform::UserDefaults* defaults = nullptr);

    // The bundle paths in search order.
    QStringList allBundles() const;
    void loadAllBundles() override;

    // Whether a search has found bundles (later loads then do nothing).
    bool isLoaded() const { return m_instances.has_value(); }
    // The kind's shared instance; nothing when none was loaded.
    platform::ObjectRef instanceOfKind(Kind kind) const { return m_slots[int(kind)]; }
    // Whether the kind is served on this system: the WebDAV implementation
    // of the old platform (DAVKit) is not, the others are.
    static bool kindIsAccepted(Kind kind);
    // The first kind the instance serves; nothing for none.
    static std::optional<Kind> kindOfInstance(const platform::ObjectRef& instance);

private:
    void loadBundle(const QString& path);
    bool plugInClassIsLoaded(const QString& principalClass) const;
    platform::ObjectRef plugInInstanceForKind(Kind kind, const platform::ObjectRef& instance);
    void takeOrganizerFromAddressBook(const platform::ObjectRef& addressBook);
    void installInstances() const;

    QStringList m_folders;
    platform::UserDefaults* m_defaults;
    std::optional<std::vector<platform::ObjectRef>> m_instances;
    std::array<platform::ObjectRef, kKindCount> m_slots;
};
