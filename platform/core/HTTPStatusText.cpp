/*
 * Turns a numeric HTTP status into a fixed lower-case English phrase by a single hash lookup.
 */
#include "platform/core/HTTPStatusText.h"

#include <QHash>

namespace platform::HTTPStatusText {

QString localizedStringForStatusCode(int code)
{
    // Built on the first call and then only read. C++ lets one thread initialise a function-local
    // static while others wait, so callers on several threads need no lock.
    static const QHash<int, const char*> texts = {
        {100, "continue"}, {101, "switching protocols"}, {102, "processing"},
        {200, "no error"}, {201, "created"}, {202, "accepted"}, {204, "no content"}, {206, "partial content"},
        {207, "multi-status"}, {300, "multiple choices"}, {301, "moved permanently"}, {302, "found"},
        {303, "see other"}, {304, "unmodified"}, {307, "temporarily redirected"}, {308, "permanently redirected"},
        {400, "bad request"}, {401, "unauthorized"}, {403, "forbidden"}, {404, "not found"},
        {405, "method not allowed"}, {407, "proxy authentication required"}, {408, "request timed out"},
        {409, "conflict"}, {410, "no longer exists"}, {411, "length required"}, {412, "precondition failed"},
        {413, "request too large"}, {414, "requested URL too long"}, {415, "unsupported media type"},
        {422, "unprocessable entity"}, {423, "locked"}, {424, "failed dependency"},
        {500, "internal server error"}, {501, "unimplemented"}, {502, "bad gateway"},
        {503, "service unavailable"}, {504, "gateway timed out"}, {505, "unsupported version"},
        {507, "insufficient storage"},
    };
    const auto it = texts.constFind(code);
    // 404 gives "not found"; 418 is not in the table, so the lookup ends at constEnd() and the
    // answer is a null QString. The phrases must stay Latin-1 for this decoding.
    return it == texts.constEnd() ? QString() : QString::fromLatin1(it.value());
}

} // namespace platform::HTTPStatusText
