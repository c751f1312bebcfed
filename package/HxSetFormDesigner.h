// The form under design as the component editors see it, over one of the form windows.

#pragma once

#include "IDesigner.h"

#include <QPointer>
#include <QString>
#include <QtDesigner/QDesignerFormWindowInterface>

namespace HxSet {

// The form under design as the component editors see it, over one of
// Designer's form windows. An edit is one undoable step of that form window:
// every property goes through the form window's cursor (or, for the hidden
// "Settings" list, a command on the property sheet), so that the form is
// marked changed and Designer saves the new values. A linked form settings
// component on another form gets a step in its own form window.
class THxSetFormDesigner : public HxSetting::IDesigner
{
public:
    explicit THxSetFormDesigner(QDesignerFormWindowInterface *FormWindow);
    ~THxSetFormDesigner() override;

    QDesignerFormWindowInterface *FormWindow() const { return FFormWindow; }

    // The form window's main container.
    QWidget *FormUnderDesign() const override;
    // Every descendant of the form that Designer's meta database holds, with a
    // name, depth first in creation order; spacers are not components.
    QList<QObject *> FormComponents() const override;

    void BeginChange(QObject *Component, const QString &Description) override;
    void SetProperty(QObject *Component, const QString &Name, const QVariant &OldValue,
                     const QVariant &NewValue) override;
    // Ends the step; the form is marked changed.
    void EndChange() override;

private:
    QPointer<QDesignerFormWindowInterface> FFormWindow;
    QString FDescription;
    bool FInChange = false;
};

} // namespace HxSet
