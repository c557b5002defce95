#include "DyXMLParser/DyXMLParser.h"

#include "DyXMLParser/CharSetDyXMLExtensions.h"
#include "DyXMLParser/StringStringExtensions.h"
#include "platform/core/CharacterSet.h"
#include "platform/core/Scanner.h"

#include <vector>

using platform::CharacterSet;
using platform::ObjectRef;
using platform::Scanner;

void DyXMLParser::parseString(const QString& text, const ObjectRef& documentType)
{
    Scanner scanner(text);
    scanner.setCharactersToBeSkipped(&CharSetDyXMLExtensions::xmlWhitespaceAndNewlineCharacterSet());
    m_parseState = TextState;
    parseWithScanner(scanner, documentType);
}

void DyXMLParser::parseElementDeclaration(const QString& text, const ObjectRef& element)
{
    Scanner scanner(text);
    scanner.setCharactersToBeSkipped(&CharSetDyXMLExtensions::xmlWhitespaceAndNewlineCharacterSet());
    parseElementDeclarationWithScanner(scanner, element);
}

void DyXMLParser::parseAttributeDeclaration(const QString& text, const ObjectRef& element)
{
    Scanner scanner(text);
    parseAttributeDeclarationWithScanner(scanner, element);
}

ObjectRef DyXMLParser::declaration(const QString& token, char16_t delimiter, const ObjectRef& group)
{
    return callbackModel()->createElementDeclGroup(token, delimiter, group);
}

void DyXMLParser::parseElementDeclarationWithScanner(Scanner& scanner, const ObjectRef& parent)
{
    static const CharacterSet delimiters = CharacterSet::fromCharacters(u"(,|)?+*");
    const QStringView text = scanner.view();
    // The groups opened by "(", innermost last; ")" closes one, and a ")" at
    // the top level ends the model.
    std::vector<ObjectRef> groups{parent};
    QStringView found;
    while (!scanner.isAtEnd()) {
        QString token;
        if (scanner.scanUpToCharactersFromSet(delimiters, &found))
            token = StringStringExtensions::strippedString(found).toString();
        // The character at the position, as a failed scan left it: the
        // delimiter, or a blank that stood before it.
        const qsizetype at = scanner.scanLocation();
        const char16_t delimiter = at < text.size() ? text[at].unicode() : 0;
        if (!scanner.isAtEnd())
            scanner.setScanLocation(at + 1);
        ObjectRef group = declaration(token, delimiter, groups.back());
        if (delimiter == u'(') {
            groups.push_back(std::move(group));
        } else if (delimiter == u')') {
            groups.pop_back();
            if (groups.empty())
                return;
        }
    }
}

void DyXMLParser::parseAttributeDeclarationWithScanner(Scanner& scanner, const ObjectRef& parent)
{
    const std::shared_ptr<DyXMLModel> model = callbackModel();
    const CharacterSet& whitespace = CharacterSet::whitespaceAndNewline();
    // Each word up to white space; the white space after it is passed over
    // by the next scan. A definition is exactly three words.
    auto word = [&] {
        QStringView found;
        return scanner.scanUpToCharactersFromSet(whitespace, &found) ? found.toString() : QString();
    };
    while (!scanner.isAtEnd()) {
        const QString name = StringStringExtensions::strippedString(word());
        if (StringStringExtensions::isEntityReference(name)) {
            model->createAttributeDeclGroup(name, QString(), QString(), parent);
            continue;
        }
        const QString type = word();
        const QString options = word();
        model->createAttributeDeclGroup(name, type, options, parent);
    }
}
