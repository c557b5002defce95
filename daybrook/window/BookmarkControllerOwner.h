#pragma once

class BookmarkController;

// A window controller with a source list of the calendar tree, as a panel
// that adds a node to it (the subscription sheet) finds it.
class BookmarkControllerOwner {
public:
    virtual ~BookmarkControllerOwner() = default;
    virtual BookmarkController* bookmarkController() const = 0;
};
