#pragma once

#include "HxSettingExceptions.h"
#include "HxSettingGlobal.h"
#include "HxSettingTypes.h"

#include <memory>
#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QVariant>

class QIODevice;

namespace hx {
class TRegistry;
class IStorage;
} // namespace hx

namespace HxSetting {

class THxNameTable;
class THxSettingPrivate;

// One value of a setting: a kind and its payload. The text is kept as UTF-8
// bytes; holders own their copy, so copying the record copies the text.
struct HXSETTING_EXPORT THxSmallVariant
{
    THxSmallVariantType VType = hxsvNA;
    quint8 VBoolean = 0;
    qint32 VInteger = 0;
    long double VFloat = 0;
    QByteArray VText;
};

// One kept value: bound by a dotted path to a property of a component on the
// form, or a general named value that the application reads and writes.
class HXSETTING_EXPORT THxSetting : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ GetName)
    Q_PROPERTY(QString BoundProperty READ GetBoundProperty)
    Q_PROPERTY(QString RelAppSetting READ GetRelAppSetting)
    Q_PROPERTY(bool Encrypted READ GetEncrypted)
    Q_PROPERTY(QString UniqueName READ GetUniqueName)

public:
    // AOwner is the component that bound paths are resolved from: the form at
    // run time, the settings component while designing; it destroys the setting.
    explicit THxSetting(QObject *AOwner = nullptr);
    ~THxSetting() override;

    QObject *Owner() const { return parent(); }

    // The published fields have no property setters: containers and editors
    // assign them through these, which write the field and nothing else.
    QString GetName() const;
    void SetName(const QString &Value);
    QString GetBoundProperty() const;
    void SetBoundProperty(const QString &Value);
    QString GetRelAppSetting() const;
    void SetRelAppSetting(const QString &Value);
    bool GetEncrypted() const;
    void SetEncrypted(bool Value);

    // Value model
    void ClearValue();
    void ReleaseString();
    bool ValueHasChanged() const;

    void SetAsBoolean(bool Value);
    void SetAsInteger(qint32 Value);
    void SetAsFloat(long double Value);
    void SetAsString(const QString &Value);
    void SetAsDateTime(double Value);
    void SetAsVariant(const QVariant &Value);
    void SetAsStrings(const QStringList &Value);

    bool GetAsBoolean();
    qint32 GetAsInteger();
    long double GetAsFloat();
    QString GetAsString();
    double GetAsDateTime();
    QVariant GetAsVariant();
    void GetAsStrings(QStringList &List);

    static long double MyStringToFloat(const QByteArray &Text);
    static qint32 MyStringToInt(const QByteArray &Text);

    const THxSmallVariant &Value() const;
    const THxSmallVariant &InitValue() const;
    // Replaces the held value without touching a bound property; used when
    // values are exchanged between settings.
    void AssignValue(const THxSmallVariant &Value);
    // Sets the kind only, as a restore does after reading a comma text.
    void SetValueType(THxSmallVariantType Type);

    // Property binding
    static void ParseProperty(const QString &Path, QStringList &List);
    THxSmallVariant GetPropertyValue(const QString &Path);
    THxSmallVariant GetObjectValue(QStringList &List, QObject *Instance);
    void SetPropertyValue(const QString &Path);
    void SetObjectValue(QStringList &List, QObject *Instance);
    void GetProperty();
    void SetProperty();
    void GatherInitVal();
    void GrabComponent();
    void UpdateProperty();
    // The component the bound path starts at, resolved while designing.
    QObject *Component() const;
    QString GetUniqueName() const;
    static QString MakeIdent(const QString &Text);

    // Scrambling
    qint32 GetEncryptedSize();
    void EncryptData(quint8 *Buffer);
    void DecryptData(const quint8 *Buffer, qint32 Size);

    // Stream records
    void SaveToStream(QIODevice *Stream, THxNameTable &Names);
    void RestoreFromStream(QIODevice *Stream, const THxNameTable &Names);

    // Structured storage
    void SaveToStorage(const std::shared_ptr<hx::IStorage> &Storage);
    void RestoreFromStorage(const std::shared_ptr<hx::IStorage> &Storage);
    void GetStorageInfo(QString &StoragePath, QString &StreamName) const;

    // Registry
    void SaveToRegistry(hx::TRegistry &Registry, const QString &BaseKey);
    void RestoreFromRegistry(hx::TRegistry &Registry, const QString &BaseKey);
    void GetRegistryKeyName(const QString &BaseKey, QString &KeyName, QString &ValueName) const;

private:
    Q_DECLARE_PRIVATE_D(d_hx, THxSetting)
    const std::unique_ptr<THxSettingPrivate> d_hx;
};

} // namespace HxSetting
