/*
 * Reads a leading number with a scanner that skips white space and newlines first. A failed scan
 * gives 0, so a caller can't tell "abc" from "0".
 */
#include "daybrookLogic/TextNumbers.h"

#include "platform/core/CharacterSet.h"
#include "platform/core/Scanner.h"

namespace TextNumbers {

int intValue(QStringView text)
{
    platform::Scanner scanner(text);
    scanner.setCharactersToBeSkipped(&platform::CharacterSet::whitespaceAndNewline());
    int value = 0;
    return scanner.scanInt(&value) ? value : 0;
}

double doubleValue(QStringView text)
{
    platform::Scanner scanner(text);
    scanner.setCharactersToBeSkipped(&platform::CharacterSet::whitespaceAndNewline());
    double value = 0;
    return scanner.scanDouble(&value) ? value : 0;
}

} // namespace TextNumbers
