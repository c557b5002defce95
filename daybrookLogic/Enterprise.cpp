/*
 * Supplies the class name and the empty instance that make a Person an Enterprise, and registers
 * the class.
 */
#include "daybrookLogic/Enterprise.h"

namespace {
const DomainClassRegistration<Enterprise> registration(QStringLiteral("Enterprise"));
} // namespace

QString Enterprise::className() const { return QStringLiteral("Enterprise"); }

std::shared_ptr<Person> Enterprise::newInstance() const { return std::make_shared<Enterprise>(); }
