#pragma once

#include "platform/ui/TextField.h"

#include <QStringList>
#include <memory>

class QAction;

namespace platform {

class Menu;

// A search field: a text field with a search button that opens the menu of
// recent searches and a clear button. Its action goes out with the whole
// search string on Return and with "" when cleared, or also as the user
// types unless it sends the whole string only. Searches sent on Return
// become its recent searches (newest first, each once, at most the
// maximum), kept in the application's defaults under the autosave name.
//
// The menu comes from a template whose items the field knows by tag: 1000
// the heading over the recent searches, 1001 where they are listed, 1002
// the item that clears them, 1003 what shows while there are none. The
// template's own actions are not sent; the field acts on those items itself.
class SearchField : public TextField {
public:
    enum MenuTag {
        RecentsTitleMenuItemTag = 1000,
        RecentsMenuItemTag = 1001,
        ClearRecentsMenuItemTag = 1002,
        NoRecentsMenuItemTag = 1003,
    };

    explicit SearchField(const Rect& frame = Rect());
    QString className() const override { return QStringLiteral("NSSearchField"); }

    bool sendsWholeSearchString() const { return m_sendsWholeSearchString; }
    void setSendsWholeSearchString(bool flag) { m_sendsWholeSearchString = flag; }
    int maximumRecents() const { return m_maximumRecents; }
    void setMaximumRecents(int count);
    // Setting a name reads the searches saved under it.
    const QString& recentsAutosaveName() const { return m_autosaveName; }
    void setRecentsAutosaveName(const QString& name);
    const QStringList& recentSearches() const { return m_recents; }
    void setRecentSearches(const QStringList& searches);

    const std::shared_ptr<Menu>& searchMenuTemplate() const { return m_template; }
    void setSearchMenuTemplate(const std::shared_ptr<Menu>& menu) { m_template = menu; }
    // The menu the search button opens, made from the template now.
    std::shared_ptr<Menu> searchMenu();
    // Opens it below the field.
    void popUpSearchMenu();

    // Empties the field and sends the action, as the clear button does.
    void clearSearch();
    // Sends the action; a search sent whole becomes the newest recent search.
    void sendAction() override;

private:
    void saveRecents();
    void textChangedByUser();

    bool m_sendsWholeSearchString = false;
    int m_maximumRecents = 10;
    QString m_autosaveName;
    QStringList m_recents;
    std::shared_ptr<Menu> m_template;
    QAction* m_clearAction = nullptr;  // owned by the line edit
};

} // namespace platform
