/*
 * Writes a generated events document to standard output, and exits with 2 for a count that is not
 * positive or 1 for a short write.
 */
#include "EventsGenerator.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (count <= 0) {
        std::fprintf(stderr, "usage: generate_events N [seed]\n");
        return 2;
    }
    const QByteArray bytes = generateEventsDocument(count, argc > 2 ? unsigned(std::atoi(argv[2])) : 1u);
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size()) ? 0 : 1;
}
