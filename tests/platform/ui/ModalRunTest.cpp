#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Runs what is given once the modal run's loop is running.
void whenRunning(std::function<void()> step) { QTimer::singleShot(0, std::move(step)); }

} // namespace

// A modal run blocks the other windows until it is stopped, aborted or its
// window closes; runs nest, and each ends with its own code.
TEST(ModalRunTest, RunsEndByStopAbortOrCloseAndNest)
{
    auto other = std::make_shared<Window>(Rect(0, 0, 300, 200));
    auto panel = std::make_shared<Window>(Rect(0, 0, 200, 100));
    auto inner = std::make_shared<Window>(Rect(0, 0, 100, 50));
    other->makeKeyAndOrderFront();

    struct Seen {
        Window* modal = nullptr;
        QWidget* qtModal = nullptr;
        int innerCode = 0;
        Window* afterInner = nullptr;
    } seen;
    whenRunning([&] {
        seen.modal = Application::modalWindow();
        seen.qtModal = QApplication::activeModalWidget();
        whenRunning([&] { Application::abortModal(); });
        seen.innerCode = Application::runModalForWindow(*inner);
        seen.afterInner = Application::modalWindow();
        Application::stopModalWithCode(7);
    });
    EXPECT_EQ(Application::runModalForWindow(*panel), 7);
    EXPECT_EQ(seen.modal, panel.get());
    EXPECT_EQ(seen.qtModal, panel->host());
    EXPECT_EQ(seen.innerCode, Application::kRunAbortedResponse);
    EXPECT_EQ(seen.afterInner, panel.get());
    EXPECT_EQ(Application::modalWindow(), nullptr);
    EXPECT_EQ(panel->host()->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    whenRunning([] { Application::stopModal(); });
    EXPECT_EQ(Application::runModalForWindow(*panel), Application::kRunStoppedResponse);
    whenRunning([&] { panel->close(); });
    EXPECT_EQ(Application::runModalForWindow(*panel), Application::kRunAbortedResponse);
    // Outside a run, stopping does nothing.
    Application::stopModal();
    Application::abortModal();
    other->close();
}
