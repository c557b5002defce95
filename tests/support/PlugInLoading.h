#pragma once

#include <daybrook/model/DyPlugIn.h>

#include <QJsonObject>
#include <QPluginLoader>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

// A plug-in module of the build's plug-in folder (DY_PLUGIN_DIR, a bundle each) loaded as
// the plug-in loader opens it: the principal class its metadata names and
// the instance its root object answers (nothing when the root answers none).
struct LoadedPlugIn {
    QString principalClass;
    std::shared_ptr<platform::Object> instance;
};

inline LoadedPlugIn loadPlugIn(const QString& name)
{
    QPluginLoader loader(QStringLiteral(DY_PLUGIN_DIR "/") + name + QStringLiteral(".bundle/") + name + QStringLiteral(".so"));
    LoadedPlugIn loaded;
    loaded.principalClass = loader.metaData().value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("PrincipalClass")).toString();
    if (auto* root = qobject_cast<DyPlugIn*>(loader.instance()))
        loaded.instance = root->principalInstance();
    else
        ADD_FAILURE() << qPrintable(loader.errorString());
    return loaded;
}
