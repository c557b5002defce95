#pragma once

#include "platform/core/Object.h"

#include <QtPlugin>
#include <memory>

// The root object of a plug-in module loaded with QPluginLoader. The
// module's metadata names its principal class ("PrincipalClass"); the root
// answers that class's one shared instance, which the plug-in loader tests
// for the protocols it knows (DyDownloadSupport, DyDAVImplementation,
// DyNetSpaceSupport ...).
class DyPlugIn {
public:
    virtual ~DyPlugIn() = default;
    virtual std::shared_ptr<platform::Object> principalInstance() = 0;
};

#define DyPlugIn_iid "com.norwent.daybrook.PlugIn/1.0"
Q_DECLARE_INTERFACE(DyPlugIn, DyPlugIn_iid)
