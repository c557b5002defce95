#pragma once

#include "platform/core/InstalledService.h"

#include <QString>
#include <QVariantMap>
#include <memory>

// The loader of the user's script bundles, as the item views start a script
// by name. Its own subsystem installs the real one; until then nothing is
// installed and nothing is started (tests install doubles). The user
// information goes to the script as its arguments, never into its text.
class DyScriptLoaderSupport {
public:
    virtual ~DyScriptLoaderSupport() = default;

    static std::shared_ptr<DyScriptLoaderSupport> sharedScriptLoader()
    {
        return platform::InstalledService<DyScriptLoaderSupport>::get();
    }
    static void install(std::shared_ptr<DyScriptLoaderSupport> service)
    {
        platform::InstalledService<DyScriptLoaderSupport>::install(std::move(service));
    }

    virtual void startScript(const QString& name, const QVariantMap& userInfo) = 0;
};
