// The property manager: the dialog in which a settings component's settings are edited.

#pragma once

#include "HxDesignGlobal.h"
#include "HxDesignText.h"
#include "HxDialogPosition.h"
#include "HxFormComponents.h"
#include "HxSettingTypes.h"

#include <memory>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QAction;
class QMouseEvent;
class QPainter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeWidgetItem;
class QWidget;

namespace HxSetting {

class THxDialogHelp;
class THxPaintBox;
class THxTreeView;

// One chosen property of the property manager. Owned by the dialog.
class HXSETDESIGN_EXPORT THxBoundSettingInfo : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool Encrypted = false;
    QString ExternalName;
    QString AppSetting;
    // The leaf of the property tree that shows this path, or none.
    QTreeWidgetItem *Node = nullptr;
    // True exactly when AppSetting is not empty.
    bool BoundToApp = false;
};

// One generic setting of the property manager. Owned by the dialog.
class HXSETDESIGN_EXPORT THxGenSettingInfo : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool Encrypted = false;
};

// The property manager: the modal dialog in which a settings component's
// properties, storage place, MRU list, form options and settings are edited.
// It never touches the component: the editor copies the state into the public
// fields and accessors before showing it and reads it back after OK.
class HXSETDESIGN_EXPORT TfrmEditTHxSettings : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmEditTHxSettings(QWidget *Parent = nullptr);
    ~TfrmEditTHxSettings() override;

    // Loading and reading back, for the editors.
    void AddBoundSetting(const QString &PropName, const QString &Name, const QString &AppSetting,
                         bool Encrypted);
    void AddGenSetting(const QString &Name, bool Encrypted);
    void AddAppSettings(const QStringList &Names);
    int GetBoundSettingsCount() const;
    int GetGenSettingsCount() const;
    // Outside 0 .. count - 1 the outputs are left as they were.
    void GetBoundSetting(int Index, QString &PropName, QString &Name, QString &AppSetting,
                         bool &Encrypted) const;
    void GetGenSetting(int Index, QString &Name, bool &Encrypted) const;

    void SetStyle(THxEditorStyle Style);
    // Given true, set their own flag and clear the other two; given false,
    // do nothing.
    void SetMRUFullPath(bool Value);
    void SetMRUFileName(bool Value);
    void SetMRUAbbPath(bool Value);

    // The shortened sample path the menu-width sample drew last.
    QString SampleText() const { return FSampleText; }

    // Fields, in the order of the data model; the editors use them directly.
    bool FDragging = false;
    bool FOverEdge = false;
    int FDragStartX = 0;
    int FDragStartWidth = 0;
    QPointer<QObject> FParentForm;
    THxKeyedList<THxBoundSettingInfo> FBoundSettings;
    THxKeyedList<THxGenSettingInfo> FGenSettings;
    QStringList FAppSettings;
    bool FUpdating = false;
    QString FOldGenName;
    int FMRUMaxItemWidth = 200;
    int FMRULength = 4;
    QPointer<QMenu> FMRUMenuItem;
    bool FMRUFullPath = false;
    bool FMRUFileOnly = false;
    bool FMRUAbbPath = false;
    bool FFormLeft = false;
    bool FFormTop = false;
    bool FFormHeight = false;
    bool FFormWidth = false;
    bool FFormState = false;
    QString FSoftwareName;
    QString FSoftwareVersion;
    QString FCompanyName;
    int FRootKey = 0;
    int FSaveLocation = 0;
    THxEditorStyle FStyle = hxesForm;
    // Where the components owned by FParentForm come from.
    THxComponentLister FOwnedComponents;

    // Controls, by the names the handlers use.
    QTabWidget *pgcMain;
    QWidget *tabGeneral, *tabMRU, *tabForm, *tabBound, *tabUnBound;
    QPushButton *btnOK, *btnCancel;
    QMenu *mnuDialog;
    QAction *mniWhatsThis;
    // General
    QGroupBox *grpGeneral, *grpSoftware;
    QLabel *lblSaveLocation, *lblRootKey, *lblCompanyName, *lblSoftwareName, *lblSoftwareVersion;
    QComboBox *cbxSaveLocation, *cbxRootKey;
    QLineEdit *edtCompanyName, *edtSoftwareName, *edtSoftwareVersion;
    // MRU List
    QGroupBox *grpMRU, *grpAbbPath;
    QLabel *lblMRULength, *lblMenuItem, *lblDisplayStyle, *lblAbbPath, *lblDisplayWidth, *lblSample;
    QSpinBox *edtMRULength, *edtDisplayWidth;
    QComboBox *cbxMenuItem;
    QRadioButton *btnFullPath, *btnFileOnly, *btnAbbPath;
    THxPaintBox *pbxMenuWidth;
    // Parent Form
    QGroupBox *grpForm;
    QCheckBox *chkLeft, *chkTop, *chkWidth, *chkHeight, *chkState;
    // Property Settings
    QGroupBox *grpBound, *grpSettingInfo;
    QTabWidget *pgcComps;
    QWidget *tabAllProps, *tabSelProps;
    THxTreeView *tvwProperties;
    QListWidget *lstProperties;
    QMenu *mnuTree, *mnuSelected;
    QAction *mniTreeExpandAll, *mniTreeCollapseAll, *mniQuickSelect, *mniTreeWhatsThis;
    QAction *mniDeleteSelected, *mniSelWhatsThis;
    QRadioButton *btnUnBound, *btnBound;
    QLabel *lblExternalName, *lblAppSetting;
    QLineEdit *edtExternalName;
    QCheckBox *chkEncrypted;
    QComboBox *cbxAppSetting;
    // Generic Settings
    QGroupBox *grpGeneric, *grpGenInfo;
    THxTreeView *tvwGeneric;
    QMenu *mnuGeneric;
    QAction *mniGenAdd, *mniGenEdit, *mniGenDelete, *mniGenWhatsThis;
    QPushButton *btnAddItem, *btnEditItem, *btnDeleteItem;
    QCheckBox *chkGenEncrypted;

    // Property tree and selected list
    void GatherFormPropInfo();
    int AddPropsToTree(QObject *Obj, QTreeWidgetItem *Parent, const QStringList &Exclusions);
    bool ValidObjectType(const QObject *Obj) const;
    static QString GetFullPropName(const QTreeWidgetItem *Node);
    void UpdateParentCount(QTreeWidgetItem *Node, int Delta);
    void tvwPropertiesMouseUp(Qt::MouseButton Button, const QPoint &Point);
    void AddNodeToBoundSettings(QTreeWidgetItem *Node);
    void RemoveNodeFromBoundSettings(QTreeWidgetItem *Node);
    void AddNameToBoundSettings(const QString &Path, QTreeWidgetItem *Node);
    void RemoveNameFromBoundSettings(const QString &Path);
    void RefreshSelPropsList();
    void EnableBoundSettingInfo(bool Enable);
    void UpdateBoundSettingInfo(const QString &Path);
    QString GetCurrentPropName() const;
    THxBoundSettingInfo *GetCurrentBoundInfo() const;
    void DeleteFromSelected();
    void tvwPropertiesChange();
    void tvwPropertiesClick();
    void pgcCompsChange();
    void lstPropertiesClick();
    void edtExternalNameChange();
    void cbxAppSettingChange();
    void chkEncryptedClick();
    void btnUnBoundClick();
    void btnBoundClick();
    void DoShowQuickEdit();

    // Generic settings
    void SetupGenericSettings();
    QString GetSafeUnboundName() const;
    void UpdateGenInfo();
    void btnAddItemClick();
    void btnEditItemClick();
    void btnDeleteItemClick();
    void tvwGenericEditing(QTreeWidgetItem *Node);
    void tvwGenericEdited(QTreeWidgetItem *Node, const QString &Text);
    void tvwGenericChange();
    void chkGenEncryptedClick();

    // General, MRU and form options
    void SetupForm();
    void EnableMRUControls();
    void cbxSaveLocationChange();
    void edtMRULengthChange();
    void DisplayStyleClick();
    void edtDisplayWidthChange();
    void pbxMenuWidthPaint(QPainter &Painter);
    void pbxMenuWidthMouseDown(QMouseEvent *Event);
    void pbxMenuWidthMouseMove(QMouseEvent *Event);
    void pbxMenuWidthMouseUp(QMouseEvent *Event);
    void GenMouseMove();

    // Help and remembered position
    void DoHelp(QWidget *Control);
    void OnWhatsThis();
    void SavePosition();
    void RestorePosition();

    void btnOKClick();
    void btnCancelClick();
    void FormShow();

    void setVisible(bool Visible) override;
    void done(int Result) override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void CreateControls();
    QWidget *CreateGeneralPage();
    QWidget *CreateMRUPage();
    QWidget *CreateFormPage();
    QWidget *CreateBoundPage();
    QWidget *CreateGenericPage();
    void ConnectHandlers();
    QList<QObject *> OwnedComponents() const;
    void InsertSelProp(const QString &Path);
    void SetAbbPathEnabled(bool Enable);

    std::unique_ptr<THxDialogHelp> FHelp;
    THxRememberedPlace FPlace;
    QString FSampleText;
    // The form's components while the tree is built, and the objects being
    // listed on the way down.
    QList<QObject *> FComponents;
    QSet<const QObject *> FObjectsBeingListed;
    // The menus the menu item list offers, by entry.
    QList<QPointer<QMenu>> FMenuItems;
};

// Sets a dialog's font a little smaller than the desktop's, so that the
// texts fit the fixed client area.
HXSETDESIGN_EXPORT void UseCompactFont(QWidget *Dialog);

// Gives a dialog its client area of Design, or, where its texts need more
// room at the user's font or scale, the least size its layout needs; the
// border stays fixed.
HXSETDESIGN_EXPORT void FitDialog(QWidget *Dialog, QSize Design);

// Checks or unchecks a radio button, also one of an exclusive group.
HXSETDESIGN_EXPORT void SetRadioChecked(QRadioButton *Button, bool Checked);

} // namespace HxSetting
