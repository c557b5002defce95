/*
 * Sends beeps to one replaceable sink, or to QApplication::beep while that is empty.
 */
#include "platform/ui/Beep.h"

#include <QApplication>

namespace platform {

namespace {
BeepSink& sink()
{
    static BeepSink s;
    return s;
}
} // namespace

void beep()
{
    if (sink())
        sink()();
    else
        QApplication::beep();
}

BeepSink setBeepSink(BeepSink newSink)
{
    BeepSink previous = std::move(sink());
    sink() = std::move(newSink);
    return previous;
}

BeepCapture::BeepCapture()
{
    m_previous = setBeepSink([this] { ++m_count; });
}

// Nested captures must end in reverse order, since each puts back the sink it found.
BeepCapture::~BeepCapture()
{
    setBeepSink(std::move(m_previous));
}

} // namespace platform
