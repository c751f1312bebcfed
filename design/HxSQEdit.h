// The quick selection: one property chosen for several components of the form at once.

#pragma once

#include "HxDesignGlobal.h"
#include "HxDialogPosition.h"
#include "HxFormComponents.h"

#include <memory>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

namespace HxSetting {

class THxDialogHelp;
class THxTreeView;

/// The quick selection: chooses one property for several components of the
/// form at once. The opener sets FParentForm and the chosen paths
/// (SetSettings), runs it modally and after OK reads FSelected back.
class HXSETDESIGN_EXPORT TfrmQuickSelect : public QDialog
{
    Q_OBJECT

public:
    /// A property path (without the component name) of the current component
    /// selection, with its packed counter: the low 16 bits count the selected
    /// components that have the property, the high 16 bits those for which it
    /// is chosen.
    struct TCommonProp
    {
        QString Path;    ///< The property path, as the property list shows it.
        quint32 Counter; ///< Selected components having it (low 16 bits), choosing it (high 16).
    };

    /// Builds the dialog and its controls, modal over Parent; nothing is listed
    /// before it is shown.
    explicit TfrmQuickSelect(QWidget *Parent = nullptr);
    /// Destroys the dialog; the form and its components are left alone.
    ~TfrmQuickSelect() override;

    /// Sets the chosen paths (component name, ".", property path) the dialog
    /// starts from; it changes them in FSelected.
    void SetSettings(const QStringList &Settings);

    /// The form whose components are listed; none lists nothing.
    QPointer<QObject> FParentForm;
    /// The chosen paths: component name, ".", property path.
    QStringList FSelected;
    /// Sorted without regard to case after each rebuild.
    QList<TCommonProp> FCommonProps;
    /// Where the components owned by FParentForm come from.
    THxComponentLister FOwnedComponents;

    /// @{
    /// The dialog's controls, by the object names tests and handlers use:
    /// the component list (lstMain) with its menu, the property list (tvwMain),
    /// OK and Cancel, and the dialog's "What's This?" menu. Owned by the dialog.
    QLabel *lblComponents, *lblProperties;
    QListWidget *lstMain;
    THxTreeView *tvwMain;
    QPushButton *btnOK, *btnCancel;
    QMenu *mnuDialog, *mnuList;
    QAction *mniWhatsThis, *mniSelectAll, *mniSelectNone, *mniListWhatsThis;
    /// @}

    /// Lists the form and its components (not other forms) sorted without
    /// regard to case, and makes the first one current.
    void SetupCompList();
    /// The selection of the component list changed: the property list follows.
    void lstMainClick();
    /// Rebuilds FCommonProps from the selected components' properties.
    void UpdatePropertiesList();
    /// Shows the properties every selected component has: a tick where all of
    /// them choose it, a grey tick where some do.
    void DisplayPropertiesList();
    /// Adds the properties of the component (or the form) named Name.
    void AddCompProps(const QString &Name);
    /// Adds the properties of Obj under Prefix, descending into nested objects;
    /// an object already being listed further up is not entered again.
    void AddPropsToList(const QString &CompName, const QString &Prefix, QObject *Obj,
                        QList<TCommonProp> &List);
    /// Counts Path for one more component in List, and as chosen where
    /// FSelected holds it for CompName.
    void AddItemToList(const QString &CompName, const QString &Path, QList<TCommonProp> &List);
    /// Prefix and PropName joined by a dot; PropName alone for an empty prefix.
    static QString MakeFullName(const QString &Prefix, const QString &PropName);
    /// Whether the object held by a property is offered through its own
    /// properties (see IsNestedObject).
    bool ValidObjectType(const QObject *Obj) const;
    /// A left click on a property's icon chooses it for every selected
    /// component, or removes it from all of them where all chose it.
    void tvwMainMouseUp(Qt::MouseButton Button, const QPoint &Point);
    /// Chooses Path for every selected component.
    void AddToAllCompsProp(const QString &Path);
    /// Removes Path from every selected component.
    void RemoveAllCompsProp(const QString &Path);
    /// The "Select All" menu item: selects every component.
    void SelectAll1Click();
    /// The "Select None" menu item: clears the component selection.
    void SelectNone1Click();
    /// Shows the help pop-up of Control (or of its nearest parent with a topic).
    void DoHelp(QWidget *Control);
    /// The "What's This?" menu items: help on the control under the mouse.
    void OnWhatsThis();
    /// Remembers the dialog's place in the registry; nothing is reported when
    /// that fails.
    void SavePosition();
    /// Takes the remembered place, if any, before the dialog is shown.
    void RestorePosition();
    /// Runs before the dialog appears: its place, then the component list.
    void FormShow();

    /// The names of the selected entries of the component list, in list order.
    QStringList SelectedComponents() const;

    /// Showing runs FormShow and fits the dialog before the window exists.
    void setVisible(bool Visible) override;
    /// Closing remembers the place of a shown dialog, then ends it with Result.
    void done(int Result) override;

private:
    void CreateControls();
    QList<QObject *> OwnedComponents() const;

    std::unique_ptr<THxDialogHelp> FHelp;
    THxRememberedPlace FPlace;
    QList<QObject *> FComponents;
    QSet<const QObject *> FObjectsBeingListed;
    bool FSelecting = false;
};

} // namespace HxSetting
