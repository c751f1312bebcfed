#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QVariant>

class QDesignerFormWindowInterface;
class QObject;
class QWidget;

namespace HxSet {

// The form under design as the component editors see it, over one of
// Designer's form windows. A change is one undoable step of that form window:
// every property goes through the form window's cursor (or, for the hidden
// "Settings" list, a command on the property sheet), so that the form is
// marked changed and Designer saves the new values.
class THxSetFormDesigner
{
public:
    explicit THxSetFormDesigner(QDesignerFormWindowInterface *FormWindow);
    ~THxSetFormDesigner();

    QDesignerFormWindowInterface *FormWindow() const { return FFormWindow; }

    // The form under design: the form window's main container.
    QWidget *Form() const;
    // The developer's objects on the form, depth first in creation order:
    // every descendant of the form that Designer's meta database holds, with a
    // name; spacers are not components.
    QList<QObject *> Components() const;

    void BeginChange(const QString &Description);
    void SetProperty(QObject *Component, const QString &Name, const QVariant &Value);
    // Ends the step; the form is marked changed.
    void EndChange();

private:
    void SetOnFormWindow(QDesignerFormWindowInterface *FormWindow, QObject *Component,
                         const QString &Name, const QVariant &Value);
    void PassOnToLinkedForms(QObject *Component, const QString &Name, const QVariant &Value);

    QPointer<QDesignerFormWindowInterface> FFormWindow;
    QString FDescription;
    bool FInChange = false;
};

} // namespace HxSet
