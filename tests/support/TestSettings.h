#pragma once

#include "THxSetting.h"

#include <QObject>
#include <QString>

// Settings as a form's settings component makes them, owned by Form (a test
// form's widget) and destroyed with it.

// Bound to Path, with its initial value gathered from the property.
inline HxSetting::THxSetting *BoundSetting(QObject *Form, const QString &Path,
                                           const QString &Name = QString())
{
    auto *setting = new HxSetting::THxSetting(Form);
    setting->SetBoundProperty(Path);
    setting->SetName(Name);
    setting->GatherInitVal();
    return setting;
}

// A general value named Name.
inline HxSetting::THxSetting *GeneralSetting(QObject *Form, const QString &Name)
{
    auto *setting = new HxSetting::THxSetting(Form);
    setting->SetName(Name);
    return setting;
}
