// Settings that survive an upgrade: a new SoftwareVersion is a new registry
// key, which starts empty. With CarryOver set, the first restore of a version
// copies what the newest older version kept; the older key stays as it is.

#include "hx/Registry.h"
#include "SettingsLookup_p.h"
#include "THxSettings.h"
#include "THxSettings_p.h"

#include <algorithm>

namespace HxSetting {

namespace {

// A part that is a number; leading zeros allowed, no sign.
bool NumberPart(QStringView Part, qulonglong &Value)
{
    if (Part.isEmpty() ||
        !std::all_of(Part.begin(), Part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    bool ok = false;
    Value = Part.toULongLong(&ok);
    return ok;
}

// Whether the open key, or any key below it, holds a value.
bool HoldsValues(hx::TRegistry &Registry, const QString &Path)
{
    if (!Registry.OpenKey(u'\\' + Path, false))
        return false;
    QStringList names;
    Registry.GetValueNames(names);
    if (!names.isEmpty())
        return true;
    QStringList keys;
    Registry.GetKeyNames(keys);
    for (const QString &key : std::as_const(keys))
        if (HoldsValues(Registry, Path + u'\\' + key))
            return true;
    return false;
}

// Copies every value and key below From to To, with the stored types.
void CopyTree(hx::TRegistry &Source, hx::TRegistry &Target, const QString &From, const QString &To)
{
    if (!Source.OpenKey(u'\\' + From, false))
        return;
    Target.OpenKey(u'\\' + To, true);
    QStringList names;
    Source.GetValueNames(names);
    for (const QString &name : std::as_const(names)) {
        quint32 type = 0;
        QByteArray data;
        if (Source.ReadRawData(name, type, data))
            Target.WriteRawData(name, type, data);
    }
    QStringList keys;
    Source.GetKeyNames(keys);
    for (const QString &key : std::as_const(keys))
        CopyTree(Source, Target, From + u'\\' + key, To + u'\\' + key);
}

} // namespace

int CompareSoftwareVersions(const QString &A, const QString &B)
{
    const QList<QStringView> a = QStringView(A).split(u'.');
    const QList<QStringView> b = QStringView(B).split(u'.');
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
        qulonglong x = 0;
        qulonglong y = 0;
        int order = 0;
        if (NumberPart(a.at(i), x) && NumberPart(b.at(i), y))
            order = x < y ? -1 : (x > y ? 1 : 0);
        else
            order = a.at(i).compare(b.at(i), Qt::CaseInsensitive);
        if (order != 0)
            return order < 0 ? -1 : 1;
    }
    // "1.9" comes before "1.9.1".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

void THxSettingsPrivate::CarryOverFromOlderVersion(const QString &Leaf)
{
    if (!FCarryOver || FSoftwareVersion.isEmpty() || FSoftwareVersion.contains(u'\\'))
        return;
    const QString target = q_ptr->GetSettingsKeyPath(Leaf);
    hx::TRegistry registry(RootOf(FRegistryRootKey));
    if (HoldsValues(registry, target))
        return;
    // The versions are the keys beside this one, under the software's key.
    QString versionsKey = QStringLiteral("Software");
    for (const QString *part : {&FCompanyName, &FSoftwareName})
        if (!part->isEmpty())
            versionsKey += u'\\' + *part;
    if (!registry.OpenKey(u'\\' + versionsKey, false))
        return;
    QStringList versions;
    registry.GetKeyNames(versions);
    versions.removeIf([&](const QString &Version) {
        return CompareSoftwareVersions(Version, FSoftwareVersion) >= 0;
    });
    std::stable_sort(versions.begin(), versions.end(), [](const QString &A, const QString &B) {
        return CompareSoftwareVersions(A, B) > 0;
    });
    for (const QString &version : std::as_const(versions)) {
        const QString source = versionsKey + u'\\' + version + u'\\' + Leaf;
        if (!HoldsValues(registry, source))
            continue;
        hx::TRegistry writer(RootOf(FRegistryRootKey));
        CopyTree(registry, writer, source, target);
        // Written within the restore, so that a hive that cannot be written is
        // an error here rather than a warning when the accessor is released.
        writer.Flush();
        return;
    }
}

bool THxSettings::GetCarryOver() const
{
    return d_func()->FCarryOver;
}

void THxSettings::SetCarryOver(bool Value)
{
    d_func()->FCarryOver = Value;
}

} // namespace HxSetting
