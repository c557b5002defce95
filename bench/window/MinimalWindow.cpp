// The peer of the program's start in bench_main_window: the least a Qt
// program does to show a window of 2,000 texts. It opens a 1600x1000 window,
// draws 2,000 short texts in a grid into it and ends as soon as that first
// picture is drawn, so that the time from its start to its end, and its peak
// memory, are what any Qt program pays before its first picture.

#include "PeakMemory.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class TextsWidget : public QWidget {
public:
    bool drawn = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        constexpr int columns = 20;
        const int cellWidth = width() / columns;
        const int cellHeight = height() / 100;
        for (int i = 0; i < 2000; ++i)
            painter.drawText((i % columns) * cellWidth, (i / columns + 1) * cellHeight,
                             QStringLiteral("Item %1 at %2:00").arg(i).arg(i % 24));
        drawn = true;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    TextsWidget window;
    window.resize(1600, 1000);
    window.show();
    // A synchronous paint, as the calendar window's display() draws at once.
    window.repaint();
    while (!window.drawn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    writePeakMemory();
    // Ends at once, as the program's start in bench_main_window does.
    std::fflush(stdout);
    std::_Exit(0);
}
