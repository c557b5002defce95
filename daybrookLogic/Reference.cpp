/*
 * Implements a key-value coded pair of strings, refID and source; the static registration ties the
 * class to its name as the program loads, and the key table pairs each key with its getter and
 * setter.
 */
#include "daybrookLogic/Reference.h"


namespace {
const DomainClassRegistration<Reference> registration(QStringLiteral("Reference"));
} // namespace

QString Reference::className() const { return QStringLiteral("Reference"); }

const platform::KeyTableBase& Reference::keyTable() const
{
    static const DomainKeyTable<Reference> keys = DomainKeyTable<Reference>()
        .add(QStringLiteral("refID"), &Reference::refID, &Reference::setRefID)
        .add(QStringLiteral("source"), &Reference::source, &Reference::setSource);
    return keys;
}

void Reference::setRefID(const QString& refID)
{
    willChange();
    m_refID = refID;
}

void Reference::setSource(const QString& source)
{
    willChange();
    m_source = source;
}

std::shared_ptr<Reference> Reference::copy() const
{
    // Members are assigned directly, so willChange() is not called on the new object.
    auto other = std::make_shared<Reference>();
    other->m_refID = m_refID;
    other->m_source = m_source;
    return other;
}
