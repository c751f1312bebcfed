#include "registry/Registry.h"

namespace hx {

ERegistryException::~ERegistryException() = default;

TRegistry::TRegistry(hx::RootKey Root) : FRootKey(Root), FOwnerId(0) {}
TRegistry::~TRegistry() = default;
void TRegistry::SetRootKey(hx::RootKey Value)
{
    CloseKey();
    FRootKey = Value;
}
bool TRegistry::OpenKey(const QString &, bool)
{
    return false;
}
void TRegistry::CloseKey()
{
    FKeyOpen = false;
    FCurrentKey.clear();
}
QString TRegistry::CurrentPath() const
{
    return FCurrentKey;
}
bool TRegistry::KeyExists(const QString &)
{
    return false;
}
bool TRegistry::DeleteKey(const QString &)
{
    return false;
}
void TRegistry::GetKeyNames(QStringList &Strings)
{
    Strings.clear();
}
bool TRegistry::HasSubKeys()
{
    return false;
}
bool TRegistry::ValueExists(const QString &)
{
    return false;
}
bool TRegistry::DeleteValue(const QString &)
{
    return false;
}
void TRegistry::GetValueNames(QStringList &Strings)
{
    Strings.clear();
}
qint32 TRegistry::GetDataSize(const QString &)
{
    return -1;
}
TRegDataType TRegistry::GetDataType(const QString &)
{
    return rdUnknown;
}
void TRegistry::WriteString(const QString &Name, const QString &)
{
    RequireOpenKeyForWrite(Name);
}
void TRegistry::WriteExpandString(const QString &Name, const QString &)
{
    RequireOpenKeyForWrite(Name);
}
void TRegistry::WriteInteger(const QString &Name, qint32)
{
    RequireOpenKeyForWrite(Name);
}
void TRegistry::WriteBinaryData(const QString &Name, const void *, qint32)
{
    RequireOpenKeyForWrite(Name);
}
QString TRegistry::ReadString(const QString &)
{
    return QString();
}
qint32 TRegistry::ReadInteger(const QString &Name)
{
    throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(Name));
}
qint32 TRegistry::ReadBinaryData(const QString &, void *, qint32)
{
    return 0;
}
bool TRegistry::ReadRawData(const QString &, quint32 &, QByteArray &)
{
    return false;
}
void TRegistry::WriteRawData(const QString &Name, quint32, const QByteArray &)
{
    RequireOpenKeyForWrite(Name);
}
void TRegistry::Flush() {}
QString TRegistry::HiveFileName(hx::RootKey)
{
    return QString();
}
void TRegistry::ReloadHives() {}
QString TRegistry::ResolveKey(const QString &Key) const
{
    return Key;
}
void TRegistry::RequireOpenKeyForWrite(const QString &Name) const
{
    if (!FKeyOpen)
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(Name));
}

} // namespace hx
