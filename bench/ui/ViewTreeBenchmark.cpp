// Draws a window of 1600 × 1000 holding 2,000 small views, each with a fill,
// a frame and a line of text, again and again, and prints the frames per
// second of whole redraws (goal: at least 60).

#include "platform/core/AttributedString.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/StringDrawing.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstring>
#include <ctime>

using namespace platform;

namespace {

class CellView : public View {
public:
    CellView(const Rect& frame, int number, const TextAttributes& attributes)
        : View(frame), m_text(QStringLiteral("Item %1").arg(number)), m_attributes(attributes),
          m_color(Color(0.6 + 0.4 * ((number * 37) % 10) / 10.0, 0.8, 0.9))
    {
    }

    bool isFlipped() const override { return true; }
    void drawRect(const Rect&) override
    {
        GraphicsContext& context = GraphicsContext::current();
        m_color.set();
        context.fillRect(bounds());
        Color::grayColor().set();
        context.frameRect(bounds());
        StringDrawing::drawAtPoint(m_text, Point(3, 4), m_attributes);
    }

private:
    QString m_text;
    TextAttributes m_attributes;
    Color m_color;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;

    const int columns = 50, rows = 40;  // 2,000 views of 32 × 25
    Window window(Rect(0, 0, 1600, 1000));
    TextAttributes attributes;
    attributes.font = QtFont::systemFontOfSize(9);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            window.contentView()->addSubview(std::make_shared<CellView>(Rect(c * 32, r * 25, 32, 25), r * columns + c, attributes));

    window.display();  // the first frame warms the caches
    const int frames = smoke ? 3 : 120;
    // Wall time, and the time this thread ran (which a busy machine disturbs less).
    auto cpuSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + t.tv_nsec / 1e9;
    };
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = cpuSeconds();
    for (int i = 0; i < frames; ++i)
        window.display();
    const double seconds = clock.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpuStart;
    const QSize size = window.backingImage().size();
    std::printf("%d views, %d frames of %d x %d in %.3f s: %.1f frames per second (goal: at least 60); "
                "%.1f frames per second of processor time\n",
                columns * rows, frames, size.width(), size.height(), seconds, frames / seconds, frames / cpu);
    return 0;
}
