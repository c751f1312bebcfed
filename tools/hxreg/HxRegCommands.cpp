// The registry tool's commands: query, get, add, delete, export and import.

#include "HxRegCommands.h"

#include "HxRegValueText.h"
#include "registry/RegFileReader.h"
#include "registry/RegFileWriter.h"
#include "registry/RegistryHive.h"
#include "registry/RegistryRoot.h"

#include <QFile>

namespace HxReg {

namespace {

// A key argument: a path under the --root, or one that names its root first
// ("HKLM\Software\Acme").
struct KeyArg
{
    hx::RootKey Root;
    QString Path;
};

// The root is settled before the path is checked. For "HKLM\Software\Acme" the first backslash is
// at 4, so "HKLM" names the root, overriding Ctx.Root, and "Software\Acme" is left to normalize. A
// bare "HKLM" leaves an empty path, which means the root key itself. If the first part is no root
// name, the whole text is taken as a path under Ctx.Root. After false, Key may be half filled and
// must not be used.
bool ParseKey(Context &Ctx, const QString &Text, KeyArg &Key)
{
    Key.Root = Ctx.Root;
    QStringView path(Text);
    const qsizetype slash = path.indexOf(u'\\');
    hx::RootKey named;
    if (hx::RootKeyFromName(slash < 0 ? path : path.left(slash), named)) {
        Key.Root = named;
        path = slash < 0 ? QStringView() : path.mid(slash + 1);
    }
    if (!hx::NormalizeKeyPath(path, Key.Path)) {
        // The message quotes the argument as it was given, while the reason is worked out from the
        // part after the root name.
        Ctx.Err << "hxreg: \"" << hx::ShownInMessage(Text)
                << "\" is not a valid key name: " << hx::KeyPathProblem(path) << '\n';
        return false;
    }
    return true;
}

// An empty path gives the root name alone, without a trailing backslash.
QString FullName(const KeyArg &Key)
{
    return Key.Path.isEmpty() ? hx::RootKeyName(Key.Root)
                              : hx::RootKeyName(Key.Root) + u'\\' + Key.Path;
}

// Returns the exit code as well as reporting, so a command can end with a single return statement.
int KeyMissing(Context &Ctx, const KeyArg &Key)
{
    Ctx.Err << "hxreg: the key " << FullName(Key) << " does not exist\n";
    return NotFound;
}

int ValueMissing(Context &Ctx, const KeyArg &Key, const QString &Name)
{
    Ctx.Err << "hxreg: the key " << FullName(Key) << " has no value \"" << Name << "\"\n";
    return NotFound;
}

// The key must already be open in Registry, and Name must come from its GetValueNames list, which
// is why the result of the read is not checked. An empty name stands for the default value.
void PrintValue(Context &Ctx, hx::TRegistry &Registry, const QString &Name)
{
    quint32 type = 0;
    QByteArray data;
    Registry.ReadRawData(Name, type, data);
    Ctx.Out << "    " << (Name.isEmpty() ? QStringLiteral("(Default)") : Name) << "    "
            << TypeName(type) << "    " << DataText(type, data) << '\n';
}

// Runs a command, turning a hive that cannot be read or written into a clear
// message and the file error code.
template <typename Command> int Guarded(Context &Ctx, Command &&Run)
{
    try {
        // The command's own exit code passes through unchanged, so NotFound stays distinct from
        // FileError.
        return Run();
    } catch (const hx::ERegistryException &error) {
        // Only registry exceptions end here; an exception of another type passes on to the caller.
        Ctx.Err << "hxreg: " << error.message() << '\n';
        return FileError;
    }
}

} // namespace

int Query(Context &Ctx, const QString &KeyText, const QStringList &Value)
{
    KeyArg key;
    if (!ParseKey(Ctx, KeyText, key))
        return UsageError;
    return Guarded(Ctx, [&] {
        hx::TRegistry registry(key.Root);
        // The false asks for an existing key only, so a query does not create the key it looks
        // for.
        if (!registry.OpenKey(u'\\' + key.Path, false))
            return KeyMissing(Ctx, key);
        // The heading uses the path the registry reports for the open key, while the message for a
        // missing key shows the one from the argument.
        const KeyArg stored{key.Root, registry.CurrentPath()};
        Ctx.Out << '\n' << FullName(stored) << '\n';
        // Tests whether a value argument was given, not whether it is empty: a single empty string
        // still selects one value, the default one.
        if (!Value.isEmpty()) {
            QStringList names;
            registry.GetValueNames(names);
            for (const QString &name : std::as_const(names)) {
                // Shown as stored, not as typed.
                if (name.compare(Value.first(), Qt::CaseInsensitive) == 0) {
                    PrintValue(Ctx, registry, name);
                    // The cast keeps every return in the lambda an int, like those of KeyMissing
                    // and ValueMissing; returning the bare enumerator would give two different
                    // return types and not compile.
                    return int(Success);
                }
            }
            return ValueMissing(Ctx, key, Value.first());
        }
        QStringList names;
        registry.GetValueNames(names);
        for (const QString &name : std::as_const(names))
            PrintValue(Ctx, registry, name);
        QStringList subKeys;
        registry.GetKeyNames(subKeys);
        // The blank line separates values from sub-keys, so it is left out when there are no
        // sub-keys.
        if (!subKeys.isEmpty())
            Ctx.Out << '\n';
        for (const QString &subKey : std::as_const(subKeys))
            Ctx.Out << FullName(stored) << '\\' << subKey << '\n';
        return int(Success);
    });
}

int Get(Context &Ctx, const QString &KeyText, const QString &Name)
{
    KeyArg key;
    if (!ParseKey(Ctx, KeyText, key))
        return UsageError;
    return Guarded(Ctx, [&] {
        hx::TRegistry registry(key.Root);
        if (!registry.OpenKey(u'\\' + key.Path, false))
            return KeyMissing(Ctx, key);
        quint32 type = 0;
        QByteArray data;
        if (!registry.ReadRawData(Name, type, data))
            return ValueMissing(Ctx, key, Name);
        // PlainDataText differs from what Query shows: a REG_DWORD of 0xffffffff is printed here
        // as -1.
        Ctx.Out << PlainDataText(type, data) << '\n';
        return int(Success);
    });
}

int Add(Context &Ctx, const QString &KeyText, const QStringList &NameTypeData)
{
    KeyArg key;
    if (!ParseKey(Ctx, KeyText, key))
        return UsageError;
    // The caller lets one to four arguments through, so a name without a type or data is caught
    // here. Arguments are all checked before the hive is touched, so a usage error changes
    // nothing.
    if (!NameTypeData.isEmpty() && NameTypeData.size() != 3) {
        Ctx.Err << "hxreg: add takes a key, or a key, a value name, a type and the data\n";
        return UsageError;
    }
    quint32 type = 0;
    QByteArray data;
    if (!NameTypeData.isEmpty()) {
        const QString &name = NameTypeData.at(0);
        // An empty name passes this test and sets the default value.
        if (name.contains(u'\n') || name.contains(u'\r') || name.contains(QChar(0))) {
            Ctx.Err << "hxreg: a value name cannot hold a line break\n";
            return UsageError;
        }
        if (!TypeFromName(NameTypeData.at(1), type)) {
            Ctx.Err << "hxreg: \"" << NameTypeData.at(1)
                    << "\" is not one of REG_SZ, REG_EXPAND_SZ, REG_DWORD, REG_BINARY\n";
            return UsageError;
        }
        QString error;
        if (!ParseData(type, NameTypeData.at(2), data, error)) {
            Ctx.Err << "hxreg: " << error << '\n';
            return UsageError;
        }
    }
    return Guarded(Ctx, [&] {
        hx::TRegistry registry(key.Root);
        // The true creates the key if it is absent. With no name, type and data, this is all the
        // command does before saving.
        registry.OpenKey(u'\\' + key.Path, true);
        if (!NameTypeData.isEmpty())
            registry.WriteRawData(NameTypeData.at(0), type, data);
        // Flushing inside Guarded lets a registry exception during the save become FileError
        // instead of a false success.
        registry.Flush();
        return int(Success);
    });
}

int Delete(Context &Ctx, const QString &KeyText, const QStringList &Value)
{
    KeyArg key;
    if (!ParseKey(Ctx, KeyText, key))
        return UsageError;
    // Only deleting the root key itself is refused; with a value given, an empty path is allowed
    // and the value is removed from the root key.
    if (Value.isEmpty() && key.Path.isEmpty()) {
        Ctx.Err << "hxreg: a root key cannot be deleted\n";
        return UsageError;
    }
    return Guarded(Ctx, [&] {
        hx::TRegistry registry(key.Root);
        // Opening the key first is what detects a missing one, since the result of DeleteKey is
        // not looked at.
        if (!registry.OpenKey(u'\\' + key.Path, false))
            return KeyMissing(Ctx, key);
        if (Value.isEmpty()) {
            // The key was opened only to test for it, and is closed again so that it is not the
            // current key while it is deleted.
            registry.CloseKey();
            registry.DeleteKey(u'\\' + key.Path);
        } else if (!registry.DeleteValue(Value.first())) {
            return ValueMissing(Ctx, key, Value.first());
        }
        registry.Flush();
        return int(Success);
    });
}

int Export(Context &Ctx, const QStringList &KeyText)
{
    // Without an argument the empty path stays, which selects the whole hive of the chosen root.
    KeyArg key{Ctx.Root, QString()};
    if (!KeyText.isEmpty() && !ParseKey(Ctx, KeyText.first(), key))
        return UsageError;
    return Guarded(Ctx, [&] {
        hx::TRegistry registry(key.Root);
        if (!registry.KeyExists(u'\\' + key.Path))
            return KeyMissing(Ctx, key);
        const hx::RegistryHive &hive = hx::RegistryHive::ForRoot(key.Root);
        // The writer's bytes are UTF-8 and are decoded first because Out is a text stream.
        Ctx.Out << QString::fromUtf8(hx::RegFileWriter::Write(hive.Tree(), key.Root, key.Path));
        return int(Success);
    });
}

int Import(Context &Ctx, const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Ctx.Err << "hxreg: cannot read \"" << FileName << "\": " << file.errorString() << '\n';
        return FileError;
    }
    hx::RegFileReader reader;
    // Read the whole file first: a damaged one changes nothing.
    if (!reader.Read(file.readAll())) {
        Ctx.Err << "hxreg: " << FileName;
        // The line number is added only when the reader has one, giving "file:12: reason" or just
        // "file: reason".
        if (reader.ErrorLine() > 0)
            Ctx.Err << ':' << reader.ErrorLine();
        Ctx.Err << ": " << reader.ErrorString() << '\n';
        return FileError;
    }
    return Guarded(Ctx, [&] {
        // All or nothing: every hive the file names must be one a save can
        // write before any of them is changed.
        bool named[2] = {false, false};
        // Slot 1 is HKEY_LOCAL_MACHINE and slot 0 is HKEY_CURRENT_USER; the loop below uses the
        // same mapping.
        for (const hx::RegFileEntry &entry : reader.Entries())
            named[entry.Root == hx::HKEY_LOCAL_MACHINE ? 1 : 0] = true;
        for (hx::RootKey root : {hx::HKEY_CURRENT_USER, hx::HKEY_LOCAL_MACHINE}) {
            // A root the file does not mention is not checked, so a file with only HKCU entries is
            // not refused because of the HKLM hive.
            if (named[root == hx::HKEY_LOCAL_MACHINE ? 1 : 0])
                hx::RegistryHive::ForRoot(root).CheckWritable();
        }
        // One object for both roots, so that its changes to both go out as one
        // save: a crash or a refused hive at any moment leaves all old or all new.
        hx::TRegistry registry;
        // Nothing of a half-applied file reaches a hive.
        struct DiscardUnlessFlushed
        {
            hx::TRegistry &Registry;
            // Runs on every way out of the lambda, exceptions included. It is declared after the
            // registry object and so is destroyed before it, while the reference is still valid.
            // After a successful FlushTogether the changes have already been saved.
            ~DiscardUnlessFlushed() { Registry.DiscardChanges(); }
        } discard{registry};
        // Entries are applied in the reader's order, which matters: deleting a key and then
        // setting a value in it leaves a fresh key, while the reverse order leaves none.
        for (const hx::RegFileEntry &entry : reader.Entries()) {
            if (registry.RootKey() != entry.Root)
                registry.SetRootKey(entry.Root);
            const hx::RegChange &change = entry.Change;
            const QString path = u'\\' + change.KeyPath.Path;
            switch (change.Action) {
            case hx::RegChange::CreateKey:
                registry.OpenKey(path, true);
                break;
            case hx::RegChange::DeleteKey:
                // An earlier entry may have left this key open, so it is closed before the
                // deletion.
                registry.CloseKey();
                registry.DeleteKey(path);
                break;
            case hx::RegChange::SetValue:
                // Creates the key if needed, so a value entry does not depend on a CreateKey entry
                // before it.
                registry.OpenKey(path, true);
                registry.WriteRawData(change.Value.Name, change.Value.Type, change.Value.Data);
                break;
            case hx::RegChange::DeleteValue:
                // Opens without creating: a value whose key is absent is already gone, so the
                // import carries on, where the delete command would return NotFound.
                if (registry.OpenKey(path, false))
                    registry.DeleteValue(change.Value.Name);
                break;
            }
        }
        // The only save in the import; an exception before this point leaves the pending changes
        // to be discarded.
        registry.FlushTogether();
        return int(Success);
    });
}

} // namespace HxReg
