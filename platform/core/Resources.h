#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The application's bundled resources (DTDs, property lists, templates, string
// tables), compiled into the libraries with the Qt resource system under
// ":/daybrook/". A library adds its files with qt_add_resources(... PREFIX "/daybrook").
namespace Resources {

// The resource path of name.extension (extension may be empty, or already part
// of name); a null QString when there is no such resource.
QString pathForResource(const QString& name, const QString& extension = QString());

// The resource's bytes; nothing (std::nullopt-like: a null QByteArray) when absent.
QByteArray dataForResource(const QString& name, const QString& extension = QString());

} // namespace Resources
} // namespace platform
