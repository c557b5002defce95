#pragma once

#include "tests/DyFoundation/DateFixture.h"
#include "tests/platform/ui/UITestSupport.h"

#include "Datefold/DyDateField.h"
#include "Datefold/DyDateTextView.h"
#include "Datefold/DyFieldDelegate.h"
#include "Datefold/DyTimeField.h"
#include "Datefold/DyTimeTextView.h"
#include "platform/core/Timer.h"
#include "platform/ui/FieldEditor.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowDelegate.h"

#include <functional>
#include <memory>
#include <vector>

// Keys as their characters.
inline const QString Left = QString(QChar(platform::LeftArrowFunctionKey));
inline const QString Right = QString(QChar(platform::RightArrowFunctionKey));
inline const QString Up = QString(QChar(platform::UpArrowFunctionKey));
inline const QString Down = QString(QChar(platform::DownArrowFunctionKey));
inline const QString Tab = QStringLiteral("\t");
inline const QString Backspace = QString(QChar(platform::DeleteCharacter));

// Records what the fields tell their delegate, in order, by the system's names.
struct FieldRecorder : platform::Object, DyFieldDelegate {
    std::vector<QString> messages;
    // Whether it steps times (answers the arrows of time fields).
    bool stepsTimes = false;
    std::function<void(platform::TextField*)> onWillShow;

    void note(const QString& message) { messages.push_back(message); }
    static QString range(const platform::TextRange& r) { return QStringLiteral(" (%1, %2)").arg(r.location).arg(r.length); }

    void textFieldBecomesFirstReponder(platform::TextField*) override { note(QStringLiteral("textFieldBecomesFirstReponder:")); }
    void controlDidBecomeFirstResponder(platform::TextField*) override { note(QStringLiteral("controlDidBecomeFirstResponder:")); }
    void textFieldResignsFirstReponder(platform::TextField*) override { note(QStringLiteral("textFieldResignsFirstReponder:")); }
    void controlDidResignFirstResponder(platform::TextField*) override { note(QStringLiteral("controlDidResignFirstResponder:")); }
    void willChangedDateSelectionRange(const platform::TextRange& r, platform::TextField*) override
    {
        note(QStringLiteral("willChangedDateSelectionRange:forObject:") + range(r));
    }
    void willChangedTimeSelectionRange(const platform::TextRange& r, platform::TextField*) override
    {
        note(QStringLiteral("willChangedTimeSelectionRange:forObject:") + range(r));
    }
    bool moveUp(platform::TextField*) override
    {
        note(QStringLiteral("moveUp:"));
        return stepsTimes;
    }
    bool moveDown(platform::TextField*) override
    {
        note(QStringLiteral("moveDown:"));
        return stepsTimes;
    }
    void willShowHelpWindowForObject(platform::TextField* field) override
    {
        note(QStringLiteral("willShowHelpWindowForObject:"));
        if (onWillShow)
            onWillShow(field);
    }
    void didSetObjectValue(const platform::CalendarDate& date, platform::TextField*) override
    {
        note(QStringLiteral("didSetObjectValue:forObject: ") + date.descriptionWithCalendarFormat(QStringLiteral("%Y-%m-%d")));
    }
    void didHideHelpWindowForObject(platform::TextField*) override { note(QStringLiteral("didHideHelpWindowForObject:")); }
};

// A window delegate as the application's panels are: the date and time
// fields get their shared editors.
struct FieldEditorsProvider : platform::WindowDelegate {
    platform::FieldEditor* windowWillReturnFieldEditor(platform::Window*, platform::Object* client) override
    {
        if (dynamic_cast<DyDateField*>(client))
            return DyDateField::fieldEditor();
        if (dynamic_cast<DyTimeField*>(client))
            return DyTimeField::fieldEditor();
        return nullptr;
    }
};

// Fields in a shown window in the dates world of DateFixture (Berlin,
// English names, now 2005-03-10 12:00), with a plain text field after
// them in the key-view loop.
class FieldFixture : public DateFixture {
protected:
    FieldFixture()
    {
        window->setDelegate(&provider);
        window->contentView()->addSubview(next);
        window->orderFront();
    }
    ~FieldFixture() override { window->setDelegate(nullptr); }

    // Midnight of a day in the default zone.
    static CalendarDate day(int year, int month, int dayOfMonth) { return CalendarDate::dateWithYear(year, month, dayOfMonth, 0, 0, 0); }

    // A field of the window, before the plain one in the key-view loop, its delegate the recorder.
    template <class Field> std::shared_ptr<Field> add(const platform::Rect& frame)
    {
        auto field = std::make_shared<Field>(frame);
        window->contentView()->addSubview(field);
        field->setNextKeyView(next.get());
        field->setDelegate(recorder.get());
        window->updateHostedViews();
        return field;
    }

    // Puts text into the field, which takes the focus, and selects the range.
    void edit(platform::TextField& field, const QString& text, const platform::TextRange& selection)
    {
        ASSERT_TRUE(window->makeFirstResponder(&field));
        field.setStringValue(text);
        field.currentEditor()->setSelectedRange(selection);
        recorder->messages.clear();
    }

    static platform::TextRange selection(platform::TextField& field)
    {
        return field.currentEditor() ? field.currentEditor()->selectedRange() : platform::TextRange{-1, -1};
    }

    void press(const QString& keys)
    {
        for (QChar key : keys)
            uitest::pressKey(*window, QString(key));
    }

    // Keys pressed in a field whose text and selection were set: the text and
    // selection they leave, or that they leave the field (for the next one).
    struct Keystrokes {
        const char* what;
        QString text;
        platform::TextRange selection;
        QString keys;
        QString expected;  // null: not looked at
        platform::TextRange expectedSelection;
        bool leaves = false;
    };
    void runKeystrokes(platform::TextField& field, const std::vector<Keystrokes>& cases)
    {
        for (const Keystrokes& c : cases) {
            edit(field, c.text, c.selection);
            press(c.keys);
            if (!c.expected.isNull())
                EXPECT_EQ(field.stringValue(), c.expected) << c.what;
            if (c.leaves) {
                EXPECT_EQ(window->firstResponder(), next.get()) << c.what << ": leaves the field";
                continue;
            }
            EXPECT_EQ(window->firstResponder(), &field) << c.what;
            EXPECT_EQ(selection(field), c.expectedSelection) << c.what;
        }
    }

    // Moves the clock on and fires what is due.
    int tick(qint64 msecs)
    {
        m_clock.advance(msecs);
        return platform::Timer::fireDueTimers();
    }

    FieldEditorsProvider provider;
    std::shared_ptr<FieldRecorder> recorder = std::make_shared<FieldRecorder>();
    std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>(platform::Rect(100, 300, 300, 120));
    std::shared_ptr<platform::TextField> next = std::make_shared<platform::TextField>(platform::Rect(20, 10, 100, 22));
};
