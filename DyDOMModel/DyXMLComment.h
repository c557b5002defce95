#pragma once

#include "DyDOMModel/DyXMLCharacterData.h"

class DyXMLComment : public DyXMLCharacterData {
public:
    QString className() const override;
    static QString classType();
    QString type() const override;

    // --- DyXMLCommentCreation
    static std::shared_ptr<DyXMLComment> commentWithString(const QString& text);

    // "<!-- text -->". Comments start no new line. Trailing white space of the
    // text is left out: the reader keeps the blank before "-->", and writing
    // it back would add one more blank with every save.
    QString description() const override;
    void appendDescription(QString& out) const override;

protected:
    DyXMLNodeRef newInstance() const override;
};
