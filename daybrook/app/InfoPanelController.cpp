/*
 * Shows an about panel whose views are built in code on the first showWindow and kept for later
 * ones. loadWindow creates and places the views, then windowDidLoad fills them from the bundle's
 * info dictionary, the strings tables and the resource files. Later calls skip both steps and only
 * bring the panel forward and start the movie, so the texts stay as first read.
 */
#include "daybrook/app/InfoPanelController.h"

#include "platform/core/Bundle.h"
#include "platform/core/Resources.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/HTMLTextView.h"
#include "platform/ui/MovieView.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <QLineEdit>

using platform::StringsTable::localizedString;

// The static holds a plain pointer, so the shared controller is made on first use and is not
// destroyed with the other statics at program end.
InfoPanelController& InfoPanelController::sharedController()
{
    static auto* controller = new InfoPanelController;
    return *controller;
}

InfoPanelController::InfoPanelController() = default;

InfoPanelController::~InfoPanelController()
{
    // The window is null when the panel was never shown.
    if (m_window)
        m_window->close();
}

void InfoPanelController::showWindow()
{
    // The window pointer doubles as the loaded flag; the views used below exist once loadWindow
    // has run.
    if (!m_window)
        loadWindow();
    m_window->makeKeyAndOrderFront();
    m_imageView->start();
}

void InfoPanelController::loadWindow()
{
    using platform::Rect;
    m_window = std::make_shared<platform::Panel>(Rect(0, 0, 360, 420),
                                                 platform::TitledWindowMask | platform::ClosableWindowMask);
    m_window->setTitle(localizedString(QStringLiteral("About daybrook")));
    m_imageView = std::make_shared<platform::MovieView>(Rect(132, 316, 96, 96));
    m_versionField = std::make_shared<platform::TextField>(Rect(20, 284, 320, 22));
    m_copyrightField = std::make_shared<platform::TextField>(Rect(20, 258, 320, 22));
    m_textView = std::make_shared<platform::HTMLTextView>(Rect(20, 16, 320, 232));
    // The list holds copies of the shared pointers, so the changes reach the very fields that the
    // members point to.
    for (const auto& field : {m_versionField, m_copyrightField}) {
        field->setEditable(false);
        field->lineEdit()->setFrame(false);
        field->lineEdit()->setAlignment(Qt::AlignCenter);
    }
    const auto& content = m_window->contentView();
    content->addSubview(m_imageView);
    content->addSubview(m_versionField);
    content->addSubview(m_copyrightField);
    content->addSubview(m_textView);
    // Has to stay last: it writes into views that are created above.
    windowDidLoad();
}

void InfoPanelController::windowDidLoad()
{
    ++m_fills;
    m_imageView->setMovieFile(platform::Resources::pathForResource(QStringLiteral("alarmMovie"), QStringLiteral("gif")));

    const QVariantMap info = platform::Bundle::infoDictionary();
    m_versionField->setStringValue(QStringLiteral("%1 %2 (build %3)")
                                       .arg(localizedString(QStringLiteral("Version")),
                                            info.value(QStringLiteral("CFBundleVersion")).toString(),
                                            info.value(QStringLiteral("DyBuildVersion")).toString()));

    const QString key = QStringLiteral("NSHumanReadableCopyright");
    const QString copyright = localizedString(key, QStringLiteral("InfoPlist"));
    m_copyrightField->setStringValue(copyright != key ? copyright
                                                      : info.value(QStringLiteral("CFBundleGetInfoString")).toString());

    const QByteArray credits = platform::Resources::dataForResource(QStringLiteral("Credits"), QStringLiteral("html"));
    m_textView->setDrawsBackground(false);
    m_textView->setHTML(QString::fromUtf8(credits));
}
