#pragma once

#include "DyXMLParser/DyXMLModel.h"

// A model that writes the parsed constructs back out as XML text. Subclasses
// rewrite names, values and emptiness through the two normalize hooks.
class DyXMLStringModel : public DyXMLModel {
public:
    // The text being written; every callback receives it as parent and answers it.
    class Content : public platform::Object {
    public:
        QString className() const override { return QStringLiteral("DyXMLStringModelContent"); }
        QString description() const override { return text; }
        QString text;
    };

    DyXMLStringModel();

    QString className() const override { return QStringLiteral("DyXMLStringModel"); }

    const QString& contentString() const { return m_content->text; }

    ObjectRef rootElement() override;
    void startParsing() override;
    ObjectRef createTextNode(const QString& text, const ObjectRef& parent) override;
    ObjectRef createElement(const QString& name, std::optional<DyXMLAttributeDictionary> attributes, bool& isEmpty,
                            const ObjectRef& parent) override;
    ObjectRef createComment(const QString& text, const ObjectRef& parent) override;
    ObjectRef createPI(const QString& name, std::optional<DyXMLAttributeDictionary> attributes, const ObjectRef& parent) override;
    ObjectRef createEntity(const QString& name, const QString& value, const ObjectRef& parent) override;
    ObjectRef createEndTag(const QString& name, const ObjectRef& parent) override;
    ObjectRef createDocumentType(const QString& name, const QString& systemID, const QString& publicID, const QString& ndata,
                                 const QString& internal, const ObjectRef& parent) override;

    // False: the tag is not written. The default changes nothing and answers true.
    virtual bool normalizeTag(QString& name, bool& isEmpty, bool isStartTag);
    // False: the attribute is not written. The default changes nothing and answers true.
    virtual bool normalizeAttribute(QString& name, QString& value, const QString& tag);

private:
    ObjectRef write(const QString& text);

    std::shared_ptr<Content> m_content;
};
