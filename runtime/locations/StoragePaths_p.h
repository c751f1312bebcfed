#pragma once

// Internal to the library: the storages that the settings of one save or
// restore share, opened once.

#include <memory>
#include <QHash>
#include <QString>

namespace hx {
class IStorage;
}

namespace HxSetting {

// While one lives, every THxStorage of the thread keeps the innermost storage
// of each path it opens below a root, and a later wrapper opening the same
// path below the same root takes it from here: the settings of one form
// share "THxSettings" and often deeper levels, which then open once per save
// or restore instead of once per setting.
class StoragePathScope
{
public:
    StoragePathScope();
    ~StoragePathScope();
    StoragePathScope(const StoragePathScope &) = delete;
    StoragePathScope &operator=(const StoragePathScope &) = delete;

    // Null when no scope lives or the path has not been opened in it.
    static std::shared_ptr<hx::IStorage> Find(const hx::IStorage *Root, const QString &Path);
    static void Keep(const hx::IStorage *Root, const QString &Path,
                     const std::shared_ptr<hx::IStorage> &Storage);

private:
    QHash<QString, std::shared_ptr<hx::IStorage>> FPaths;
    const hx::IStorage *FRoot = nullptr; // the root every kept path is below
    StoragePathScope *FOuter;
};

} // namespace HxSetting
