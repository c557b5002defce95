// Stands in for daybrook in the agent's tests: appends its arguments, one a
// line, and a line "---" to the file named by DAYBROOK_STAND_IN_RECORD.
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv)
{
    const char* record = std::getenv("DAYBROOK_STAND_IN_RECORD");
    if (!record)
        return 1;
    std::ofstream out(record, std::ios::app);
    for (int i = 1; i < argc; ++i)
        out << argv[i] << '\n';
    out << "---\n";
    return out ? 0 : 1;
}
