// The vCard reader on any bytes: each card read as the address book and a
// drop on an item read it, and made into an address-book record.
#include <daybrook/interchange/ABRecord.h>
#include <daybrook/interchange/StringVContentParsingExtension.h>
#include <daybrook/interchange/VCard.h>

#include <platform/core/Log.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (platform::setLogSink([](const QString&) {}), true);
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<VCard> cards;
    StringVContentParsingExtension::vContentWithData(bytes, nullptr, &cards);
    for (size_t i = 0; i < cards.size(); ++i) {
        const VCard& card = cards[i];
        card.fullName();
        card.preferredEmail();
        for (const VCard::Property& property : card.properties) {
            property.text();
            property.components();
            property.inlineData();
            property.preference();
        }
        const ABRecordRef record = ABRecord::recordWithCard(card, QStringLiteral("fuzz.vcf#") + QString::number(i));
        if (!ABRecord::isRecordID(record->uniqueId()))
            __builtin_trap();
    }
    return 0;
}
