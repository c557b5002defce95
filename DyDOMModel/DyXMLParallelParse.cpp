#include "DyDOMModel/DyXMLParallelParse.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLProcessingInstruction.h"
#include "platform/core/HeldThreadLog.h"
#include "platform/core/Log.h"
#include "platform/core/ParallelLoop.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace {

// The instruction that ends every part but the last, before the root's end
// tag: it is the root's last child only when the part's parse stood between
// two of the root's children there.
constexpr char kPartEndTarget[] = "dy-xml-part-end";
// Below this many bytes a document is parsed in one part.
constexpr qsizetype kLeastBytesToCut = 1024 * 1024;
// The least bytes of a part, and the most parts.
constexpr qsizetype kLeastPartBytes = 512 * 1024;
constexpr int kMostParts = 4;

// The bytes taken apart: where the head ends (just past the root's start
// tag), the root's name and where each later part begins.
struct Cutting {
    qsizetype headEnd = 0;
    QByteArray rootName;
    std::vector<qsizetype> cuts;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The characters of a name as the scan takes them: anything but markup,
// quotes, white space and the few signs a name never holds.
bool isNameByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':'
           || c == '-' || c == '.';
}

bool isNameStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

// Finds the head (strict: any doubt about the prolog answers nothing) and
// the places to cut. A cut only has to be likely between two of the root's
// children: the parts' marks, not this scan, vouch for it.
class Scan {
public:
    explicit Scan(const QByteArray& data) : m_begin(data.constData()), m_size(data.size()) {}

    std::optional<Cutting> cut(int parts)
    {
        Cutting cutting;
        qsizetype at = 0;
        if (m_size >= 3 && std::memcmp(m_begin, "\xEF\xBB\xBF", 3) == 0)
            at = 3;
        // The prolog: declaration, comments, instructions, a DOCTYPE without
        // an internal subset, white space.
        for (;;) {
            while (at < m_size && isSpace(m_begin[at]))
                ++at;
            if (at >= m_size || m_begin[at] != '<')
                return std::nullopt;
            if (startsWith(at, "<?")) {
                if (!(at = instructionEnd(at)))
                    return std::nullopt;
            } else if (startsWith(at, "<!--")) {
                if (!(at = commentEnd(at)))
                    return std::nullopt;
            } else if (startsWith(at, "<!DOCTYPE")) {
                if (!(at = tagEnd(at + 9, true)))
                    return std::nullopt;
            } else {
                break;
            }
        }
        // The root's start tag.
        const qsizetype rootName = at + 1;
        const qsizetype rootNameEnd = nameEnd(rootName);
        if (rootNameEnd == rootName)
            return std::nullopt;
        bool empty = false;
        if (!(at = tagEnd(rootNameEnd, false, &empty)) || empty)
            return std::nullopt;
        cutting.headEnd = at;
        cutting.rootName = QByteArray(m_begin + rootName, rootNameEnd - rootName);

        // Where the root's children begin: the first one's start tag and
        // the line break and blanks before it, when there are any (the
        // writer's indentation, which deeper tags do not share).
        qsizetype first = at;
        while (first < m_size && isSpace(m_begin[first]))
            ++first;
        if (first + 1 >= m_size || m_begin[first] != '<' || !isNameStart(m_begin[first + 1]))
            return std::nullopt;
        const char* breakBefore = static_cast<const char*>(memrchr(m_begin + at, '\n', size_t(first - at)));
        const QByteArray pattern = breakBefore ? QByteArray(breakBefore, m_begin + first + 1 - breakBefore)
                                               : QByteArray(m_begin + first, nameEnd(first + 1) - first);
        const QByteArrayView data(m_begin, m_size);
        qsizetype from = first + 1;
        for (int part = 1; part < parts; ++part) {
            for (from = std::max(from, m_size / parts * part);;) {
                const qsizetype match = data.indexOf(QByteArrayView(pattern), from);
                if (match < 0)
                    return cutting;
                const qsizetype tag = match + (breakBefore ? pattern.size() - 1 : 0);
                from = tag + 1;
                if (tag + 1 < m_size && isNameStart(m_begin[tag + 1])) {
                    cutting.cuts.push_back(tag);
                    break;
                }
            }
        }
        return cutting;
    }

private:
    bool startsWith(qsizetype at, const char* text) const
    {
        const auto length = qsizetype(std::strlen(text));
        return m_size - at >= length && std::memcmp(m_begin + at, text, size_t(length)) == 0;
    }

    qsizetype find(qsizetype from, const char* text) const
    {
        const auto length = qsizetype(std::strlen(text));
        const char* hit = std::search(m_begin + std::min(from, m_size), m_begin + m_size, text, text + length);
        return hit == m_begin + m_size ? -1 : hit - m_begin;
    }

    qsizetype nameEnd(qsizetype at) const
    {
        if (at >= m_size || !isNameStart(m_begin[at]))
            return at;
        while (at < m_size && isNameByte(m_begin[at]))
            ++at;
        return at;
    }

    // Past "-->", where the comment holds no "--" of its own; 0 otherwise.
    qsizetype commentEnd(qsizetype at) const
    {
        const qsizetype dashes = find(at + 4, "--");
        return dashes >= 0 && dashes + 2 < m_size && m_begin[dashes + 2] == '>' ? dashes + 3 : 0;
    }

    // Past "?>", where the instruction holds no "<"; 0 otherwise.
    qsizetype instructionEnd(qsizetype at) const
    {
        const qsizetype end = find(at + 2, "?>");
        if (end < 0 || std::find(m_begin + at + 1, m_begin + end, '<') != m_begin + end)
            return 0;
        return end + 2;
    }

    // Past the first ">" from `at`, which no quote may hold open, before
    // which no "<" (and, for a DOCTYPE, no "[") stands and in whose quoted
    // values neither "<" nor ">" does; 0 otherwise. A "/" stands only just
    // before the ">" (`empty` tells it) or in a DOCTYPE.
    qsizetype tagEnd(qsizetype at, bool doctype, bool* empty = nullptr) const
    {
        if (at < m_size && !isSpace(m_begin[at]) && m_begin[at] != '>' && m_begin[at] != '/')
            return 0;
        const auto* bytes = reinterpret_cast<const unsigned char*>(m_begin);
        qsizetype i = at;
        for (;;) {
            // Names, blanks and "=" pass in a tight loop; so do the values.
            while (i < m_size && !kTagByte[bytes[i]])
                ++i;
            if (i >= m_size)
                return 0;
            const unsigned char c = bytes[i];
            switch (kTagByte[c]) {
            case kClose:
                if (empty)
                    *empty = bytes[i - 1] == '/';
                return i + 1;
            case kQuote:
                for (++i;; ++i) {
                    while (i < m_size && !kValueByte[bytes[i]])
                        ++i;
                    if (i >= m_size || bytes[i] == '<' || bytes[i] == '>')
                        return 0;
                    if (bytes[i] == c)
                        break;
                }
                ++i;
                continue;
            case kSlash:
                if (!doctype && (i + 1 >= m_size || bytes[i + 1] != '>'))
                    return 0;
                ++i;
                continue;
            case kBracket:
                if (doctype)
                    return 0;
                ++i;
                continue;
            default: // "<"
                return 0;
            }
        }
    }

    enum : unsigned char { kClose = 1, kQuote, kSlash, kBracket, kOpen };
    static constexpr std::array<unsigned char, 256> kTagByte = [] {
        std::array<unsigned char, 256> kinds{};
        kinds['>'] = kClose;
        kinds['"'] = kQuote;
        kinds['\''] = kQuote;
        kinds['/'] = kSlash;
        kinds['['] = kBracket;
        kinds['<'] = kOpen;
        return kinds;
    }();
    // What ends a quoted value's run: either quote (the value's own ends
    // it, the other is looked at), "<" or ">" (which end the scan's trust).
    static constexpr std::array<unsigned char, 256> kValueByte = [] {
        std::array<unsigned char, 256> kinds{};
        kinds['"'] = kinds['\''] = kinds['<'] = kinds['>'] = 1;
        return kinds;
    }();

    const char* m_begin;
    qsizetype m_size;
};

// One part's parse, on its own thread: its document, its log lines, and
// whether it threw. Its bytes are read where they stand, after the head and
// before the part's end, without a copy: a large file is not held twice.
struct Part {
    qsizetype begin = 0;
    qsizetype end = 0;
    bool withHead = false;
    bool withEnd = false;
    std::shared_ptr<DyXMLDocument> document;
    QStringList logged;
    bool threw = false;

    void parse(const QByteArray& data, const QByteArray& head, const QByteArray& partEnd)
    {
        platform::HeldThreadLog held;
        try {
            std::vector<QByteArrayView> runs;
            if (withHead)
                runs.emplace_back(head);
            runs.push_back(QByteArrayView(data).sliced(begin, end - begin));
            if (withEnd)
                runs.emplace_back(partEnd);
            document = DyXMLDocument::documentWithData(runs);
        } catch (...) {
            threw = true;
            document = nullptr;
        }
        logged = held.take();
    }
    bool succeeded() const { return document && !threw && logged.isEmpty(); }
};

// The root element of a parsed document: its container's element child.
DyXMLNode* rootOf(const DyXMLDocument& document)
{
    const DyXMLNodeRef container = document.rootElement();
    if (!container)
        return nullptr;
    for (const DyXMLNodeRef& child : container->childNodes())
        if (child && child->isElementNode())
            return child.get();
    return nullptr;
}

} // namespace

int DyXMLParallelParse::partsFor(qsizetype bytes)
{
    if (bytes < kLeastBytesToCut)
        return 1;
    return int(std::clamp<qsizetype>(bytes / kLeastPartBytes, 1, std::min(kMostParts, platform::parallelLoopWidth())));
}

std::vector<qsizetype> DyXMLParallelParse::cuts(const QByteArray& data, int parts)
{
    if (parts < 2)
        return {};
    const std::optional<Cutting> cutting = Scan(data).cut(parts);
    return cutting ? cutting->cuts : std::vector<qsizetype>();
}

std::shared_ptr<DyXMLDocument> DyXMLParallelParse::documentWithData(const QByteArray& data)
{
    return documentWithData(data, partsFor(data.size()));
}

std::shared_ptr<DyXMLDocument> DyXMLParallelParse::documentWithData(const QByteArray& data, int parts, int* joined)
{
    if (joined)
        *joined = 1;
    const std::optional<Cutting> cutting = parts > 1 ? Scan(data).cut(parts) : std::nullopt;
    if (!cutting || cutting->cuts.empty())
        return DyXMLDocument::documentWithData(data);

    const QByteArray head = data.left(cutting->headEnd);
    const QByteArray partEnd = "<?" + QByteArray(kPartEndTarget) + "?></" + cutting->rootName + ">";
    std::vector<Part> partsMade(cutting->cuts.size() + 1);
    for (size_t i = 0; i < partsMade.size(); ++i) {
        Part& part = partsMade[i];
        part.begin = i == 0 ? 0 : cutting->cuts[i - 1];
        part.end = i + 1 < partsMade.size() ? cutting->cuts[i] : data.size();
        part.withHead = i > 0;
        part.withEnd = i + 1 < partsMade.size();
    }
    platform::forEachInParallel(qsizetype(partsMade.size()),
                                [&](qsizetype i) { partsMade[size_t(i)].parse(data, head, partEnd); });
    // Each part but the last ended where the whole's parse stands between
    // two of the root's children: its mark is the root's last child.
    std::vector<DyXMLNode*> roots;
    for (size_t i = 0; i < partsMade.size(); ++i) {
        const Part& part = partsMade[i];
        DyXMLNode* root = part.succeeded() ? rootOf(*part.document) : nullptr;
        if (!root || QByteArrayView(cutting->rootName) != QByteArrayView(root->name().toUtf8()))
            break;
        if (part.withEnd) {
            const DyXMLNodeRef mark = root->lastChild();
            if (!dynamic_cast<const DyXMLProcessingInstruction*>(mark.get()) || mark->name() != QLatin1String(kPartEndTarget))
                break;
            root->removeChildIdenticalTo(mark.get());
        } else if (part.document->rootElement()->lastChild().get() != root) {
            // The last part's root closed early (an end tag of another
            // element closes it, the rest stands beside it), or nodes follow
            // it: its top level is the whole's to make.
            break;
        }
        roots.push_back(root);
    }
    if (roots.size() != partsMade.size()) {
        // What a part logged or threw is the serial parse's to say, once.
        partsMade.clear();
        return DyXMLDocument::documentWithData(data);
    }
    for (size_t i = 1; i < roots.size(); ++i)
        roots.front()->appendChildrenTakenFrom(*roots[i]);
    if (joined)
        *joined = int(roots.size());
    // The characters read, as one parse counts them: the parts' less the
    // heads and ends added to them.
    const qsizetype headCharacters = QString::fromUtf8(head).size();
    const qsizetype endCharacters = QString::fromUtf8(partEnd).size();
    std::shared_ptr<DyXMLDocument> document = std::move(partsMade[0].document);
    qsizetype length = document->m_sourceLength - endCharacters;
    for (size_t i = 1; i < partsMade.size(); ++i)
        length += partsMade[i].document->m_sourceLength - headCharacters - (partsMade[i].withEnd ? endCharacters : 0);
    document->m_sourceLength = length;
    return document;
}
