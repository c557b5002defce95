#pragma once

#include "DyDOMModel/DyXMLNode.h"

// The base of text and comment nodes; no behaviour of its own.
class DyXMLCharacterData : public DyXMLNode {
public:
    DyXMLCharacterData() : DyXMLNode(TextInPlace{}) {}
    explicit DyXMLCharacterData(const QString& text) : DyXMLNode(TextInPlace{}, text) {}
    explicit DyXMLCharacterData(QString&& text) : DyXMLNode(TextInPlace{}, std::move(text)) {}

    QString className() const override;
    static QString classType();
    QString type() const override;

protected:
    DyXMLNodeRef newInstance() const override;
};
