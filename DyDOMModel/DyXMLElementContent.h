#pragma once

#include "DyDOMModel/DyXMLBranchNode.h"

// A content-model particle: an element name (content type 0), a sequence
// ("#sequence", 1) or a choice ("#choice", 2) of particles, each with an
// optional repetition character ('?', '*', '+'; 0 for none).
class DyXMLElementContent : public DyXMLBranchNode {
public:
    enum ContentType : unsigned { NameContent = 0, SequenceContent = 1, ChoiceContent = 2 };

    DyXMLElementContent() = default;
    DyXMLElementContent(const QString& name, unsigned contentType, unsigned repititionType = 0);

    QString className() const override;
    static QString classType();
    QString type() const override;
    bool isDeclarationNode() const override { return true; }

    static std::shared_ptr<DyXMLElementContent> elementNameContent(const QString& name, unsigned repititionType = 0);
    static std::shared_ptr<DyXMLElementContent> elementSequenceContent(unsigned repititionType = 0);
    static std::shared_ptr<DyXMLElementContent> elementSequenceContentWithChilds(const DyXMLNodeList& childs, unsigned repititionType);
    static std::shared_ptr<DyXMLElementContent> elementChoiceContent(unsigned repititionType = 0);
    static std::shared_ptr<DyXMLElementContent> elementChoiceContentWithChilds(const DyXMLNodeList& childs, unsigned repititionType);

    unsigned contentType() const { return m_contentType; }
    void setContentType(unsigned contentType) { m_contentType = contentType; }
    unsigned repititionType() const { return m_repititionType; }
    void setRepititionType(unsigned repititionType) { m_repititionType = repititionType; }

    // Each child's name and repetition character, the delimiter between them.
    QString childDescriptionWithDelimiter(const QString& delimiter) const;
    // Joined by ", " (sequence) or " | " (choice); empty for a name particle.
    QString childDescription() const;
    // A name particle is its name; a sequence or choice "(children)".
    QString description() const override;

protected:
    DyXMLNodeRef newInstance() const override;

private:
    unsigned m_contentType = NameContent;
    unsigned m_repititionType = 0;
};
