#pragma once

#include <memory>

namespace platform {
class HTMLTextView;
class MovieView;
class Panel;
class TextField;
} // namespace platform

// The about panel: the movie, the version and build, the copyright line and
// the credits. Made and filled once, on first use; its movie starts each
// time it is shown.
class InfoPanelController {
public:
    static InfoPanelController& sharedController();
    InfoPanelController();
    ~InfoPanelController();

    void showWindow();

    // Nothing until the panel is first shown.
    platform::Panel* window() const { return m_window.get(); }
    platform::MovieView* imageView() const { return m_imageView.get(); }
    platform::TextField* versionField() const { return m_versionField.get(); }
    platform::TextField* copyrightField() const { return m_copyrightField.get(); }
    platform::HTMLTextView* textView() const { return m_textView.get(); }
    // How many times the panel was filled (once).
    int fillCount() const { return m_fills; }

private:
    void loadWindow();
    void windowDidLoad();

    std::shared_ptr<platform::Panel> m_window;
    std::shared_ptr<platform::MovieView> m_imageView;
    std::shared_ptr<platform::TextField> m_versionField;
    std::shared_ptr<platform::TextField> m_copyrightField;
    std::shared_ptr<platform::HTMLTextView> m_textView;
    int m_fills = 0;
};
