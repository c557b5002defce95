#pragma once

#include <QVariant>

// The application's own identity on the platform's application object.
namespace ApplicationExtensions {

// The version the upgrade steps and the update check compare with.
constexpr int kAppVersion = 2008;

int appVersion();
// The same as a property-list number.
QVariant appVersionNumber();

// Shows the application's about panel in place of a standard one.
void orderFrontStandardAboutPanel();

} // namespace ApplicationExtensions
