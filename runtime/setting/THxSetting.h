// One kept value, bound to a property or named, and how it is stored in each location.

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

/// One value of a setting: a kind and its payload. The text is kept as UTF-8
/// bytes; holders own their copy, so copying the record copies the text.
struct HXSETTING_EXPORT THxSmallVariant
{
    THxSmallVariantType VType = hxsvNA; ///< the kind; hxsvNA holds no value
    quint8 VBoolean = 0;                ///< the value of hxsvBoolean, 0 or 1
    qint32 VInteger = 0;                ///< the value of hxsvInteger
    long double VFloat = 0;             ///< the value of hxsvFloat, and of hxsvDateTime
    QByteArray VText; ///< the UTF-8 text of hxsvString, hxsvVariant and hxsvStrings (comma text)
};

/// One kept value: bound by a dotted path to a property of a component on the
/// form, or a general named value that the application reads and writes.
class HXSETTING_EXPORT THxSetting : public QObject
{
    Q_OBJECT
    /// The setting's name: that of a general setting, empty for most bound ones.
    Q_PROPERTY(QString Name READ GetName)
    /// The property path ("Edit1.Text") of a bound setting; empty for a general one.
    Q_PROPERTY(QString BoundProperty READ GetBoundProperty)
    /// The name of the application setting this one shares its value with;
    /// such a setting is never stored with its form.
    Q_PROPERTY(QString RelAppSetting READ GetRelAppSetting)
    /// Whether the stored value is scrambled (not encrypted: there is no secret key).
    Q_PROPERTY(bool Encrypted READ GetEncrypted)
    /// The identifier made of BoundProperty and Name: the setting's key in a
    /// settings stream and in its scrambling.
    Q_PROPERTY(QString UniqueName READ GetUniqueName)

public:
    /// AOwner is the component that bound paths are resolved from: the form at
    /// run time, the settings component while designing; it destroys the setting.
    explicit THxSetting(QObject *AOwner = nullptr);
    ~THxSetting() override;

    /// The owner given at construction (the setting's parent).
    QObject *Owner() const { return parent(); }

    /// @{
    /// A published field. The fields have no property setters: containers and
    /// editors assign them through the Set forms, which write the field and
    /// nothing else.
    QString GetName() const;
    void SetName(const QString &Value);
    QString GetBoundProperty() const;
    void SetBoundProperty(const QString &Value);
    QString GetRelAppSetting() const;
    void SetRelAppSetting(const QString &Value);
    bool GetEncrypted() const;
    void SetEncrypted(bool Value);
    /// @}

    /// Drops the value: the kind becomes hxsvNA.
    void ClearValue();
    /// Frees the text of a text kind; the kind stays.
    void ReleaseString();
    /// Whether a save writes the value: always for a general setting; for a
    /// bound one, when it differs from the value its property had at loading.
    bool ValueHasChanged() const;

    /// @{
    /// Sets the value and its kind; a bound setting writes it to its property.
    void SetAsBoolean(bool Value);
    void SetAsInteger(qint32 Value);
    void SetAsFloat(long double Value);
    void SetAsString(const QString &Value);
    /// A date-time as days since 30 December 1899, the time as the fraction.
    void SetAsDateTime(double Value);
    void SetAsVariant(const QVariant &Value);
    void SetAsStrings(const QStringList &Value);
    /// @}

    /// @{
    /// The value in the kind asked for, converted from the kind held; a bound
    /// setting reads its property first. A conversion the value has no form for
    /// (a list as a number, for instance) raises EHxSettingException.
    bool GetAsBoolean();
    qint32 GetAsInteger();
    long double GetAsFloat();
    QString GetAsString();
    double GetAsDateTime();
    QVariant GetAsVariant();
    void GetAsStrings(QStringList &List);
    /// @}

    /// A number's text as a float; 0 for a text that is not a number.
    static long double MyStringToFloat(const QByteArray &Text);
    /// A number's text as an integer, truncated; 0 for a text that is not a number.
    static qint32 MyStringToInt(const QByteArray &Text);

    /// The value held now.
    const THxSmallVariant &Value() const;
    /// The value the bound property had when the form loaded.
    const THxSmallVariant &InitValue() const;
    /// Replaces the held value without touching a bound property; used when
    /// values are exchanged between settings.
    void AssignValue(const THxSmallVariant &Value);
    /// Sets the kind only, as a restore does after reading a comma text.
    void SetValueType(THxSmallVariantType Type);

    /// Splits a property path at its dots into List.
    static void ParseProperty(const QString &Path, QStringList &List);
    /// The value of the property Path names, from the owner's components.
    THxSmallVariant GetPropertyValue(const QString &Path);
    /// The value of the property List names, from Instance on.
    THxSmallVariant GetObjectValue(QStringList &List, QObject *Instance);
    /// Writes the value held into the property Path names.
    void SetPropertyValue(const QString &Path);
    /// Writes the value held into the property List names, from Instance on.
    void SetObjectValue(QStringList &List, QObject *Instance);
    /// Reads the bound property into the value (nothing for a general setting).
    void GetProperty();
    /// Writes the value into the bound property (nothing for a general setting).
    void SetProperty();
    /// Records the bound property's value as the initial value.
    void GatherInitVal();
    /// Resolves the component the bound path starts at (while designing).
    void GrabComponent();
    /// Reads the bound property again after the path changed.
    void UpdateProperty();
    /// The component the bound path starts at, resolved while designing.
    QObject *Component() const;
    /// The value of UniqueName.
    QString GetUniqueName() const;
    /// Text as an identifier: ASCII letters and digits kept, every other byte
    /// of its UTF-8 replaced by "_".
    static QString MakeIdent(const QString &Text);

    /// The size of the scrambled block of the value held.
    qint32 GetEncryptedSize();
    /// Writes the scrambled block of the value into Buffer, of
    /// GetEncryptedSize() bytes.
    void EncryptData(quint8 *Buffer);
    /// Takes the value back from a scrambled block of Size bytes; no block
    /// (null, or a size of 0) clears the value.
    void DecryptData(const quint8 *Buffer, qint32 Size);

    /// Writes the setting's record at the stream's position and enters its
    /// unique name and position in Names (nothing when ValueHasChanged() is
    /// false or RelAppSetting is set).
    void SaveToStream(QIODevice *Stream, THxNameTable &Names);
    /// Seeks to the record Names lists for the unique name and reads it; a
    /// name not listed keeps the value. A record of another name raises
    /// EHxSettingException "Unexpected stream contents".
    void RestoreFromStream(QIODevice *Stream, const THxNameTable &Names);

    /// Writes the value into its stream under the storage "THxSettings" of Storage.
    void SaveToStorage(const std::shared_ptr<hx::IStorage> &Storage);
    /// Reads the value back from there; nothing stored keeps the value.
    void RestoreFromStorage(const std::shared_ptr<hx::IStorage> &Storage);
    /// The storage path and stream name the setting is kept under.
    void GetStorageInfo(QString &StoragePath, QString &StreamName) const;

    /// Writes the value under BaseKey, or removes it when a bound value has
    /// not changed since loading.
    void SaveToRegistry(hx::TRegistry &Registry, const QString &BaseKey);
    /// Reads the value from under BaseKey; nothing stored keeps the value.
    void RestoreFromRegistry(hx::TRegistry &Registry, const QString &BaseKey);
    /// The key and value name the setting is kept under, below BaseKey.
    void GetRegistryKeyName(const QString &BaseKey, QString &KeyName, QString &ValueName) const;

private:
    Q_DECLARE_PRIVATE_D(d_hx, THxSetting)
    const std::unique_ptr<THxSettingPrivate> d_hx;
};

} // namespace HxSetting
