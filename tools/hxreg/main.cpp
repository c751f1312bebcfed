// hxreg: shows and changes what programs keep in the registry stand-in, in
// the manner of Windows' reg.

#include "HxRegCommands.h"
#include "HxSettingVersion.h"
#include "registry/RegistryRoot.h"

#include <cstdio>
#include <QCoreApplication>
#include <QTextStream>

namespace {

// The argument counts described here are enforced by the arity calls in main, so the two must
// change together.
const char Usage[] =
    "Usage: hxreg [--root HKCU|HKLM] COMMAND ...\n"
    "       hxreg --help | --version\n"
    "  query KEY [VALUE]            show a key's values and sub-keys, or one value\n"
    "  get KEY NAME                 print one value's data alone, for scripts: text\n"
    "                               as it is, REG_DWORD in decimal, REG_BINARY in hex,\n"
    "                               REG_MULTI_SZ one item a line\n"
    "  add KEY [NAME TYPE DATA]     create a key, or set a value (an empty NAME is\n"
    "                               the default value)\n"
    "  delete KEY [VALUE]           delete a key with everything below it, or a value\n"
    "  export [KEY]                 print the hive, or one key, as .reg text\n"
    "  import FILE                  apply a .reg file\n"
    "TYPE is REG_SZ, REG_EXPAND_SZ, REG_DWORD (decimal or 0x hex) or REG_BINARY\n"
    "(hex digits). KEY is relative to the root, or starts with HKCU\\ or HKLM\\.\n"
    "Exit codes: 0 done, 1 no such key or value, 2 bad arguments, 3 file error.\n";

// The hint after a one-line complaint about the arguments: the whole usage
// would bury the line that says what was wrong.
int UsageError(QTextStream &Err)
{
    // Goes to the error stream, so a script reading the output of get does not receive it as data.
    Err << "see hxreg --help\n";
    return HxReg::UsageError;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Both streams are buffered and flushed when they are destroyed at the end of main. The
    // context holds references to them, so they must outlive it.
    QTextStream out(stdout);
    QTextStream err(stderr);
    HxReg::Context ctx{hx::HKEY_CURRENT_USER, out, err};

    QStringList args = app.arguments().mid(1);
    // Options are recognized anywhere, even after the command, and removed from the list, which
    // leaves only the command and its own arguments. The index moves on only past an argument that
    // is kept.
    for (qsizetype i = 0; i < args.size();) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            out << Usage;
            return HxReg::Success;
        }
        if (arg == QLatin1String("--version")) {
            out << "hxreg " HXSETTINGS_VERSION_STR "\n";
            return HxReg::Success;
        }
        if (arg == QLatin1String("--root") || arg.startsWith(QLatin1String("--root="))) {
            QString name;
            if (arg.startsWith(QLatin1String("--root="))) {
                // Seven is the length of "--root=".
                name = arg.mid(7);
            } else if (i + 1 < args.size()) {
                name = args.at(i + 1);
                // The name is removed here and the option itself below. Taking the later element
                // first keeps i pointing at the option.
                args.removeAt(i + 1);
            }
            // Writes straight into the context, so the last of several --root options wins. A key
            // argument that names its own root still overrides it.
            if (!hx::RootKeyFromName(name, ctx.Root)) {
                err << "hxreg: --root takes HKCU or HKLM\n";
                return UsageError(err);
            }
            // The next argument has now moved to position i, so the loop continues without
            // advancing.
            args.removeAt(i);
            continue;
        }
        ++i;
    }

    // Lower-casing makes "QUERY" work like "query". The command is taken off the list, so the
    // counts below cover only its arguments.
    const QString command = args.isEmpty() ? QString() : args.takeFirst().toLower();
    // Both bounds are inclusive. The check comes before each args.at call, which needs the element
    // to exist.
    const auto arity = [&](qsizetype Min, qsizetype Max) {
        return args.size() >= Min && args.size() <= Max;
    };
    // A command's own complaint about its arguments gets the hint as well.
    const auto run = [&](int Code) { return Code == HxReg::UsageError ? UsageError(err) : Code; };
    if (command == QLatin1String("query") && arity(1, 2))
        return run(HxReg::Query(ctx, args.at(0), args.mid(1)));
    if (command == QLatin1String("get") && arity(2, 2))
        return run(HxReg::Get(ctx, args.at(0), args.at(1)));
    // Counts of two and three are let through here although Add refuses them, so that the user
    // gets its more exact message.
    if (command == QLatin1String("add") && arity(1, 4))
        return run(HxReg::Add(ctx, args.at(0), args.mid(1)));
    if (command == QLatin1String("delete") && arity(1, 2))
        return run(HxReg::Delete(ctx, args.at(0), args.mid(1)));
    // Passes the whole list, since the key is optional and args.at(0) may not exist.
    if (command == QLatin1String("export") && arity(0, 1))
        return run(HxReg::Export(ctx, args));
    if (command == QLatin1String("import") && arity(1, 1))
        return run(HxReg::Import(ctx, args.at(0)));

    // Reached with no command, an unknown one, or a known one with the wrong number of arguments;
    // the last two share a message.
    if (command.isEmpty())
        err << "hxreg: no command given\n";
    else
        err << "hxreg: wrong use of \"" << command << "\"\n";
    return UsageError(err);
}
