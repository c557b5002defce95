// Stands in for daybrook and the helper programs in tests: appends its
// arguments, one a line, and a line "---" to the file named by
// DAYBROOK_STAND_IN_RECORD. With DAYBROOK_STAND_IN_READS_INPUT set it also
// reads its standard input to the end and records it before that line,
// after a line "input:".
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    const char* record = std::getenv("DAYBROOK_STAND_IN_RECORD");
    if (!record)
        return 1;
    std::string input;
    const bool readsInput = std::getenv("DAYBROOK_STAND_IN_READS_INPUT") != nullptr;
    if (readsInput)
        input.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    std::ofstream out(record, std::ios::app);
    for (int i = 1; i < argc; ++i)
        out << argv[i] << '\n';
    if (readsInput)
        out << "input:\n" << input;
    out << "---\n";
    return out ? 0 : 1;
}
