#pragma once

#include "platform/ui/Color.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The user's priority colours: the user default "PriorityColors", a
// dictionary from the priority names of the types 1 to 5 ("veryhigh",
// "high", "normal", "low", "verylow") to archived colours
// (platform::ColorArchiving). Items, priority menus and the inspector look a
// colour up by the priority's name; the preferences edit the dictionary.
namespace DyPriorityColors {

inline const QString kDefaultsKey = QStringLiteral("PriorityColors");

// The five priority names, highest first.
const QStringList& keys();
// The setting; empty when it is absent or not a dictionary.
QVariantMap colorDict();
// The archived colour under the name; empty when there is none.
QByteArray dataForKey(const QString& key);
// The colour under the name; red when there is none or it does not read.
platform::Color colorForKey(const QString& key);
// The registered value: red, orange, yellow, green and blue, archived.
QVariantMap registeredPriorityColors();

} // namespace DyPriorityColors
