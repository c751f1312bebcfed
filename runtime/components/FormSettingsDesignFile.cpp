// The design-file list "Settings": one group of plain values per setting, kept
// in the .ui file as a string list and handed back by uic or QUiLoader while
// the form is created.

#include "HxErrorReport.h"
#include "THxFormSettings.h"
#include "THxFormSettings_p.h"
#include "THxSetting.h"

namespace HxSetting {

QString THxSettings::DFMBooleanText(bool Value)
{
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

bool THxSettings::SplitDFMGroups(const QStringList &Values, int GroupSize, int BooleanAt,
                                 QList<QStringList> &Groups)
{
    const QString who =
        objectName().isEmpty() ? QString() : QStringLiteral(" of \"%1\"").arg(objectName());
    if (Values.size() % GroupSize != 0) {
        ReportError(this, QStringLiteral("Settings list%1 has %2 values, which do not form "
                                         "complete groups of %3; no settings were read")
                              .arg(who)
                              .arg(Values.size())
                              .arg(GroupSize));
        return false;
    }
    for (qsizetype i = BooleanAt; i < Values.size(); i += GroupSize) {
        const QString &text = Values.at(i);
        if (text.compare(u"True", Qt::CaseInsensitive) != 0 &&
            text.compare(u"False", Qt::CaseInsensitive) != 0) {
            ReportError(this, QStringLiteral("Settings list%1: value %2 is \"%3\" where True or "
                                             "False is expected; no settings were read")
                                  .arg(who)
                                  .arg(i + 1)
                                  .arg(text));
            return false;
        }
    }
    for (qsizetype i = 0; i < Values.size(); i += GroupSize)
        Groups.append(Values.mid(i, GroupSize));
    return true;
}

void THxSettings::setSettings(const QStringList &Values)
{
    Q_D(THxSettings);
    // While the form loads, reading appends; uic's retranslateUi() may set a
    // list not marked notr="true" once more, which must not add it twice.
    if (!LoadedDone()) {
        if (Values.isEmpty() || Values != d->FLastDFMRead)
            ReadDFMSettings(Values);
        d->FLastDFMRead = Values;
        return;
    }
    // uic's retranslateUi sets the list again on a language change.
    if (Values == WriteDFMSettings())
        return;
    if (!IsDesigning()) {
        // A list that differs now can only be a translated one: property paths
        // must not be translated (mark the property notr="true").
        ReportError(this, QStringLiteral("Settings list of \"%1\" changed after the form has "
                                         "loaded; the change is ignored")
                              .arg(objectName()));
        return;
    }
    // The component editors set the list they have just built.
    ClearSettings();
    ReadDFMSettings(Values);
    for (THxSetting *setting : std::as_const(d->FSettings))
        d->GrabComponent(setting);
}

// The application component's pattern: Name and Encrypted, no owner.
void THxSettings::ReadDFMSettings(const QStringList &Values)
{
    Q_D(THxSettings);
    QList<QStringList> groups;
    if (!SplitDFMGroups(Values, 2, 1, groups))
        return;
    for (const QStringList &group : std::as_const(groups)) {
        auto *setting = new THxSetting(nullptr);
        setting->SetName(group.at(0));
        setting->SetEncrypted(DFMBoolean(group.at(1)));
        d->FSettings.append(setting);
    }
}

QStringList THxSettings::WriteDFMSettings() const
{
    Q_D(const THxSettings);
    QStringList values;
    for (const THxSetting *setting : d->FSettings)
        values << setting->GetName() << DFMBooleanText(setting->GetEncrypted());
    return values;
}

// Name, BoundProperty, RelAppSetting, Encrypted; owned by the component while
// designing and by the form at run time.
void THxFormSettings::ReadDFMSettings(const QStringList &Values)
{
    Q_D(THxFormSettings);
    QList<QStringList> groups;
    if (!SplitDFMGroups(Values, 4, 3, groups))
        return;
    QObject *owner = IsDesigning() ? static_cast<QObject *>(this) : d->FForm.data();
    for (const QStringList &group : std::as_const(groups)) {
        auto *setting = new THxSetting(owner);
        setting->SetName(group.at(0));
        setting->SetBoundProperty(group.at(1));
        setting->SetRelAppSetting(group.at(2));
        setting->SetEncrypted(DFMBoolean(group.at(3)));
        d->FSettings.append(setting);
    }
}

QStringList THxFormSettings::WriteDFMSettings() const
{
    Q_D(const THxFormSettings);
    QStringList values;
    for (THxSetting *setting : d->FSettings) {
        // A component renamed in the designer keeps its settings.
        if (!setting->GetBoundProperty().isEmpty())
            setting->UpdateProperty();
        values << setting->GetName() << setting->GetBoundProperty() << setting->GetRelAppSetting()
               << DFMBooleanText(setting->GetEncrypted());
    }
    return values;
}

} // namespace HxSetting
