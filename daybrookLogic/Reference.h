#pragma once

#include "daybrookLogic/DomainKeyTable.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Object.h"

// A link from an item to another item by its uid, with where that item
// lives (for example its calendar), or nothing.
class Reference : public platform::Object, public platform::KeyValueCoding {
public:
    QString className() const override;
    const platform::KeyTableBase& keyTable() const override;

    QString refID() const { return m_refID; }
    void setRefID(const QString& refID);
    QString source() const { return m_source; }
    void setSource(const QString& source);

    std::shared_ptr<Reference> copy() const;

private:
    QString m_refID;
    QString m_source;
};
