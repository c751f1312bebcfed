#pragma once

// Internal to the library: the storages that the settings of one save or
// restore share, opened once.

#include <memory>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace hx {
class IStorage;
}

namespace HxSetting {

// While one lives, every THxStorage of the thread keeps the innermost storage
// of each path it opens below a root, and its parent, and a later wrapper
// opening the same path below the same root takes it from here, or opens only
// the last level from the parent (which it then does not keep): the settings
// of one form share "THxSettings" and often deeper levels, which then open
// once per save or restore instead of once per setting. Only the paths opened
// last are kept, so that a form of many components holds a few storages open,
// not one for each.
class StoragePathScope
{
public:
    StoragePathScope();
    ~StoragePathScope();
    StoragePathScope(const StoragePathScope &) = delete;
    StoragePathScope &operator=(const StoragePathScope &) = delete;

    // Null when no scope lives or the path has not been opened in it.
    static std::shared_ptr<hx::IStorage> Find(const hx::IStorage *Root, const QString &Path);
    // Find() of the first Length characters of Path, the parent of the path
    // opened next: the settings of one form share their parent one after
    // another, so the last one found is compared first, with no copy made.
    static std::shared_ptr<hx::IStorage> FindPrefix(const hx::IStorage *Root, const QString &Path,
                                                    qsizetype Length);
    static void Keep(const hx::IStorage *Root, const QString &Path,
                     const std::shared_ptr<hx::IStorage> &Storage);

private:
    static constexpr qsizetype Limit = 64;

    QHash<QString, std::shared_ptr<hx::IStorage>> FPaths;
    QList<QString> FOrder; // the kept paths, the oldest at FNext once full
    qsizetype FNext = 0;
    const hx::IStorage *FRoot = nullptr; // the root every kept path is below
    // The kept path FindPrefix() found last, and its storage.
    QString FLastPath;
    std::shared_ptr<hx::IStorage> FLastStorage;
    StoragePathScope *FOuter;
};

// A setting's record saved as a THxStorage over Root would save it with
// OpenStream(Path, Name, true) and one WriteBinary, when the storage at Path
// is new, one level below a storage the scope keeps, and sorts after that
// storage's children, as the settings of a form come: made there with its
// stream and no handle or wrapper. False, with nothing changed, in any other
// case, which then goes through the wrapper.
bool SaveInNewStorage(const std::shared_ptr<hx::IStorage> &Root, const QString &Path,
                      const QString &Name, const QByteArray &Record);

} // namespace HxSetting
