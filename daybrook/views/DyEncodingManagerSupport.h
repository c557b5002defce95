#pragma once

#include "platform/core/InstalledService.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

class QWidget;
namespace platform {
class SavePanel;
}

// The encoding accessory of the save panel, as the calendar document uses
// it: a pop-up of text encodings and one of the file types, which sets the
// panel's required file type and enables the encodings for every type but
// the package ("calendar"). The program installs EncodingManager at
// start-up; without it the panel shows no accessory and UTF-8 applies.
class DyEncodingManagerSupport {
public:
    // A type name and its extension.
    using FileType = std::pair<QString, QString>;
    // The encoding of a calendar written without a choice: UTF-8.
    static constexpr int kUTF8Encoding = 4;

    virtual ~DyEncodingManagerSupport() = default;

    static std::shared_ptr<DyEncodingManagerSupport> sharedInstance()
    {
        return platform::InstalledService<DyEncodingManagerSupport>::get();
    }
    static void setSharedInstance(std::shared_ptr<DyEncodingManagerSupport> service)
    {
        platform::InstalledService<DyEncodingManagerSupport>::install(std::move(service));
    }

    // The accessory with the encoding preselected (with an "Automatic"
    // entry when asked) and the file types in order, the one of the panel's
    // required type selected; nothing (and a log line) when it cannot be made.
    virtual QWidget* encodingAccessory(int encoding, bool includeDefaultEntry, const std::vector<FileType>& fileTypes,
                                       platform::SavePanel* panel) = 0;
    // The encoding chosen in the accessory last made.
    virtual int selectedEncoding() const = 0;
};
