/*
 * A branch node that adds two identifiers, kept and answered just as they were set; neither is
 * checked nor derived from the other.
 */
#pragma once

#include "DyDOMModel/DyXMLBranchNode.h"

class DyXMLNotation : public DyXMLBranchNode {
public:
    QString className() const override { return QStringLiteral("DyXMLNotation"); }
    static QString classType() { return QStringLiteral("#notation"); }
    QString type() const override { return classType(); }

    QString publicID() const { return m_publicID; }
    void setPublicID(const QString& id) { m_publicID = id; }
    QString systemID() const { return m_systemID; }
    void setSystemID(const QString& id) { m_systemID = id; }

protected:
    /* The new node starts with both identifiers null: this node's own are not carried over. */
    DyXMLNodeRef newInstance() const override { return std::make_shared<DyXMLNotation>(); }

private:
    QString m_publicID;
    QString m_systemID;
};
