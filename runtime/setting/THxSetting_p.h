#pragma once

// Internal to the library: the state of a THxSetting.

#include "rtti/ComponentIndex.h"
#include "rtti/PropertyAccess.h"
#include "THxSetting.h"

#include <QPointer>

namespace HxSetting {

class THxSettingPrivate
{
    Q_DECLARE_PUBLIC(THxSetting)

public:
    explicit THxSettingPrivate(THxSetting *Public);

    static THxSettingPrivate *get(THxSetting *Setting) { return Setting->d_func(); }
    static const THxSettingPrivate *get(const THxSetting *Setting) { return Setting->d_func(); }

    // A pass over a large form's settings waits on memory more than it
    // computes: these ask for what a save or restore of a setting reads
    // first, a few settings before its turn. The object itself, then (once
    // that has arrived) its fields, then (once those have) the name and the
    // bound object they point to.
    static void PrefetchObject(const THxSetting *Setting) { Prefetch(Setting); }
    static void PrefetchFields(const THxSetting *Setting)
    {
        const char *fields = reinterpret_cast<const char *>(get(Setting));
        for (size_t line = 0; line < HotBytes; line += 64)
            Prefetch(fields + line);
    }
    static void PrefetchReferenced(const THxSetting *Setting)
    {
        const THxSettingPrivate *d = get(Setting);
        Prefetch(d->FUniqueNameUtf8.constData());
        Prefetch(d->FTarget.Object);
    }
    // The same for what a compound file's save reads besides: the storage
    // path and stream name made once, then their characters.
    struct StorageNamesAhead
    {
        static void Fields(const THxSetting *Setting)
        {
            const THxSettingPrivate *d = get(Setting);
            Prefetch(&d->FStoragePath);
            Prefetch(&d->FStorageInfoKnown);
        }
        static void Referenced(const THxSetting *Setting)
        {
            const THxSettingPrivate *d = get(Setting);
            Prefetch(d->FStoragePath.constData());
            Prefetch(d->FStreamName.constData());
        }
    };

    // The refresh every read accessor begins with and the write-back every
    // write accessor ends with, for a bound setting.
    void Refresh();
    void WriteBack();
    // The held value as text, without a refresh.
    QString ValueText() const;
    // Integer and Float kinds, and texts that read as a number.
    bool IsNumeric() const;
    // Where GrabComponent looks for the bound component while designing: the
    // root the container handed the setting (see THxSettingsPrivate::
    // GrabComponent), else the owner's parent.
    QObject *LookupRoot() const;

    // The body of a stored record, shared by the settings stream (after the
    // record's name) and a structured storage's stream: the scrambled block
    // and its size for an encrypted setting, the kind and payload otherwise.
    void WriteRecordBody(QIODevice *Out);
    void AppendRecordBody(QByteArray &Out);
    // Takes back what WriteRecordBody wrote; a body that cannot be read
    // whole leaves the value as the partial read left it.
    // False when the record's body could not be read (cut short, a length
    // that cannot be): the value is then left as far as the reading got.
    bool ReadRecordBody(QIODevice *In);
    // The held value scrambled, GetEncryptedSize() bytes.
    QByteArray EncryptedBlock();

    // The object and property that the bound path names, found once and kept
    // while nothing below the owner has been added, removed or renamed (the
    // owner's component index keeps count). False for a path this cannot
    // answer for: one that passes through an object-valued property (the
    // object it reaches may change) or that names nothing; such a path is
    // walked at every access.
    bool ResolveTarget();
    void ForgetTarget() { FTarget.Object = nullptr; }
    // Whether the bound path now leads to a property (through components,
    // object-valued properties and all): a path that does not cannot tell
    // its value, so nothing stored for it may be taken as unchanged.
    // Final, when given, receives the property it leads to.
    bool TargetResolves(hx::PropInfo *Final = nullptr);
    // The held value into a property that is not object-valued.
    void WriteToProperty(QObject *Instance, const hx::PropInfo &Prop);

    // UniqueName, made once for each Name and BoundProperty, also as the
    // UTF-8 bytes every stored form keeps. Forgetting it forgets the other
    // names made from the two as well.
    const QString &UniqueName() const;
    const QByteArray &UniqueNameUtf8() const;
    void ForgetUniqueName()
    {
        FUniqueNameKnown = false;
        FStorageInfoKnown = false;
        FRegistryNameKnown = false;
    }

    // Unscrambles Block with the running sum taken modulo Modulus and reads
    // the plaintext if it carries CheckWord; false when it does not.
    bool ReadScrambled(const QByteArray &Block, int Modulus, const QByteArray &CheckWord);
    QByteArray ScrambleKey() const;

    static void Prefetch(const void *Address)
    {
#if defined(__GNUC__)
        __builtin_prefetch(Address);
#else
        Q_UNUSED(Address);
#endif
    }

    THxSetting *const q_ptr;

    // What every save and restore of a setting reads comes first, in a few
    // cache lines: a large form goes through all of them in one pass, and
    // the widgets it writes keep the caches busy in between.
    bool FEncrypted = false;
    bool FWritingProperty = false;
    bool FReadingProperty = false;
    // Set while a restore stores what it read: the write accessors then leave
    // the property alone, and the restore writes it once when it is done.
    bool FHoldWriteBack = false;
    // The bound path led nowhere when the initial value was to be taken:
    // whatever the property holds once it resolves counts as changed.
    bool FInitUnknown = false;
    // The last RestoreFromStream found this setting's record but could not
    // read it.
    bool FRecordUnreadable = false;
    mutable bool FUniqueNameKnown = false;
    THxSmallVariant FValue;
    QString FBoundProperty;
    QString FRelAppSetting;
    mutable QByteArray FUniqueNameUtf8;

    struct BoundTarget
    {
        // The owner or one of its descendants: it cannot go without the
        // owner's index noticing, so the generation check keeps it safe.
        QObject *Object = nullptr;
        hx::PropInfo Prop;
        const QObject *Owner = nullptr;
        QPointer<hx::ComponentIndex> Index; // the owner's
        quint64 Generation = 0;
    };
    BoundTarget FTarget;
    THxSmallVariant FInitValue;
    static constexpr size_t HotBytes = 320; // the fields above, about

    // The other fields of the data model.
    QString FName;
    QString FTrueText;
    QString FFalseText;
    // Guarded: the designer may delete the component while the setting lives.
    QPointer<QObject> FComponent;
    QPointer<QObject> FLookupRoot;

    mutable QString FUniqueName;
    // GetStorageInfo's answer, made once for each Name and BoundProperty.
    mutable QString FStoragePath;
    mutable QString FStreamName;
    mutable bool FStorageInfoKnown = false;
    // GetRegistryKeyName's answer for the base key it was last asked for.
    mutable QString FRegistryBaseKey;
    mutable QString FRegistryKeyName;
    mutable QString FRegistryValueName;
    mutable bool FRegistryNameKnown = false;
};

} // namespace HxSetting
