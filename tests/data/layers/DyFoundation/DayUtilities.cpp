#include <DyFoundation/DayUtilities.h>
#include <QString>
#include <DyXMLParser/DyXMLParser.h>
