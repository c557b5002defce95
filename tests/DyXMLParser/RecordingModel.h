/*
 * Turns parser callbacks into a flat list of text lines that a test can compare with an expected
 * list. Elements and declaration groups answer with a named node; a callback that later receives
 * that node as its parent ends its line with that name. A document type answers with a node that
 * holds DTD text and hands it back to the parser through setParser(). The remaining create
 * callbacks answer null, so they only leave a line.
 */
#pragma once

#include "DyXMLParser/DyXMLModel.h"
#include "DyXMLParser/DyXMLParser.h"

#include <QStringList>
#include <functional>

// A node the recording model hands back; its name shows up as the parent of
// later callbacks.
class RecordedNode : public platform::Object {
public:
    explicit RecordedNode(QString name)
        : name(std::move(name))
    {
    }
    // nameOf() holds parents as plain ObjectRefs and reaches the name through this override.
    QString description() const override { return name; }
    QString name;
};

// A document type node that reads the DTD text it was made with as soon as
// the parser hands itself over, the way a document's type node does.
class RecordedDocumentType : public RecordedNode, public DyXMLParserProtocol {
public:
    RecordedDocumentType(QString name, QString dtd)
        : RecordedNode(std::move(name))
        , dtd(std::move(dtd))
    {
    }
    void setParser(DyXMLParser& parser, DyXMLParserAction action) override
    {
        // With no DTD text nothing is called, so a DOCTYPE then leads to no further reading.
        // shared_from_this() needs a shared_ptr as owner, which createDocumentType() provides by
        // using make_shared.
        if (!dtd.isEmpty())
            (parser.*action)(dtd, shared_from_this());
    }
    // A copy taken when the node is made; changing dtdForDocumentTypes afterwards does not reach
    // existing nodes.
    QString dtd;
};

// Records every callback as one line of text:
//   element a {x=1, y=2} in root        (" empty" when the tag was empty)
//   text "hi" in a, end a in a, comment <null> in root, ...
class RecordingModel : public DyXMLModel {
public:
    QStringList lines;
    QString dtdForDocumentTypes; // read through the parser when a DOCTYPE is reported
    // Off by default, so expected lists need the start and finish lines only where a test asks for
    // them.
    bool recordStartAndFinish = false;

    ObjectRef rootElement() override { return node(QStringLiteral("root")); }
    void startParsing() override
    {
        if (recordStartAndFinish)
            lines << QStringLiteral("start");
    }
    void finishParsing() override
    {
        if (recordStartAndFinish)
            lines << QStringLiteral("finish");
    }
    ObjectRef createTextNode(const QString& text, const ObjectRef& parent) override
    {
        // The quotes make blanks at the ends visible. Null text reads as "" here, while
        // createComment() prints <null>.
        return record(QStringLiteral("text \"%1\"").arg(text), parent, nullptr);
    }
    ObjectRef createElement(const QString& name, std::optional<DyXMLAttributeDictionary> attributes, bool& isEmpty,
                            const ObjectRef& parent) override
    {
        // The multi-argument arg() fills its places in one pass, so a %2 inside a name or value
        // stays as text. isEmpty arrives by reference but is only read.
        return record(QStringLiteral("element %1%2%3").arg(name, attributesText(attributes), isEmpty ? QStringLiteral(" empty") : QString()),
                      parent, node(name));
    }
    ObjectRef createComment(const QString& text, const ObjectRef& parent) override
    {
        return record(QStringLiteral("comment %1").arg(orNull(text)), parent, nullptr);
    }
    ObjectRef createPI(const QString& name, std::optional<DyXMLAttributeDictionary> attributes, const ObjectRef& parent) override
    {
        return record(QStringLiteral("pi %1%2").arg(name, attributesText(attributes)), parent, nullptr);
    }
    ObjectRef createEntity(const QString& name, const QString& value, const ObjectRef& parent) override
    {
        return record(QStringLiteral("entity %1 = %2").arg(name, value), parent, nullptr);
    }
    ObjectRef createEndTag(const QString& name, const ObjectRef& parent) override
    {
        return record(QStringLiteral("end %1").arg(name), parent, nullptr);
    }
    ObjectRef createElementDecl(const QString& name, const QString& value, const ObjectRef& parent) override
    {
        return record(QStringLiteral("elementdecl %1 = %2").arg(name, value), parent, nullptr);
    }
    ObjectRef createAttributeDecl(const QString& name, const QString& value, const ObjectRef& parent) override
    {
        return record(QStringLiteral("attlist %1 = %2").arg(name, value), parent, nullptr);
    }
    ObjectRef createElementDeclGroup(const QString& token, char16_t delimiter, const ObjectRef& parent) override
    {
        // A delimiter of 0 has no character to show and prints as <end>: token b with 0 gives
        // group b '<end>', with a comma group b ','.
        const QString delimiterText = delimiter ? QString(QChar(delimiter)) : QStringLiteral("<end>");
        // Groups are numbered from 1 across the model's lifetime, so the first answers as g1 and
        // lines below it end in "in g1".
        return record(QStringLiteral("group %1 '%2'").arg(orNull(token), delimiterText), parent,
                      node(QStringLiteral("g%1").arg(++groups)));
    }
    ObjectRef createAttributeDeclGroup(const QString& name, const QString& type, const QString& options,
                                       const ObjectRef& parent) override
    {
        return record(QStringLiteral("attribute %1 %2 %3").arg(orNull(name), orNull(type), orNull(options)), parent, nullptr);
    }
    ObjectRef createDocumentType(const QString& name, const QString& systemID, const QString& publicID, const QString& ndata,
                                 const QString& internal, const ObjectRef& parent) override
    {
        // Added directly, since the format already holds the parent. The line is stored before the
        // node is returned, so it stands ahead of lines that come from reading the DTD.
        lines << QStringLiteral("doctype %1 system=%2 public=%3 ndata=%4 internal=%5 in %6")
                     .arg(name, orNull(systemID), orNull(publicID), orNull(ndata), orNull(internal), nameOf(parent));
        // The node is called doctype whatever name was declared, so lines below it end in "in
        // doctype".
        return std::make_shared<RecordedDocumentType>(QStringLiteral("doctype"), dtdForDocumentTypes);
    }

    // Keeps null apart from empty text, which would otherwise look the same in a line.
    static QString orNull(const QString& text) { return text.isNull() ? QStringLiteral("<null>") : text; }

private:
    static ObjectRef node(const QString& name) { return std::make_shared<RecordedNode>(name); }
    static QString nameOf(const ObjectRef& object) { return object ? object->description() : QStringLiteral("<null>"); }
    ObjectRef record(const QString& line, const ObjectRef& parent, ObjectRef answer)
    {
        // Joined with + instead of arg(), so percent signs in the recorded text are left alone.
        lines << line + QStringLiteral(" in ") + nameOf(parent);
        return answer;
    }
    static QString attributesText(const std::optional<DyXMLAttributeDictionary>& attributes)
    {
        // No dictionary gives no text at all, while an empty one gives " {}", so the two cases
        // differ in the recorded line. The leading blank is added here because callers put this
        // text directly behind the name.
        if (!attributes)
            return QString();
        QStringList pairs;
        for (const auto& [name, value] : *attributes)
            pairs << name + u'=' + value;
        return QStringLiteral(" {%1}").arg(pairs.join(QStringLiteral(", ")));
    }
    int groups = 0;
};
