#ifdef DY_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The file named by --test-file=NAME.cpp, when the program holds the tests
// of several files and CTest runs one file's tests; empty otherwise.
std::string testFileOption(int argc, char** argv)
{
    static const char prefix[] = "--test-file=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, sizeof prefix - 1) == 0)
            return argv[i] + sizeof prefix - 1;
    }
    return {};
}

// The filter that selects every test defined in the file of that name.
// Files are matched by their name alone: the path a test records depends on
// how its file was handed to the compiler.
std::string filterForFile(const std::string& file)
{
    std::string filter;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const ::testing::TestInfo& test = *suite.GetTestInfo(j);
            const std::string path = test.file();
            const std::string name = path.substr(path.find_last_of('/') + 1);
            if (name != file)
                continue;
            filter += (filter.empty() ? "" : ":") + std::string(suite.name()) + "." + test.name();
        }
    }
    return filter;
}

} // namespace

int main(int argc, char** argv)
{
    // Private XDG folders: settings and data written by a test stay in the test.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    // No session bus unless a test starts its own (tests/support/PrivateSessionBus.h).
    qputenv("DBUS_SESSION_BUS_ADDRESS", (QStringLiteral("unix:path=") + home.path() + QStringLiteral("/no-bus")).toUtf8());
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", "UTC");
#ifdef DY_TEST_GUI
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const std::string file = testFileOption(argc, argv);
    if (!file.empty()) {
        const std::string filter = filterForFile(file);
        if (filter.empty()) {
            std::fprintf(stderr, "no tests of %s in this program\n", file.c_str());
            return 1;
        }
        GTEST_FLAG_SET(filter, filter);
    }
    return RUN_ALL_TESTS();
}
