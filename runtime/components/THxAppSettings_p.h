#pragma once

// Internal to the library: the state of a THxAppSettings and its links.

#include "THxAppSettings.h"
#include "THxSetting.h"
#include "THxSettings_p.h"

#include <QPointer>

namespace HxSetting {

class THxAppSettingsPrivate : public THxSettingsPrivate
{
    Q_DECLARE_PUBLIC(THxAppSettings)

public:
    explicit THxAppSettingsPrivate(QWidget *Form);

    void FormCtrlDestroyed(QObject *Gone);
    // Links the form components of the application whose AppSettingsCtrl names
    // this component but could not be resolved when their form loaded.
    void LinkWaitingForms();
    bool RunTimeChangeAllowed() const override;
    [[noreturn]] void RefuseRunTimeChange(const char *PropertyName) const override;
    template <typename Setter> void PassOnWhileDesigning(Setter &&Apply);

    // A linked form component; its address is kept apart, to be compared while
    // the component is being destroyed, when it may no longer be looked at.
    struct TFormLink
    {
        QPointer<THxFormSettings> Ctrl;
        const QObject *Address;
        QMetaObject::Connection Hook;
    };

    // The values as the last save left them: a shutdown event after the
    // first saves again only when one of them has changed since.
    void KeepSavedValues();
    bool ChangedSinceSave() const;
    QList<THxSmallVariant> FSavedValues;

    THxAppSaveLocType FSaveLocation = hxalRegistry;
    QList<TFormLink> FFormCtrls;
    // The form this component sits on, whose first Polish ends the loading.
    QPointer<QWidget> FForm;
};

} // namespace HxSetting
