#include <gtest/gtest.h>
#include <optional>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Every test program runs in a home of its own: its config, cache, data and
// runtime folders and its temporary folder lie in one fresh folder in the
// build tree that goes when the program ends, so no test sees the user's settings or another
// test's, and nothing is left behind. The processes a test starts (death
// tests, a second run of the program) share the folder of the test.
class PrivateHome
{
public:
    PrivateHome()
    {
        if (qEnvironmentVariableIsSet(Marker))
            return;
        QDir().mkpath(QStringLiteral(HX_TEST_AREA));
        m_dir.emplace(QStringLiteral(HX_TEST_AREA "/hx-test-XXXXXX"));
        if (!m_dir->isValid())
            qFatal("Cannot make a private home for the tests: %s",
                   qPrintable(m_dir->errorString()));
        const QString root = m_dir->path();
        Set("HOME", root + QStringLiteral("/home"));
        Set("XDG_CONFIG_HOME", root + QStringLiteral("/home/.config"));
        Set("XDG_CACHE_HOME", root + QStringLiteral("/home/.cache"));
        Set("XDG_DATA_HOME", root + QStringLiteral("/home/.local/share"));
        Set("XDG_STATE_HOME", root + QStringLiteral("/home/.local/state"));
        Set("XDG_RUNTIME_DIR", root + QStringLiteral("/runtime"));
        QFile::setPermissions(root + QStringLiteral("/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Set("TMPDIR", root + QStringLiteral("/tmp"));
        qputenv(Marker, "1");
    }

private:
    static void Set(const char *Name, const QString &Folder)
    {
        QDir().mkpath(Folder);
        qputenv(Name, QFile::encodeName(Folder));
    }

    static constexpr const char *Marker = "HX_TEST_PRIVATE_HOME";
    std::optional<QTemporaryDir> m_dir;
};

} // namespace

int main(int argc, char **argv)
{
    const PrivateHome home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
