#pragma once

#include "platform/core/Font.h"
#include "platform/ui/HostedView.h"

#include <QStringList>
#include <QVariant>

#include <memory>

class QComboBox;

namespace platform {

class Image;
class Responder;

// A pop-up button (a Qt combo box) listing items by title. Choosing an item
// sends the action by name to the target, or along the responder chains
// when the target is nullptr; selecting an item in code sends nothing.
class PopUpButton : public HostedView {
public:
    enum class ArrowPosition { NoArrow = 0, ArrowAtCenter = 1, ArrowAtBottom = 2 };

    explicit PopUpButton(const Rect& frame = Rect());

    QString className() const override { return QStringLiteral("NSPopUpButton"); }

    void removeAllItems();
    // Items are kept apart by position, never by title: two items with the
    // same title stay two items, each with its own tag.
    void addItemWithTitle(const QString& title);
    // Adds the item with its tag.
    void addItemWithTitle(const QString& title, int tag);
    void addItemsWithTitles(const QStringList& titles);
    // Inserts at index (0 to numberOfItems).
    void insertItemWithTitle(const QString& title, int index);
    void removeItemAtIndex(int index);

    int numberOfItems() const;
    // Null when there is no such item.
    QString itemTitleAtIndex(int index) const;
    // Gives the item another title; no such item: nothing.
    void setItemTitleAtIndex(const QString& title, int index);
    QStringList itemTitles() const;
    // -1 when no item has the title.
    int indexOfItemWithTitle(const QString& title) const;

    void selectItemAtIndex(int index);
    void selectItemWithTitle(const QString& title);
    // -1 when nothing is selected.
    int indexOfSelectedItem() const;
    QString titleOfSelectedItem() const;
    // Chooses the item as the user does: selects it and sends the action.
    void chooseItemAtIndex(int index);

    // Each item carries a tag (0 until set).
    int tagOfItemAtIndex(int index) const;
    void setTagOfItemAtIndex(int tag, int index);
    // -1 when no item has the tag.
    int indexOfItemWithTag(int tag) const;
    // False (and the selection unchanged) when no item has the tag.
    bool selectItemWithTag(int tag);
    // The selected item's tag; -1 when nothing is selected.
    int selectedTag() const;

    // A separator line is an item of its own (it counts and has an index),
    // with no title, which can be neither selected nor chosen.
    void addSeparatorItem();
    void insertSeparatorItem(int index);
    bool isSeparatorItemAtIndex(int index) const;

    // An item may show an image before its title (nullptr: none).
    void setImageOfItemAtIndex(const std::shared_ptr<Image>& image, int index);
    std::shared_ptr<Image> imageOfItemAtIndex(int index) const;

    // An item may carry any value it stands for (invalid until set).
    void setRepresentedObjectOfItemAtIndex(const QVariant& object, int index);
    QVariant representedObjectOfItemAtIndex(int index) const;
    // -1 when no item carries an equal value.
    int indexOfItemWithRepresentedObject(const QVariant& object) const;
    QVariant representedObjectOfSelectedItem() const;

    // An item may send an action of its own (a command at the foot of a
    // list of choices): choosing it sends that action by name to target (or
    // along the responder chains when target is nullptr, which must outlive
    // the item) with the pop-up as sender, instead of the pop-up's action,
    // and the selection goes back to the item chosen before, where the
    // action may move it. An empty action takes the item's own away.
    void setActionOfItemAtIndex(const QString& action, Responder* target, int index);
    QString actionOfItemAtIndex(int index) const;
    // An item that is not enabled shows greyed and cannot be chosen.
    void setEnabledOfItemAtIndex(bool enabled, int index);
    bool isEnabledItemAtIndex(int index) const;
    // Asks, as for a menu item (Application::validateMenuItem), whether each
    // item with an action of its own is enabled now, and shows the answer.
    // Done before the list opens and before an item is chosen.
    void validateItems();

    // Appearance: the bezel style number is kept for those that ask; the
    // border, the font and the arrow show.
    int bezelStyle() const { return m_bezelStyle; }
    void setBezelStyle(int style) { m_bezelStyle = style; }
    bool isBordered() const;
    void setBordered(bool bordered);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    ArrowPosition arrowPosition() const { return m_arrowPosition; }
    void setArrowPosition(ArrowPosition position);

    QComboBox* comboBox() const;

private:
    void itemActivated(int index);

    int m_bezelStyle = 0;
    // The selection before the last change, where an item with an action of
    // its own sends the selection back.
    int m_previousIndex = -1;
    int m_currentIndex = -1;
    Font m_font;
    ArrowPosition m_arrowPosition = ArrowPosition::ArrowAtBottom;
};

} // namespace platform
