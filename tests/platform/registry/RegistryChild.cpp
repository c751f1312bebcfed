// A helper process for the multi-process registry tests. Runs with the
// XDG_CONFIG_HOME its parent test gives it.
//
//   write-each PREFIX COUNT       COUNT values, each saved by its own TRegistry
//   save-state STATE COUNT [STEP] one save of COUNT values "v<i>" = STATE<i>;
//                                 with STEP, killed at that step of the save
//   loop-states COUNT             saves state A, then B, then A, ... until killed
//   count-up FIRST COUNT          saves state s<FIRST>_, s<FIRST+1>_, ... until
//                                 killed, printing each number once its save
//                                 has returned

#include "hx/Registry.h"
#include "registry/HiveFile.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <QCoreApplication>
#include <QStringList>

namespace {

const char *CrashStep = nullptr;

void KillAtStep(const char *Step)
{
    if (CrashStep && std::strcmp(Step, CrashStep) == 0)
        std::raise(SIGKILL);
}

void SaveState(const QString &State, int Count)
{
    hx::TRegistry registry;
    registry.OpenKey("Software\\State", true);
    for (int i = 0; i < Count; ++i)
        registry.WriteString(QStringLiteral("v%1").arg(i), State + QString::number(i));
    registry.Flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 3 && args[0] == "write-each") {
            for (int i = 0, count = args[2].toInt(); i < count; ++i) {
                hx::TRegistry registry;
                registry.OpenKey("Software\\Concurrent", true);
                registry.WriteInteger(args[1] + QString::number(i), i);
            }
            return 0;
        }
        if ((args.size() == 3 || args.size() == 4) && args[0] == "save-state") {
            const QByteArray step = args.value(3).toLatin1();
            if (!step.isEmpty()) {
                CrashStep = step.constData();
                hx::HiveFile::SetStepHook(KillAtStep);
            }
            SaveState(args[1], args[2].toInt());
            return 0;
        }
        if (args.size() == 3 && args[0] == "count-up") {
            std::puts("ready");
            std::fflush(stdout);
            for (long n = args[1].toLong();; ++n) {
                SaveState(QStringLiteral("s%1_").arg(n), args[2].toInt());
                std::printf("%ld\n", n);
                std::fflush(stdout);
            }
        }
        if (args.size() == 2 && args[0] == "loop-states") {
            std::puts("ready");
            std::fflush(stdout);
            for (unsigned n = 0;; ++n)
                SaveState(n % 2 ? "B" : "A", args[1].toInt());
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "bad arguments\n");
    return 2;
}
