#pragma once

#include "platform/ui/Geometry.h"

#include <QWidget>
#include <memory>

namespace platform {

class Object;
class View;
class Window;

// A Qt widget that shows a view inside a Qt dialog (an options tab of the
// print dialog, say): the view moves into a window of its own whose host is
// this widget's child, where it draws and takes the pointer and the keys as
// in any window. giveBack(), or the widget's end, puts the view back where
// it was: in its superview at its frame and place among its siblings, or as
// its window's content view; when that place is gone it stays out.
class ViewWidget : public QWidget {
public:
    explicit ViewWidget(const std::shared_ptr<View>& view, QWidget* parent = nullptr);
    ~ViewWidget() override;

    const std::shared_ptr<View>& view() const { return m_view; }
    // The window that shows the view while it is here (nullptr after giveBack).
    Window* window() const { return m_window.get(); }
    // Puts the view back; again: nothing.
    void giveBack();
    // Those among the widget's descendants (the class has no meta-object of
    // its own, so Qt's findChildren does not tell it apart).
    static QList<ViewWidget*> viewWidgetsIn(const QWidget& widget);

private:
    std::shared_ptr<View> m_view;
    std::unique_ptr<Window> m_window;
    // Where the view was.
    View* m_superview = nullptr;
    // A superview owned by a shared pointer is put back into only while it lives.
    std::weak_ptr<Object> m_superviewAlive;
    bool m_superviewShared = false;
    View* m_above = nullptr;
    Rect m_frame;
    int m_windowNumber = 0;
};

} // namespace platform
