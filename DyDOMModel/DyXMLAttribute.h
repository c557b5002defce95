#pragma once

#include "DyDOMModel/DyXMLBranchNode.h"

// An attribute held as a node: its name and its text (as read, still escaped).
class DyXMLAttribute : public DyXMLBranchNode {
public:
    QString className() const override;
    static QString classType();
    QString type() const override;

    // --- DyXMLAttributeCreation
    static std::shared_ptr<DyXMLAttribute> attributeWithName(const QString& name, const QString& value);

    // False until a value has been set.
    bool specified() const { return m_specified; }
    void setStringValue(const QString& value) override;

    // name="text"; an attribute without text is written with an empty value.
    QString description() const override;
    void appendDescription(QString& out) const override;

protected:
    DyXMLNodeRef newInstance() const override;

private:
    bool m_specified = false;
};
