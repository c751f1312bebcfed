// The runner of the editors' modal dialogs: exec() unless a test has installed another.

#include "HxModalRunner.h"

#include <QDialog>

namespace HxSetting {

namespace {

int Exec(QDialog &Dialog)
{
    return Dialog.exec();
}

THxModalRunner &CurrentRunner()
{
    static THxModalRunner runner = Exec;
    return runner;
}

} // namespace

int RunModal(QDialog &Dialog)
{
    // A copy: the runner may replace itself while it runs.
    const THxModalRunner runner = CurrentRunner();
    return runner(Dialog);
}

THxModalRunner SetModalRunner(THxModalRunner Runner)
{
    THxModalRunner previous = CurrentRunner();
    CurrentRunner() = Runner ? std::move(Runner) : THxModalRunner(Exec);
    return previous;
}

} // namespace HxSetting
