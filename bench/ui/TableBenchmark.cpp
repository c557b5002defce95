// Draws a hosted table of 200 and of 20,000 rows (a check box and two text
// columns) again and again, at its top and scrolled to the middle, and
// prints the milliseconds per drawing and how often the data source was
// asked per drawing. Goal: the long table draws in the time of the short one.

#include "platform/ui/ButtonCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <cstdio>
#include <cstring>

using namespace platform;

namespace {

struct Rows : TableDataSource {
    int count = 0;
    long asked = 0;
    int numberOfRowsInTableView(TableView*) override { return count; }
    QVariant tableViewObjectValueForTableColumn(TableView*, TableColumn* column, int row) override
    {
        ++asked;
        if (column->identifier() == QLatin1String("done"))
            return row % 3 == 0 ? 1 : 0;
        return QStringLiteral("%1 %2").arg(column->identifier()).arg(row);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
    const int frames = smoke ? 2 : 200;

    for (const int count : {200, 20000}) {
        Window window(Rect(0, 0, 600, 800));
        auto table = std::make_shared<TableView>(Rect(0, 0, 600, 800));
        auto check = std::make_shared<ButtonCell>();
        check->setButtonType(ButtonType::Switch);
        for (const char* id : {"done", "summary", "date"}) {
            auto column = std::make_shared<TableColumn>(QString::fromLatin1(id));
            const bool box = column->identifier() == QLatin1String("done");
            column->setWidth(box ? 30 : 250);
            if (box)
                column->setDataCell(check);
            table->addTableColumn(column);
        }
        Rows rows;
        rows.count = count;
        table->setDataSource(&rows);
        window.contentView()->addSubview(table);
        window.orderFront();
        window.updateHostedViews();
        QCoreApplication::processEvents();
        QWidget* viewport = table->tableWidget()->viewport();
        QImage picture(viewport->size(), QImage::Format_ARGB32_Premultiplied);

        for (const int at : {0, count / 2}) {
            table->scrollRowToVisible(at);
            QCoreApplication::processEvents();
            viewport->render(&picture);  // warms the caches
            rows.asked = 0;
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < frames; ++i)
                viewport->render(&picture);
            const double ms = clock.nsecsElapsed() / 1e6 / frames;
            std::printf("%6d rows, row %5d shown: %.2f ms per drawing of %d x %d, %.0f values asked per drawing\n", count, at, ms,
                        picture.width(), picture.height(), double(rows.asked) / frames);
        }
        table->setDataSource(nullptr);
    }
    return 0;
}
