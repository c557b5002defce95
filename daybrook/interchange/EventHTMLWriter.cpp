/*
 * Passes item and options unchanged to the function of the same name in EventHTMLSupport.
 */
#include "daybrook/interchange/EventHTMLWriter.h"

#include "daybrook/interchange/Event+HTMLSupport.h"

QString EventHTMLWriter::HTMLRepresentationWithDictionary(const Event& event, const QVariantMap& options)
{
    return EventHTMLSupport::HTMLRepresentationWithDictionary(event, options);
}
