/*
 * Builds a person's plain map: the class name, plus the first and last name where they are not
 * null.
 */
#include "daybrookLogic/Person.h"

QVariantMap Person::propertyListRepresentation() const
{
    QVariantMap representation{{QStringLiteral("Class"), className()}};
    if (!m_firstName.isNull())
        representation.insert(FirstNameKey, m_firstName);
    if (!m_lastName.isNull())
        representation.insert(LastNameKey, m_lastName);
    return representation;
}
