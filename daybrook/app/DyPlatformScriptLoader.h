#pragma once

#include "daybrook/views/DyScriptLoaderSupport.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

// Finds the user's and the program's script bundles and starts them by
// name. A script bundle is a folder "<Name>.bundle" holding "Info.plist"
// (its "CFBundleExecutable" names the program beside it, "NSMainNibFile"
// optionally its interface) and that program. A bundle with an interface
// is started with the interface's name as its one argument and the user
// information as an XML property list on its standard input; one without
// gets neither. The program runs from an argument vector, never a shell,
// and is stopped after the time limit. Main thread only.
class DyPlatformScriptLoader : public DyScriptLoaderSupport {
public:
    static constexpr int kTimeLimitMilliseconds = 10 * 60 * 1000;

    // What a bundle's Info.plist says; nothing when it names no program in
    // the bundle.
    struct ScriptBundle {
        QString path;
        QString program;     // the program's full path
        QString mainNibFile; // empty when it names none
        QVariantMap info;
    };

    static std::shared_ptr<DyPlatformScriptLoader> sharedLoader();
    // "daybrook/Scripts" in $XDG_DATA_HOME, the same in each of
    // $XDG_DATA_DIRS, then builtInScriptPath.
    static QStringList searchFolders();
    // The program's own "Scripts" beside it.
    static QString builtInScriptPath();

    explicit DyPlatformScriptLoader(QStringList folders = searchFolders(),
                                    int timeLimitMilliseconds = kTimeLimitMilliseconds);

    // The bundle paths, the user's first, the program's own last.
    QStringList allBundles() const;
    static std::optional<ScriptBundle> openBundle(const QString& path);

    // The valid bundles, once; nothing is started. No bundles anywhere:
    // nothing is kept and the next call searches again.
    void loadAllBundles();
    const std::optional<std::vector<ScriptBundle>>& instances() const { return m_instances; }

    // Starts every bundle of exactly that name, in search order.
    void startScript(const QString& name, const QVariantMap& userInfo) override;

private:
    QStringList m_folders;
    int m_timeLimit;
    std::optional<std::vector<ScriptBundle>> m_instances;
};
