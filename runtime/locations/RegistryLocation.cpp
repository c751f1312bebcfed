// The registry location: one setting's value under its container's key, and the saves and
// restores of a form's component and of the application component under theirs.

#include "FormLocationVisit_p.h"
#include "hx/Registry.h"
#include "SettingPayload_p.h"
#include "SettingsLookup_p.h"
#include "THxAppSettings.h"
#include "THxAppSettings_p.h"
#include "THxSetting.h"
#include "THxSetting_p.h"

#include <algorithm>
#include <QBuffer>
#include <QScopedValueRollback>

namespace HxSetting {

namespace {

// Leaves the registry object with no key open on every path, so that one
// object serves all settings of a form in turn.
class KeyCloser
{
public:
    explicit KeyCloser(hx::TRegistry &Registry) : FRegistry(Registry) {}
    ~KeyCloser() { FRegistry.CloseKey(); }
    KeyCloser(const KeyCloser &) = delete;
    KeyCloser &operator=(const KeyCloser &) = delete;

private:
    hx::TRegistry &FRegistry;
};

// The binary layout of the kinds that have no registry type of their own:
// the kind as Integer, then the payload.
QByteArray BinaryValue(const THxSmallVariant &Value)
{
    QByteArray bytes;
    Payload::BufferIO out{bytes};
    Payload::WriteKindAndPayload(out, Value);
    return bytes;
}

} // namespace

void THxSetting::GetRegistryKeyName(const QString &BaseKey, QString &KeyName,
                                    QString &ValueName) const
{
    Q_D(const THxSetting);
    // Made once for each base key, Name and BoundProperty: a form passes the
    // same base key at every save and restore.
    if (!d->FRegistryNameKnown || d->FRegistryBaseKey != BaseKey) {
        d->FRegistryBaseKey = BaseKey;
        d->FRegistryKeyName = BaseKey;
        if (!d->FName.isEmpty()) {
            d->FRegistryValueName = d->FName;
        } else {
            // Every element of the path but the last is a key below the base.
            const QString &path = d->FBoundProperty;
            const qsizetype dot = path.lastIndexOf(u'.');
            if (dot >= 0) {
                // Made in one piece: the base, then the path's dots as "\".
                QString key(BaseKey.size() + 1 + dot, Qt::Uninitialized);
                QChar *out = std::copy(BaseKey.cbegin(), BaseKey.cend(), key.data());
                *out++ = u'\\';
                for (const QChar c : QStringView(path).first(dot))
                    *out++ = c == u'.' ? QChar(u'\\') : c;
                d->FRegistryKeyName = std::move(key);
            }
            d->FRegistryValueName = path.mid(dot + 1);
        }
        d->FRegistryNameKnown = true;
    }
    KeyName = d->FRegistryKeyName;
    ValueName = d->FRegistryValueName;
}

void THxSetting::SaveToRegistry(hx::TRegistry &Registry, const QString &BaseKey)
{
    Q_D(THxSetting);
    if (!d->FRelAppSetting.isEmpty())
        return;
    // A path that leads nowhere tells nothing: what is stored stays.
    if (!d->FBoundProperty.isEmpty() && !d->TargetResolves())
        return;
    GetProperty();
    QString keyName, valueName;
    GetRegistryKeyName(BaseKey, keyName, valueName);
    KeyCloser closer(Registry);

    if (ValueHasChanged()) {
        // Not checked: when the key cannot be opened, the write below raises
        // the registry's own error.
        Registry.OpenKey(keyName, true);
        if (d->FEncrypted) {
            const QByteArray block = d->EncryptedBlock();
            Registry.WriteBinaryData(valueName, block.constData(), qint32(block.size()));
            return;
        }
        switch (d->FValue.VType) {
        case hxsvNA:
            break;
        case hxsvString:
            Registry.WriteString(valueName, QString::fromUtf8(d->FValue.VText));
            break;
        case hxsvInteger:
            Registry.WriteInteger(valueName, d->FValue.VInteger);
            break;
        case hxsvFloat:
        case hxsvDateTime:
        case hxsvBoolean:
        case hxsvVariant:
        case hxsvStrings: {
            const QByteArray bytes = BinaryValue(d->FValue);
            Registry.WriteBinaryData(valueName, bytes.constData(), qint32(bytes.size()));
            break;
        }
        }
        return;
    }

    // Unchanged since the form loaded: remove what an earlier save stored.
    if (!Registry.OpenKey(keyName, false))
        return;
    if (Registry.ValueExists(valueName))
        Registry.DeleteValue(valueName);
    QStringList names;
    Registry.GetValueNames(names);
    if (names.isEmpty() && !Registry.HasSubKeys()) {
        Registry.CloseKey();
        Registry.DeleteKey(keyName);
    }
}

void THxSetting::RestoreFromRegistry(hx::TRegistry &Registry, const QString &BaseKey)
{
    Q_D(THxSetting);
    if (!d->FRelAppSetting.isEmpty())
        return;
    QString keyName, valueName;
    GetRegistryKeyName(BaseKey, keyName, valueName);
    if (!Registry.OpenKey(keyName, false))
        return;
    KeyCloser closer(Registry);
    // A value of a type that has no name here reads as rdUnknown too.
    const hx::TRegDataType type = Registry.GetDataType(valueName);
    if (type == hx::rdUnknown && !Registry.ValueExists(valueName))
        return;
    // Only the binary reads need the size.
    const qint32 size = d->FEncrypted || type == hx::rdBinary ? Registry.GetDataSize(valueName) : 0;
    // A value of another type or size than a save writes (one edited by hand,
    // or left by another program) is ignored: the setting keeps its value.
    try {
        // The value is stored without touching the property, which is then
        // written once.
        const QScopedValueRollback<bool> hold(d->FHoldWriteBack, true);
        if (d->FEncrypted) {
            QByteArray block(qMax(size, 0), '\0');
            Registry.ReadBinaryData(valueName, block.data(), size);
            DecryptData(reinterpret_cast<const quint8 *>(block.constData()), size);
        } else if (type == hx::rdString) {
            SetAsString(Registry.ReadString(valueName));
        } else if (type == hx::rdInteger) {
            SetAsInteger(Registry.ReadInteger(valueName));
        } else if (type == hx::rdBinary) {
            QByteArray bytes(qMax(size, 0), '\0');
            Registry.ReadBinaryData(valueName, bytes.data(), size);
            QBuffer stream(&bytes);
            stream.open(QIODevice::ReadOnly);
            Payload::DeviceIO in{&stream};
            qint32 kind = 0;
            // Only the kinds a save writes as binary; a string or integer
            // kind here is not a value this encoding made.
            if (in.ReadInteger(kind) && quint8(kind) >= hxsvFloat && quint8(kind) <= hxsvStrings)
                Payload::Read(in, kind, *this);
        }
    } catch (const hx::Exception &) {
    }
    SetProperty();
}

// The form's and the application component's registry location

namespace {

const QString AppSettingsLeaf = QStringLiteral("AppSettings");

} // namespace

QString THxFormSettingsPrivate::FormKeyName() const
{
    if (!FForm)
        return QStringLiteral("FormSettings");
    if (!FForm->objectName().isEmpty())
        return FForm->objectName();
    // A form that was never named has its class's name: forms of different
    // classes keep apart, and no key path ends in an empty element.
    return QString::fromLatin1(FForm->metaObject()->className()).section(QStringLiteral("::"), -1);
}

QString THxFormSettingsPrivate::RegistryKeyPath() const
{
    return q_func()->GetSettingsKeyPath(FormKeyName());
}

void THxFormSettings::SaveToRegistry()
{
    Q_D(THxFormSettings);
    hx::TRegistry registry(RootOf(d->FRegistryRootKey));
    const QString keyPath = d->RegistryKeyPath();
    d->VisitEach(THxFormSettingsPrivate::Pass::Save,
                 [&](THxSetting *Setting) { Setting->SaveToRegistry(registry, keyPath); });
    // Written now, so that a hive that cannot be written is an error here
    // rather than a warning when the accessor is released.
    registry.Flush();
}

void THxFormSettings::RestoreFromRegistry()
{
    Q_D(THxFormSettings);
    d->CarryOverFromOlderVersion(d->FormKeyName());
    hx::TRegistry registry(RootOf(d->FRegistryRootKey));
    const QString keyPath = d->RegistryKeyPath();
    d->VisitEach(THxFormSettingsPrivate::Pass::Restore,
                 [&](THxSetting *Setting) { Setting->RestoreFromRegistry(registry, keyPath); });
}

void THxAppSettings::SaveToRegistry()
{
    Q_D(THxAppSettings);
    hx::TRegistry registry(RootOf(d->FRegistryRootKey));
    const QString keyPath = GetSettingsKeyPath(AppSettingsLeaf);
    for (THxSetting *setting : std::as_const(d->FSettings))
        setting->SaveToRegistry(registry, keyPath);
    registry.Flush();
    d->KeepSavedValues();
}

void THxAppSettings::RestoreFromRegistry()
{
    Q_D(THxAppSettings);
    d->CarryOverFromOlderVersion(AppSettingsLeaf);
    hx::TRegistry registry(RootOf(d->FRegistryRootKey));
    const QString keyPath = GetSettingsKeyPath(AppSettingsLeaf);
    for (THxSetting *setting : std::as_const(d->FSettings))
        setting->RestoreFromRegistry(registry, keyPath);
}

} // namespace HxSetting
