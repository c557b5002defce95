/*
 * Finds script bundles on disk, checks them and starts their programs as separate processes. The
 * folders are fixed when the loader is made, but allBundles searches them afresh at each call.
 * openBundle is the one check a bundle passes, used both by loadAllBundles, which keeps a list of
 * what passed, and by startScript. startScript does not look at that list, so it also finds
 * bundles added since and needs no earlier loadAllBundles.
 */
#include "daybrook/app/DyPlatformScriptLoader.h"

#include "platform/core/BundleSearch.h"
#include "platform/core/HelperProcess.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kScriptsFolder = QStringLiteral("daybrook/Scripts");

// The information dictionary in one line, for the log.
QString describe(const QVariantMap& info)
{
    // A map is walked in key order, so the same bundle gives the same line: {CFBundleExecutable =
    // run; NSMainNibFile = Panel}.
    QStringList entries;
    for (auto entry = info.begin(); entry != info.end(); ++entry)
        entries += QStringLiteral("%1 = %2").arg(entry.key(), entry.value().toString());
    return QStringLiteral("{%1}").arg(entries.join(QStringLiteral("; ")));
}

} // namespace

std::shared_ptr<DyPlatformScriptLoader> DyPlatformScriptLoader::sharedLoader()
{
    // Made at the first call, when the default folders are worked out; the application object must
    // exist by then, as applicationDirPath depends on it.
    static const auto loader = std::make_shared<DyPlatformScriptLoader>();
    return loader;
}

QStringList DyPlatformScriptLoader::searchFolders()
{
    QStringList folders;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders += data + u'/' + kScriptsFolder;
    folders += builtInScriptPath();
    return folders;
}

QString DyPlatformScriptLoader::builtInScriptPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/Scripts"); }

DyPlatformScriptLoader::DyPlatformScriptLoader(QStringList folders, int timeLimitMilliseconds)
    : m_folders(std::move(folders)), m_timeLimit(timeLimitMilliseconds)
{
}

QStringList DyPlatformScriptLoader::allBundles() const
{
    return platform::BundleSearch::bundlesBelow(m_folders, QStringLiteral("bundle"));
}

std::optional<DyPlatformScriptLoader::ScriptBundle> DyPlatformScriptLoader::openBundle(const QString& path)
{
    QString error;
    const QVariant info = platform::PropertyList::readFile(path + QStringLiteral("/Info.plist"), &error);
    if (info.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    ScriptBundle bundle;
    bundle.path = path;
    bundle.info = info.toMap();
    bundle.mainNibFile = bundle.info.value(QStringLiteral("NSMainNibFile")).toString();
    // Only a program right inside the bundle: the name is one path component.
    const QString executable = bundle.info.value(QStringLiteral("CFBundleExecutable")).toString();
    // A missing key reads as an empty name and is refused as well; "../run" fails for its slash,
    // ".." by the last comparison.
    if (executable.isEmpty() || executable.contains(u'/') || executable == u"." || executable == u"..")
        return std::nullopt;
    const QFileInfo program(path + u'/' + executable);
    // A folder can be executable too, so isExecutable alone would let one through.
    if (!program.isFile() || !program.isExecutable())
        return std::nullopt;
    bundle.program = program.filePath();
    return bundle;
}

void DyPlatformScriptLoader::loadAllBundles()
{
    if (m_instances)
        return;
    const QStringList paths = allBundles();
    if (paths.isEmpty())
        return;
    // From here on the list exists, even if it stays empty because no bundle is valid, and later
    // calls return at the top.
    m_instances.emplace();
    for (const QString& path : paths) {
        if (auto bundle = openBundle(path))
            m_instances->push_back(std::move(*bundle));
        else
            platform::log(QStringLiteral("unkown/invalid PlugIn class: %1").arg(path));
    }
}

void DyPlatformScriptLoader::startScript(const QString& name, const QVariantMap& userInfo)
{
    for (const QString& path : allBundles()) {
        // completeBaseName drops only the last suffix: "Backup.v2.bundle" is started as
        // "Backup.v2", not as "Backup".
        if (QFileInfo(path).completeBaseName() != name)
            continue;
        platform::log(QStringLiteral("Load PlatformScript: %1 %2").arg(name, path));
        if (!QFileInfo(path + QStringLiteral("/Info.plist")).isFile())
            continue;
        const auto bundle = openBundle(path);
        if (!bundle) {
            platform::log(QStringLiteral("loaded bundle: No"));
            continue;
        }
        QStringList arguments;
        QByteArray input;
        // Without an interface both stay empty and userInfo does not reach the program.
        if (!bundle->mainNibFile.isEmpty()) {
            // Outside data: the user information travels as a property list
            // on the program's input, never in its command line or text.
            QString error;
            input = platform::PropertyList::dataFromPropertyList(userInfo, &error);
            // Null, not merely empty, marks a failed conversion; only this bundle is given up, and
            // the loop goes on.
            if (input.isNull()) {
                platform::log(QStringLiteral("%1: the user information is no property list: %2").arg(name, error));
                continue;
            }
            arguments += bundle->mainNibFile;
        }
        platform::log(QStringLiteral("PlatformScript %1 with nib named %2 loaded from bundle: %3 ")
                          .arg(bundle->program, bundle->mainNibFile, describe(bundle->info)));
        // The callback may come after this function has returned, so it holds its own copy of
        // name.
        platform::HelperProcess::run(
            bundle->program, arguments, m_timeLimit,
            [name](const platform::HelperProcess::Result& result) {
                if (!result.succeeded())
                    platform::log(QStringLiteral("PlatformScript %1: %2")
                                      .arg(name, result.finished ? QStringLiteral("ended with %1").arg(result.exitCode)
                                                                 : result.error));
            },
            input);
    }
}
