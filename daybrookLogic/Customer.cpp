/*
 * Supplies the class name and the empty instance that make a Person a Customer, and registers the
 * class.
 */
#include "daybrookLogic/Customer.h"

namespace {
const DomainClassRegistration<Customer> registration(QStringLiteral("Customer"));
} // namespace

QString Customer::className() const { return QStringLiteral("Customer"); }

std::shared_ptr<Person> Customer::newInstance() const { return std::make_shared<Customer>(); }
