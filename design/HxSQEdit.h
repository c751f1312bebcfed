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

// The quick selection: chooses one property for several components of the
// form at once. The opener sets FParentForm and the chosen paths
// (SetSettings), runs it modally and after OK reads FSelected back.
class HXSETDESIGN_EXPORT TfrmQuickSelect : public QDialog
{
    Q_OBJECT

public:
    // A property path (without the component name) of the current component
    // selection, with its packed counter: the low 16 bits count the selected
    // components that have the property, the high 16 bits those for which it
    // is chosen.
    struct TCommonProp
    {
        QString Path;
        quint32 Counter;
    };

    explicit TfrmQuickSelect(QWidget *Parent = nullptr);
    ~TfrmQuickSelect() override;

    void SetSettings(const QStringList &Settings);

    // Fields, in the order of the data model.
    QPointer<QObject> FParentForm;
    // The chosen paths: component name, ".", property path.
    QStringList FSelected;
    // Sorted without regard to case after each rebuild.
    QList<TCommonProp> FCommonProps;
    // Where the components owned by FParentForm come from.
    THxComponentLister FOwnedComponents;

    // Controls
    QLabel *lblComponents, *lblProperties;
    QListWidget *lstMain;
    THxTreeView *tvwMain;
    QPushButton *btnOK, *btnCancel;
    QMenu *mnuDialog, *mnuList;
    QAction *mniWhatsThis, *mniSelectAll, *mniSelectNone, *mniListWhatsThis;

    void SetupCompList();
    void lstMainClick();
    void UpdatePropertiesList();
    void DisplayPropertiesList();
    void AddCompProps(const QString &Name);
    void AddPropsToList(const QString &CompName, const QString &Prefix, QObject *Obj,
                        QList<TCommonProp> &List);
    void AddItemToList(const QString &CompName, const QString &Path, QList<TCommonProp> &List);
    static QString MakeFullName(const QString &Prefix, const QString &PropName);
    bool ValidObjectType(const QObject *Obj) const;
    void tvwMainMouseUp(Qt::MouseButton Button, const QPoint &Point);
    void AddToAllCompsProp(const QString &Path);
    void RemoveAllCompsProp(const QString &Path);
    void SelectAll1Click();
    void SelectNone1Click();
    void DoHelp(QWidget *Control);
    void OnWhatsThis();
    void SavePosition();
    void RestorePosition();
    void FormShow();

    // The names of the selected entries of the component list, in list order.
    QStringList SelectedComponents() const;

    void setVisible(bool Visible) override;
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
