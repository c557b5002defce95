#include "DyXMLParser/DyXMLParser.h"

#include "DyXMLParser/CharSetDyXMLExtensions.h"
#include "DyXMLParser/ScannerDyXMLExtensions.h"
#include "DyXMLParser/StringDyXMLExtensions.h"
#include "DyXMLParser/StringStringExtensions.h"
#include "DyXMLParser/UTF8Decoding.h"
#include "platform/core/Assertion.h"
#include "platform/core/CharacterSet.h"
#include "platform/core/Exception.h"
#include "platform/core/Log.h"
#include "platform/core/NameTable.h"
#include "platform/core/Scanner.h"
#include "platform/core/SharedText.h"
#include "platform/core/TextStore.h"

#include <QStringDecoder>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <QtCore/qstringalgorithms.h>
#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

using platform::CharacterSet;
using platform::ObjectRef;
using platform::Scanner;
using platform::TextStore;
using CharSetDyXMLExtensions::xmlWhitespaceAndNewlineCharacterSet;
using ScannerDyXMLExtensions::scanEscapedString;

namespace {
// The characters of xmlWhitespaceAndNewlineCharacterSet, asked without a set.
bool isXMLBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The first c at or after from, or size when there is none. Most of what
// stands between markup is short (indentation, a word or two, a tag's name):
// sixteen or eight characters are compared at a time in line, where a call
// to Qt's search would cost more than the search itself.
[[gnu::always_inline]] inline qsizetype indexOf(const char16_t* chars, qsizetype from, qsizetype size, char16_t c)
{
    qsizetype p = from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(short(c));
    const auto sixteenAt = [&](qsizetype at) {
        const __m128i first = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at)), wanted);
        const __m128i second = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at + 8)), wanted);
        return unsigned(_mm_movemask_epi8(_mm_packs_epi16(first, second)));
    };
    // Mostly found among the first sixteen: those are compared before a
    // loop is set up.
    if (p + 16 <= size) {
        if (const unsigned found = sixteenAt(p))
            return p + std::countr_zero(found);
        for (p += 16; p + 16 <= size; p += 16) {
            if (const unsigned found = sixteenAt(p))
                return p + std::countr_zero(found);
        }
    }
    for (; p + 8 <= size; p += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + p));
        if (const unsigned found = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(block, wanted))))
            return p + std::countr_zero(found) / 2;
    }
#endif
    for (; p < size; ++p)
        if (chars[p] == c)
            return p;
    return size;
}

// The blanks a scanner passes over before a part, fetched once for every tag.
[[gnu::always_inline]] inline const CharacterSet& scannerBlanks()
{
    static const CharacterSet& blanks = CharacterSet::whitespaceAndNewline();
    return blanks;
}

// Whether a scanner passes over the character before a part: the blank
// between attributes and the printable ASCII characters that start nearly
// every part are told without the set.
bool isScannerBlank(const CharacterSet& blanks, char16_t c)
{
    return c == u' ' || ((c < u' ' || c >= 0x7f) && blanks.contains(c));
}

// Whether a name's text has the characters read.
bool hasCharacters(const QString& text, QStringView part)
{
    return text.size() == part.size() && TextStore::sameCharacters(QStringView(text).utf16(), part.utf16(), part.size());
}

// Whether a name's characters stand in a text from `at`, followed by `end`
// (or by any XML blank, or the text's end, when `end` is a blank): the name
// a part is expected to be, checked without first finding where it ends.
[[gnu::always_inline]] inline bool nameStandsAt(const QString* name, QStringView text, qsizetype at, char16_t end)
{
    if (!name)
        return false;
    const qsizetype after = at + name->size();
    if (after > text.size())
        return false;
    if (after == text.size() ? !isXMLBlank(end) : end == u' ' ? !isXMLBlank(text.utf16()[after]) : text.utf16()[after] != end)
        return false;
    return TextStore::sameCharacters(QStringView(*name).utf16(), text.utf16() + at, name->size());
}

bool scanWord(Scanner& scanner, QString* word)
{
    return scanner.scanUpToCharactersFromSet(xmlWhitespaceAndNewlineCharacterSet(), word);
}

// Passes over the rest of a construct up to and past its closing text.
void skipPast(Scanner& scanner, QStringView close)
{
    QStringView ignored;
    scanner.scanUpToString(close, &ignored);
    scanner.scanString(close);
}

enum class Construct { Read, Empty, CutOff, None };

// Reads a construct's text up to and past its closing text. An empty one
// ("<>", "</>", "<??>") is passed over, so that its state cannot be entered
// again at the same place; one cut off by the end of the text is not reported.
Construct scanConstruct(Scanner& scanner, QStringView close, QStringView* text)
{
    if (!scanner.scanUpToString(close, text)) {
        scanner.scanString(close);
        return Construct::Empty;
    }
    return scanner.scanString(close) ? Construct::Read : Construct::CutOff;
}

// Reads tags' texts as scanConstruct reads them up to and past their ">",
// but without scanner calls: every start and end tag of a document comes
// through here.
class TagReader {
public:
    // The skip set is the scanner's as the reader is made: a run of the
    // machine reads with one set.
    explicit TagReader(Scanner& scanner)
        : m_scanner(scanner)
        , m_chars(scanner.view().utf16())
        , m_size(scanner.view().size())
        , m_skip(scanner.charactersToBeSkipped())
    {
        // A tag's name mostly starts with a printable character, which the
        // usual sets do not skip: such a tag is then read without the set.
        m_plain = !m_skip || !m_skip->contains(u'>');
        if (m_skip && m_skip != &xmlWhitespaceAndNewlineCharacterSet())
            for (char16_t c = u'!'; c < 0x7f && m_plain; ++c)
                m_plain = !m_skip->contains(c);
    }

    // The tag's text from `from` up to its ">". next: where reading goes on.
    // None: only characters the scanner skips are left, and nothing is read.
    [[gnu::always_inline]] Construct read(qsizetype from, QStringView* text, qsizetype& next)
    {
        if (!m_plain || from >= m_size || m_chars[from] <= u' ' || m_chars[from] >= 0x7f)
            return readSkipping(from, text, next);
        return readFrom(from, text, next);
    }

private:
    // The tag's text from p on, where no character is to be skipped.
    [[gnu::always_inline]] Construct readFrom(qsizetype p, QStringView* text, qsizetype& next) const
    {
        const qsizetype close = indexOf(m_chars, p, m_size, u'>');
        if (close == p) {
            next = p + 1;
            return Construct::Empty;
        }
        *text = QStringView(m_chars + p, close - p);
        next = close < m_size ? close + 1 : m_size;
        return close < m_size ? Construct::Read : Construct::CutOff;
    }

    [[gnu::noinline]] Construct readSkipping(qsizetype from, QStringView* text, qsizetype& next)
    {
        if (m_skip && m_skip->contains(u'>')) {
            m_scanner.setScanLocation(from);
            if (m_scanner.isAtEnd())
                return Construct::None;
            const Construct construct = scanConstruct(m_scanner, u">", text);
            next = m_scanner.scanLocation();
            return construct;
        }
        qsizetype p = from;
        while (m_skip && p < m_size && m_skip->contains(m_chars[p]))
            ++p;
        if (p >= m_size)
            return Construct::None;
        return readFrom(p, text, next);
    }

    Scanner& m_scanner;
    const char16_t* m_chars;
    qsizetype m_size;
    const CharacterSet* m_skip;
    bool m_plain;
};

// A construct that is not read is logged with the start of its text.
// Where a tag's text holds a "<" outside its quoted attribute values: no
// tag holds one there, so the "<" that opened the text was a stray
// character of the text around it. -1 when it holds none.
qsizetype unquotedOpener(QStringView tagText)
{
    if (!tagText.contains(u'<'))
        return -1;
    char16_t quote = 0;
    bool afterEquals = false;
    for (qsizetype i = 0; i < tagText.size(); ++i) {
        const char16_t c = tagText[i].unicode();
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == u'<') {
            return i;
        } else if (afterEquals && (c == u'"' || c == u'\'')) {
            quote = c;
        } else if (c == u'=') {
            afterEquals = true;
        } else if (!isXMLBlank(c)) {
            afterEquals = false;
        }
    }
    return -1;
}

void logSkipped(QStringView what, QStringView text, qsizetype location)
{
    constexpr qsizetype shown = 40;
    const QString start = text.size() > shown ? text.first(shown).toString() + QStringLiteral("...") : text.toString();
    platform::log(QStringLiteral("-parseWithScanner:parent: %1 \"%2\" skipped at scanLocation=%3")
                      .arg(what, start)
                      .arg(location));
}
} // namespace

// What a run of the machine keeps from one piece of a document to the next.
struct DyXMLParser::MachineRun {
    // An open element, with its name as the name table holds it (nothing
    // for the outermost parent and for a name the table does not hold).
    struct Open {
        Open(ObjectRef element, const QString* name = nullptr) : element(std::move(element)), name(name) {}
        ObjectRef element;
        const QString* name;
        // The model's answer about text under the element, asked at its
        // first text: it holds while the element is open.
        std::optional<bool> acceptsText;
        bool acceptsTextFrom(DyXMLModel& model)
        {
            if (!acceptsText)
                acceptsText = model.acceptsTextUnder(element);
            return *acceptsText;
        }
    };
    // Open elements, innermost last. An element's content is read with it as
    // parent; its end tag (or the end of the text) closes it.
    std::vector<Open> parents;
    // A document type is read only at the top level before the root element,
    // and only once: one met anywhere else is passed over, so that the shared
    // document type never lands inside a document's content.
    bool documentTypeAllowed = true;
    // Whether more text follows the scanner's (then its text ends with "<").
    bool morePending = false;
    // The characters of the document before the scanner's text.
    qsizetype offset = 0;
    // One list for the attributes of every tag of the run, refilled per tag.
    DyXMLAttributeList attributes;
};

DyXMLParser::DyXMLParser() = default;

DyXMLParser::DyXMLParser(const QString& text)
    : m_xmlString(text)
{
}

DyXMLParser::DyXMLParser(std::shared_ptr<DyXMLModel> model)
    : m_xmlModel(std::move(model))
{
}

std::shared_ptr<DyXMLModel> DyXMLParser::callbackModel() const
{
    static const std::shared_ptr<DyXMLModel> silent = std::make_shared<DyXMLModel>();
    return m_xmlModel ? m_xmlModel : silent;
}

namespace {
// A model may start another parse with this parser: each parse has its own
// text and store, and neither is kept once the parse is over.
template <class T> struct DyXMLParserScoped {
    T& held;
    T outer;
    DyXMLParserScoped(T& value, T inner) : held(value), outer(std::exchange(value, std::move(inner))) {}
    ~DyXMLParserScoped() { held = std::move(outer); }
};
} // namespace

void DyXMLParser::parseXMLString(const QString& text, std::shared_ptr<DyXMLModel> model)
{
    if (text.isNull())
        DY_ASSERT_FAILURE(QStringLiteral("DyXMLParser: parseXMLString:model: string == nil"));
    setXMLModel(std::move(model));
    const std::shared_ptr<DyXMLModel> receiver = callbackModel();
    DyXMLParserScoped<QString> source(m_source, text);
    DyXMLParserScoped<TextStore*> store(m_store, nullptr);
    receiver->startParsing();
    Scanner scanner(text);
    scanner.setCharactersToBeSkipped(&xmlWhitespaceAndNewlineCharacterSet());
    m_parseState = TextState;
    parseWithScanner(scanner, receiver->rootElement());
    receiver->finishParsing();
}

namespace {
// Whether Qt's decoder reads the bytes without an error; it passes over a
// sequence cut off at the very end, which is not well-formed.
bool decodesAsUTF8(std::span<const QByteArrayView> runs)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    for (const QByteArrayView run : runs)
        (void)QString(decoder.decode(run)); // decoded only when made a text
    return !decoder.hasError();
}
} // namespace

std::optional<qsizetype> DyXMLParser::parseXMLData(const QByteArray& data, std::shared_ptr<DyXMLModel> model, qsizetype pieceBytes,
                                                   UTF8Check check)
{
    const QByteArrayView whole(data);
    return parseXMLData(std::span<const QByteArrayView>(&whole, 1), std::move(model), pieceBytes, check);
}

std::optional<qsizetype> DyXMLParser::parseXMLData(std::span<const QByteArrayView> runs, std::shared_ptr<DyXMLModel> model,
                                                   qsizetype pieceBytes, UTF8Check check)
{
    // Nearly every document is well-formed and decoded here; Qt's decoder
    // reads the others it accepts (the last sequence cut off).
    bool wellFormed = check == UTF8Check::WhileParsing
        || std::all_of(runs.begin(), runs.end(), [](QByteArrayView run) { return UTF8Decoding::isWellFormed(run); });
    if (!wellFormed && !decodesAsUTF8(runs))
        return std::nullopt;
    setXMLModel(std::move(model));
    const std::shared_ptr<DyXMLModel> receiver = callbackModel();
    TextStore values;
    DyXMLParserScoped<QString> source(m_source, QString());
    DyXMLParserScoped<TextStore*> store(m_store, &values);
    receiver->startParsing();
    m_parseState = TextState;
    MachineRun run{{{receiver->rootElement()}}};
    // A byte-order mark is passed over at the start only, as when the bytes
    // are decoded at once; Qt's decoder, one for all pieces, is not to pass
    // over another where it takes over.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text; // what the last piece left unread, then the next piece
    // Appends the bytes' characters to the text; false when they are not UTF-8.
    const auto decode = [&](QByteArrayView bytes) {
        const qsizetype unread = text.size();
        const char16_t* decodedEnd = nullptr;
        if (wellFormed) {
            text.resize(unread + bytes.size());
            char16_t* const to = reinterpret_cast<char16_t*>(text.data()) + unread;
            decodedEnd = check == UTF8Check::WhileParsing ? UTF8Decoding::decodeChecked(bytes, to)
                                                          : UTF8Decoding::decodeWellFormed(bytes, to);
            // Checked while parsing, bytes that are not well-formed are
            // left to Qt's decoder from their piece on.
            wellFormed = decodedEnd != nullptr;
        }
        if (!wellFormed) {
            text.resize(unread + decoder.requiredSpace(bytes.size()));
            decodedEnd = reinterpret_cast<const char16_t*>(decoder.appendToBuffer(text.data() + unread, bytes));
            if (decoder.hasError())
                return false;
        }
        text.truncate(decodedEnd - reinterpret_cast<const char16_t*>(text.constData()));
        return true;
    };
    // The place being read: a run and a byte in it, past the empty runs.
    size_t current = 0;
    qsizetype from = 0;
    const auto settle = [&] {
        while (current < runs.size() && from >= runs[current].size()) {
            ++current;
            from = 0;
        }
    };
    settle();
    if (current < runs.size() && runs[current].startsWith("\xEF\xBB\xBF")) {
        from = 3;
        settle();
    }
    while (current < runs.size()) {
        // A piece at least as long as what is carried over, so that a long
        // construct is read again a few times only. It ends right after a
        // "<" byte, which is never part of a longer UTF-8 sequence: the
        // parser meets it with a construct behind it that it can only read
        // with what follows. It may take in several runs.
        qsizetype wanted = std::max(pieceBytes, text.size());
        bool pieceEnded = false;
        while (!pieceEnded && current < runs.size()) {
            const QByteArrayView bytes = runs[current];
            qsizetype end = bytes.size();
            if (bytes.size() - from > wanted)
                if (const void* open = std::memchr(bytes.data() + from + wanted, '<', size_t(bytes.size() - from - wanted))) {
                    end = static_cast<const char*>(open) - bytes.data() + 1;
                    pieceEnded = true;
                }
            if (!decode(bytes.sliced(from, end - from))) {
                receiver->finishParsing();
                return std::nullopt;
            }
            wanted = std::max<qsizetype>(0, wanted - (end - from));
            from = end;
            settle();
        }
        run.morePending = current < runs.size();
        Scanner scanner{QStringView(text)};
        scanner.setCharactersToBeSkipped(&xmlWhitespaceAndNewlineCharacterSet());
        const RunEnd runEnd = runMachine(scanner, run);
        run.offset += scanner.scanLocation();
        text.remove(0, scanner.scanLocation());
        if (runEnd == RunEnd::ParentClosed) {
            text.clear(); // not read
            break;
        }
    }
    receiver->finishParsing();
    return run.offset + text.size();
}

void DyXMLParser::parseXMLString(const QString& text)
{
    if (!m_xmlModel) {
        if (!m_modelClass)
            setModelClass<DyXMLModel>();
        m_xmlModel = m_modelClass();
    }
    parseXMLString(text, m_xmlModel);
}

void DyXMLParser::parseXMLString() { parseXMLString(m_xmlString); }

void DyXMLParser::parseXMLFile(const QString& path) { parseXMLString(contentsOfFile(path)); }

bool DyXMLParser::parseXML()
{
    if (m_xmlString.isNull())
        return false;
    parseXMLString(m_xmlString);
    return m_xmlModel != nullptr;
}

// An open-addressed table that never evicts: a name keeps its one text for
// the whole parse, so that models can tell names apart by their identity.
// Once the table is half full, further names get texts of their own. The
// texts are the process's name table's where it has room: the nodes and
// attributes that hold them then keep no count on them.
DyXMLParser::Name* DyXMLParser::nameEntry(QStringView name)
{
    // A document has a few dozen names.
    const size_t hash = TextStore::quickHash(name);
    const size_t mask = m_names.size() - 1;
    size_t slot = hash & mask;
    for (Name* cached = &m_names[slot]; !cached->text.isNull(); cached = &m_names[slot = (slot + 1) & mask])
        if (cached->hash == hash && hasCharacters(cached->text, name))
            return cached;
    if (m_sharedNames >= m_names.size() / 2)
        return nullptr;
    ++m_sharedNames;
    QString text = platform::NameTable::shared().text(name);
    m_names[slot] = Name{text.isNull() ? name.toString() : std::move(text), hash};
    return &m_names[slot];
}

QString DyXMLParser::sharedName(QStringView name)
{
    const Name* entry = name.isEmpty() ? nullptr : nameEntry(name);
    return entry ? entry->text : name.toString();
}

inline QString DyXMLParser::textOf(QStringView part) const
{
    return m_store ? m_store->text(part) : platform::sharedPart(m_source, part);
}

DyXMLParserAction DyXMLParser::documentParserAction() const { return &DyXMLParser::parseString; }

std::optional<DyXMLAttributeDictionary> DyXMLParser::parseStartTag(QString& name, QStringView tagText)
{
    Scanner scanner(tagText);
    QStringView part;
    if (!scanner.scanUpToCharactersFromSet(xmlWhitespaceAndNewlineCharacterSet(), &part))
        platform::raise(QStringLiteral("DyXMLParserException"), QStringLiteral("Can't parse tag name in string=%1").arg(tagText));
    name = sharedName(part);
    DyXMLAttributeList attributes;
    readAttributes(scanner, attributes);
    return DyXMLModel::attributeDictionary(attributes);
}

// Read as a scanner reads the name (blanks of its skip set passed over first,
// the name up to the next XML blank), without making one per tag.
const QString* DyXMLParser::readStartTag(QStringView tagText, QString& own, DyXMLAttributeList& attributes)
{
    const CharacterSet& skip = scannerBlanks();
    const char16_t* chars = tagText.utf16();
    const qsizetype size = tagText.size();
    qsizetype start = 0;
    while (start < size && isScannerBlank(skip, chars[start]))
        ++start;
    // Mostly one of the tags that followed the latest tag before: their
    // names are checked in place, not found first.
    Name* entry = nullptr;
    if (m_latestTag) {
        std::array<Name*, 4>& next = m_latestTag->nextTags;
        for (size_t i = 0; i < next.size() && !entry; ++i) {
            if (next[i] && nameStandsAt(&next[i]->text, tagText, start, u' ')) {
                entry = next[i];
                std::swap(next[0], next[i]);
            }
        }
    }
    qsizetype end = start;
    if (entry) {
        end += entry->text.size();
    } else {
        while (end < size && !isXMLBlank(chars[end]))
            ++end;
    }
    const QStringView part = tagText.sliced(start, end - start);
    if (part.isEmpty())
        return nullptr;
    // A name of the table is checked once.
    if (!entry) {
        entry = nameEntry(part);
        if (m_latestTag) {
            std::array<Name*, 4>& next = m_latestTag->nextTags;
            std::copy_backward(next.begin(), next.end() - 1, next.end());
            next[0] = entry;
        }
    }
    m_latestTag = entry;
    if (entry && entry->kind == Name::Unchecked)
        entry->kind = StringDyXMLExtensions::isXMLName(part) ? Name::XMLName : Name::NotXMLName;
    if (entry ? entry->kind == Name::NotXMLName : !StringDyXMLExtensions::isXMLName(part))
        return nullptr;
    const QString* name = &own;
    if (entry)
        name = &entry->text;
    else
        own = part.toString();
    // Most tags end with their name.
    if (end == size)
        attributes.clear();
    else
        readAttributes(tagText, end, attributes, entry);
    return name;
}

void DyXMLParser::readAttributes(Scanner& scanner, DyXMLAttributeList& attributes)
{
    readAttributes(scanner.view(), scanner.scanLocation(), attributes);
}

// The attributes after `from`, read in one pass over the tag's characters
// by the rules of the scanner they were first read with: blanks of the
// scanner's skip set pass before each part, a part that cannot be read leaves
// the position where it was, and a value is read as scanEscapedString reads
// it. Every attribute of a document goes through here: no scanner calls.
// A name is everything up to its "=", blanks before the "=" kept; an "="
// where a name belongs passes over its value; a name without "=" ends the
// attributes.
void DyXMLParser::readAttributes(QStringView tagText, qsizetype from, DyXMLAttributeList& attributes, Name* tag)
{
    attributes.clear();
    const std::uint64_t tagNumber = ++m_tagsRead;
    const CharacterSet& blanks = scannerBlanks();
    const char16_t* const chars = tagText.utf16();
    const qsizetype size = tagText.size();
    const auto skipped = [&](qsizetype p) {
        while (p < size && isScannerBlank(blanks, chars[p]))
            ++p;
        return p;
    };
    // Mostly one blank stands before a name, and its value's first
    // character right after the opening quote: printable characters that
    // are no blanks, told without the set.
    const auto printable = [&](qsizetype p) { return p < size && chars[p] > u' ' && chars[p] < 0x7f; };
    // The names of the tag's latest tag, one slot for each attribute read.
    Name** slot = tag ? tag->attributeNames.data() : nullptr;
    Name** const slotsEnd = tag ? slot + tag->attributeNames.size() : nullptr;
    for (qsizetype pos = from;;) {
        // The name that stood at the same place in the tag's latest tag is
        // tried first: when it stands here, its "=" needs no search.
        Name* entry = slot != slotsEnd ? *slot : nullptr;
        qsizetype valueStart;
        qsizetype valueEnd;
        // Mostly it stands right after one blank, not in the tag yet, with
        // its "=", a quote and a value that starts with a printable character.
        if (const qsizetype at = entry ? pos + 1 + entry->text.size() : size; // its "="
            at + 2 < size && chars[pos] == u' ' && chars[at] == u'=' && entry->attributeOfTag != tagNumber
            && (chars[at + 1] == u'"' || chars[at + 1] == u'\'') && printable(at + 2) && chars[at + 2] != chars[at + 1]
            && TextStore::sameCharacters(QStringView(entry->text).utf16(), chars + pos + 1, entry->text.size())) {
            valueStart = at + 2;
            valueEnd = indexOf(chars, valueStart, size, chars[at + 1]);
            pos = valueEnd < size ? valueEnd + 1 : valueEnd;
            ++slot;
        } else {
            const qsizetype nameStart = pos < size && chars[pos] == u' ' && printable(pos + 1) ? pos + 1 : skipped(pos);
            if (nameStart >= size)
                return;
            qsizetype equals;
            if (entry && nameStandsAt(&entry->text, tagText, nameStart, u'=')) {
                equals = nameStart + entry->text.size();
            } else {
                entry = nullptr;
                equals = indexOf(chars, nameStart, size, u'=');
            }
            pos = equals + 1;
            if (equals >= size)
                return;
            // The value: quoted (its inner leading blanks skipped), or up to the
            // next blank or tab. None leaves the position past the "=", or past
            // an opening quote.
            if (pos < size && (chars[pos] == u'"' || chars[pos] == u'\'') && printable(pos + 1) && chars[pos + 1] != chars[pos]) {
                valueStart = pos + 1;
                valueEnd = indexOf(chars, valueStart, size, chars[pos]);
                pos = valueEnd < size ? valueEnd + 1 : valueEnd;
            } else {
                qsizetype p = pos;
                while (p < size && isXMLBlank(chars[p]))
                    ++p;
                if (p >= size)
                    continue;
                const char16_t quote = chars[p];
                if (quote != u'"' && quote != u'\'') {
                    valueStart = skipped(pos);
                    valueEnd = valueStart;
                    while (valueEnd < size && chars[valueEnd] != u' ' && chars[valueEnd] != u'\t')
                        ++valueEnd;
                    if (valueEnd == valueStart)
                        continue;
                    pos = valueEnd;
                } else {
                    pos = p + 1;
                    if (pos >= size)
                        continue;
                    if (chars[pos] == quote) {
                        valueStart = valueEnd = pos;
                        pos += 1;
                    } else {
                        valueStart = skipped(pos);
                        if (valueStart >= size)
                            continue;
                        valueEnd = indexOf(chars, valueStart, size, quote);
                        const qsizetype next = valueEnd < size ? valueEnd + 1 : valueEnd;
                        // Only skipped blanks between the quotes: the value is empty.
                        if (valueEnd == valueStart)
                            valueStart = valueEnd = pos;
                        pos = next;
                    }
                }
            }
            if (equals == nameStart)
                continue;
            const QStringView name(chars + nameStart, equals - nameStart);
            if (slot != slotsEnd) {
                if (!entry)
                    *slot = entry = nameEntry(name);
                ++slot;
            } else if (!entry) {
                entry = nameEntry(name);
            }
            // A name of the table is marked with the tag it stands in: only a
            // name marked already, or one the table does not hold, is looked
            // for. A repeated name keeps its place and takes the later value.
            if (!entry || entry->attributeOfTag == tagNumber) {
                const QStringView value(chars + valueStart, valueEnd - valueStart);
                const auto known = std::find_if(attributes.begin(), attributes.end(),
                                                [&](const auto& attribute) { return QStringView(attribute.first) == name; });
                if (known != attributes.end())
                    known->second = textOf(value);
                else
                    attributes.emplace_back(name.toString(), textOf(value));
                continue;
            }
        }
        entry->attributeOfTag = tagNumber;
        attributes.emplace_back(entry->text, textOf(QStringView(chars + valueStart, valueEnd - valueStart)));
    }
}

void DyXMLParser::parseWithScanner(Scanner& scanner, const ObjectRef& parent)
{
    MachineRun run{{{parent}}};
    runMachine(scanner, run);
}

DyXMLParser::RunEnd DyXMLParser::runMachine(Scanner& scanner, MachineRun& run)
{
    const std::shared_ptr<DyXMLModel> receiver = callbackModel();
    while (m_parseState == TextState || !scanner.isAtEnd()) {
        if (m_parseState == TextState || m_parseState == StartTagState || m_parseState == EndTagState) {
            if (const std::optional<RunEnd> end = readContent(scanner, run, *receiver))
                return *end;
        } else if (!markupStep(scanner, run, *receiver)) {
            return RunEnd::TextEnded;
        }
    }
    return RunEnd::TextEnded;
}

// Only a read that finds no end before the end of the text can read
// differently with more text (the text ends with "<", which no closing text
// holds): such a step is taken again with the next piece, from where it
// started, before it has reported anything.
bool DyXMLParser::cutOff(Scanner& scanner, const MachineRun& run, qsizetype stepStart, unsigned stepState)
{
    if (!run.morePending || !scanner.isAtEnd())
        return false;
    scanner.setScanLocation(stepStart);
    m_parseState = stepState;
    return true;
}

// Text and the start and end tags between it make up most of a document:
// read one after another here, each step without a turn of the machine's
// loop. Anything else leaves to the machine, with the position the
// scanner's again; nothing when the text goes on.
std::optional<DyXMLParser::RunEnd> DyXMLParser::readContent(Scanner& scanner, MachineRun& run, DyXMLModel& model)
{
    static const QString blank = QStringLiteral(" ");
    std::vector<MachineRun::Open>& parents = run.parents;
    DyXMLAttributeList& attributes = run.attributes;
    const QStringView all = scanner.view();
    const char16_t* const chars = all.utf16();
    const qsizetype size = all.size();
    TagReader tags(scanner);
    QStringView part;
    for (qsizetype pos = scanner.scanLocation();;) {
        const qsizetype start = pos;
        if (m_parseState == TextState) {
            // Text runs up to the next "<", read as a scanner that
            // skips only carriage returns reads it: text keeps its
            // leading blanks, tabs and line feeds.
            qsizetype p = start;
            while (p < size && chars[p] == u'\r')
                ++p;
            const qsizetype open = indexOf(chars, p, size, u'<');
            if (open == size) {
                scanner.setScanLocation(start);
                if (scanner.isAtEnd())
                    return RunEnd::TextEnded;
                scanner.setScanLocation(size);
                if (cutOff(scanner, run, start, TextState))
                    return RunEnd::TextEnded;
                platform::log(QStringLiteral("-parseWithScanner:parent: scanLocation=%1").arg(run.offset + size));
                pos = size;
                continue;
            }
            pos = open + 1;
            if (open > p && parents.back().acceptsTextFrom(model)) {
                part = all.sliced(p, open - p);
                const bool dropBlanks = m_ignoreEmptyTextNodes && StringStringExtensions::containsJustWhitespaces(part);
                model.createTextNodeTaking(dropBlanks ? QString(blank) : textOf(part), parents.back().element);
            }
            // Most markup is a start or an end tag: told apart here,
            // as the markup step would.
            if (open + 1 < size && chars[open + 1] == u'/') {
                pos = open + 2;
                m_parseState = EndTagState;
            } else if (open + 1 < size && chars[open + 1] != u'?' && chars[open + 1] != u'!') {
                m_parseState = StartTagState;
            } else {
                m_parseState = MarkupState;
                scanner.setScanLocation(pos);
                break;
            }
            continue;
        }
        // A model's callback may have read other text with this
        // parser (a document type's DTD) and left another state.
        const Construct construct = m_parseState == StartTagState || m_parseState == EndTagState
                                        ? tags.read(start, &part, pos)
                                        : Construct::None;
        if (construct == Construct::None || construct == Construct::CutOff) {
            scanner.setScanLocation(pos);
            if (construct == Construct::CutOff && cutOff(scanner, run, start, m_parseState))
                return RunEnd::TextEnded;
            break;
        }
        const bool endTag = m_parseState == EndTagState;
        m_parseState = TextState;
        if (construct == Construct::Empty)
            continue;
        if (const qsizetype inner = unquotedOpener(part); inner >= 0) {
            // A stray "<" (text that should have held "&lt;"): it and the
            // text up to the next "<" stay text, escaped as the text of a
            // tree is held, and reading goes on at that "<". Taken for a tag,
            // it would swallow the elements up to the next ">".
            // (The "<" itself may stand in the piece before this one.)
            const qsizetype next = (part.utf16() - chars) + inner;
            platform::log(QStringLiteral("-parseWithScanner:parent: a \"<\" that opens no tag kept as text at scanLocation=%1")
                              .arg(run.offset + start));
            if (parents.back().acceptsTextFrom(model)) {
                // A quoted "<" before the one that ends it is the text's too.
                QString text = endTag ? QStringLiteral("&lt;/") : QStringLiteral("&lt;");
                text.append(all.sliced(start, next - start).toString().replace(u'<', QLatin1String("&lt;")));
                model.createTextNodeTaking(std::move(text), parents.back().element);
            }
            pos = next;
            continue;
        }
        if (endTag) {
            // Any end tag closes the innermost element, and one at the top
            // level ends the parse. Mostly it is that element's own: its
            // name is then not looked up again.
            const QString* open = parents.back().name;
            if (open && hasCharacters(*open, part))
                model.createEndTag(*open, parents.back().element);
            else if (const Name* entry = part.isEmpty() ? nullptr : nameEntry(part))
                model.createEndTag(entry->text, parents.back().element);
            else
                model.createEndTag(part.toString(), parents.back().element);
            parents.pop_back();
            if (parents.empty()) {
                scanner.setScanLocation(pos);
                return RunEnd::ParentClosed;
            }
            continue;
        }
        bool isEmpty = part.endsWith(u'/');
        if (isEmpty)
            part.chop(1);
        // Only a name the writer can write back as a tag: "< !--" or
        // "< ?" would be written as a comment or an instruction.
        QString own;
        const QString* name = readStartTag(part, own, attributes);
        if (!name) {
            logSkipped(u"tag without XML name", part, run.offset + pos);
            continue;
        }
        run.documentTypeAllowed = false;
        ObjectRef element = model.createElementWithAttributeList(*name, attributes, isEmpty, parents.back().element);
        if (!isEmpty) {
            parents.push_back({std::move(element), name == &own ? nullptr : name});
        }
    }
    return std::nullopt;
}

// One step of the machine in any other state; false when the step is cut
// off by the end of the text and is taken again with more.
bool DyXMLParser::markupStep(Scanner& scanner, MachineRun& run, DyXMLModel& model)
{
    std::vector<MachineRun::Open>& parents = run.parents;
    DyXMLAttributeList& attributes = run.attributes;
    QStringView part;
    const qsizetype stepStart = scanner.scanLocation();
    const unsigned stepState = m_parseState;
    switch (m_parseState) {
    case MarkupState: {
        const char16_t c = scanner.peek();
        if (c == u'/' || c == u'?' || c == u'!')
            scanner.setScanLocation(scanner.scanLocation() + 1);
        if (c == u'/') {
            m_parseState = EndTagState;
        } else if (c == u'?') {
            m_parseState = ProcessingInstructionState;
        } else if (c != u'!') {
            m_parseState = StartTagState;
        } else if (scanner.scanString(u"--")) {
            m_parseState = CommentState;
        } else if (const bool hasKeyword = scanner.scanUpToCharactersFromSet(xmlWhitespaceAndNewlineCharacterSet(), &part);
                   cutOff(scanner, run, stepStart, stepState)) {
            return false;
        } else if (hasKeyword) {
            const QString keyword = part.toString().toUpper();
            if (keyword == u"DOCTYPE") {
                m_parseState = DocumentTypeState;
            } else if (keyword == u"ENTITY") {
                scanner.scanString(u"%");
                m_parseState = EntityDeclarationState;
            } else if (keyword == u"ELEMENT") {
                m_parseState = ElementDeclarationState;
            } else if (keyword == u"ATTLIST") {
                m_parseState = AttributeListState;
            } else {
                // The text after the keyword is dispatched again.
                platform::log(QStringLiteral("unknown characters <!%1 ...").arg(part));
            }
        }
        break;
    }
    case ProcessingInstructionState: {
        const Construct construct = scanConstruct(scanner, u"?>", &part);
        if (construct == Construct::CutOff) {
            if (cutOff(scanner, run, stepStart, stepState))
                return false;
            break;
        }
        m_parseState = TextState;
        if (construct == Construct::Empty)
            break;
        QString own;
        const QString* name = readStartTag(part, own, attributes);
        if (!name) {
            logSkipped(u"processing instruction without XML name", part, run.offset + scanner.scanLocation());
            break;
        }
        model.createPI(*name, DyXMLModel::attributeDictionary(attributes), parents.back().element);
        break;
    }
    case CommentState: {
        const bool hasText = scanner.scanUpToString(u"-->", &part);
        if (!scanner.scanString(u"-->")) {
            if (cutOff(scanner, run, stepStart, stepState))
                return false;
            break;
        }
        m_parseState = TextState;
        model.createComment(hasText ? part.toString() : QString(), parents.back().element);
        break;
    }
    case DocumentTypeState: {
        QString name, word, systemID, publicID, ndata, internal;
        if (!scanWord(scanner, &name)) {
            if (cutOff(scanner, run, stepStart, stepState))
                return false;
            break;
        }
        scanWord(scanner, &word);
        if (word == u"SYSTEM") {
            scanEscapedString(scanner, &systemID);
            word.clear();
            scanWord(scanner, &word);
        } else if (word == u"PUBLIC") {
            scanEscapedString(scanner, &publicID);
            scanEscapedString(scanner, &systemID);
            word.clear();
            scanWord(scanner, &word);
        }
        if (word == u"NDATA")
            scanWord(scanner, &ndata);
        if (word == u"[") {
            scanner.scanUpToString(u"]", &internal);
            scanner.scanString(u"]");
            if (!scanner.scanUpToString(u">", &part))
                scanner.scanString(u">");
        }
        if (cutOff(scanner, run, stepStart, stepState))
            return false;
        m_parseState = TextState;
        if (!run.documentTypeAllowed || parents.size() > 1) {
            logSkipped(u"document type not before the root element", name, run.offset + scanner.scanLocation());
            break;
        }
        run.documentTypeAllowed = false;
        const ObjectRef node = model.createDocumentType(name, systemID, publicID, ndata, internal, parents.back().element);
        // The node decides when its DTD is read; reading it runs this
        // machine over the DTD text and leaves the state to be reset here.
        if (auto* documentType = dynamic_cast<DyXMLParserProtocol*>(node.get()))
            documentType->setParser(*this, documentParserAction());
        m_parseState = TextState;
        break;
    }
    // Declarations belong to a document type: one inside an element is
    // passed over, as a document type there is.
    case EntityDeclarationState: {
        QString name, value;
        const bool read = scanWord(scanner, &name) && scanEscapedString(scanner, &value);
        const qsizetype readTo = run.offset + scanner.scanLocation();
        skipPast(scanner, u">");
        if (cutOff(scanner, run, stepStart, stepState))
            return false;
        if (read) {
            if (parents.size() > 1)
                logSkipped(u"declaration inside an element", name, readTo);
            else
                model.createEntity(name, value, parents.back().element);
        }
        m_parseState = TextState;
        break;
    }
    case ElementDeclarationState:
    case AttributeListState: {
        QString name;
        const bool read = scanWord(scanner, &name) && scanner.scanUpToString(u">", &part);
        if (cutOff(scanner, run, stepStart, stepState))
            return false;
        if (read) {
            if (parents.size() > 1)
                logSkipped(u"declaration inside an element", name, run.offset + scanner.scanLocation());
            else if (m_parseState == ElementDeclarationState)
                model.createElementDecl(name, part.toString(), parents.back().element);
            else
                model.createAttributeDecl(name, part.toString(), parents.back().element);
        }
        scanner.scanString(u">");
        m_parseState = TextState;
        break;
    }
    default:
        DY_ASSERT_FAILURE(QStringLiteral("DyXMLParser: unknown parse state %1").arg(m_parseState));
    }
    return true;
}
