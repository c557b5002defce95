#pragma once

#include <QByteArray>
#include <memory>
#include <vector>

class DyXMLDocument;

// A large document's bytes parsed in parts on several threads at once and
// joined into one document: the tree, the log lines and the answer of
// DyXMLDocument::documentWithData, in a fraction of its wall time.
//
// The bytes are cut before start tags that look like the root's children
// (the first child's indentation, found again near each share of the
// bytes). Every part is the document's head (all before and with the
// root's start tag), its run of bytes and, but for the last, a mark (a
// processing instruction) and the root's end tag: a document of its own.
// A part's mark is its root's last child only when its parse stood between
// two of the root's children where the part ends, in the state the whole's
// parse stands in there; from the first part on, which begins as the whole
// does, each part so begins and ends as the whole's parse would, and the
// parts' children joined under the first part's root are the whole's.
// Bytes with an internal DTD subset or a root without children are not
// cut; a mark lost, a part that logs or throws, and the whole is parsed
// again in one, which says what there is to say.
class DyXMLParallelParse {
public:
    // The document of the bytes, parsed in up to `parts` parts at once;
    // `joined` (when given) tells how many parts made it, 1 when the bytes
    // were parsed whole.
    static std::shared_ptr<DyXMLDocument> documentWithData(const QByteArray& data, int parts, int* joined = nullptr);
    // The same, in the parts worth using for the bytes' size.
    static std::shared_ptr<DyXMLDocument> documentWithData(const QByteArray& data);
    // The parts worth using for that many bytes on this machine: one for
    // small documents, where a thread costs more than it saves.
    static int partsFor(qsizetype bytes);
    // Where the parts after the first would begin, as offsets into the
    // bytes (a "<"); nothing when the bytes are not cut.
    static std::vector<qsizetype> cuts(const QByteArray& data, int parts);
};
