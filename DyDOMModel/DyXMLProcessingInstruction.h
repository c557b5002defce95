#pragma once

#include "DyDOMModel/DyXMLBranchNode.h"

// A processing instruction: its target is the node's name, its
// pseudo-attributes the node's attributes.
class DyXMLProcessingInstruction : public DyXMLBranchNode {
public:
    QString className() const override;
    static QString classType();
    QString type() const override;

    // --- DyXMLPICreation
    static std::shared_ptr<DyXMLProcessingInstruction> piWithName(const QString& target, const DyXMLAttributes& attributes);

    // The XML declaration is written in its fixed form; any other instruction
    // as "<?target attributes?>".
    QString description() const override;
    void appendDescription(QString& out) const override;

protected:
    DyXMLNodeRef newInstance() const override;
};
