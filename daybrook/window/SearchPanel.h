#pragma once

#include "daybrook/views/ToolbarItemController.h"

namespace platform {
class SearchField;
}

// The controller of the toolbar's search item: it puts a search field in
// place of its interface's placeholder. The field sends its action with
// the whole search string (on Return, and "" when cleared) and remembers
// the last 15 searches under "RecentSearches" for every window.
class SearchPanel : public ToolbarItemController {
public:
    static inline const QString kNibName = QStringLiteral("SearchPanel");
    static constexpr int kMaximumRecents = 15;
    static inline const QString kRecentsAutosaveName = QStringLiteral("RecentSearches");

    QString className() const override { return QStringLiteral("SearchPanel"); }
    // The search field replaces the placeholder, inside the container.
    void awakeFromNib() override;
    // The field once built.
    platform::SearchField* searchField() const;
};
