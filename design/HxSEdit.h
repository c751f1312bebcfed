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

/// One chosen property of the property manager. Owned by the dialog.
class HXSETDESIGN_EXPORT THxBoundSettingInfo : public QObject
{
    Q_OBJECT

public:
    /// A setting's information owned by Parent (the dialog).
    using QObject::QObject;

    bool Encrypted = false; ///< The value is stored scrambled.
    QString ExternalName;   ///< The name the setting is kept under; empty for the default.
    QString AppSetting;     ///< The application setting it is bound to; empty for none.
    /// The leaf of the property tree that shows this path, or none.
    QTreeWidgetItem *Node = nullptr;
    /// True exactly when AppSetting is not empty.
    bool BoundToApp = false;
};

/// One generic setting of the property manager. Owned by the dialog.
class HXSETDESIGN_EXPORT THxGenSettingInfo : public QObject
{
    Q_OBJECT

public:
    /// A generic setting's information owned by Parent (the dialog).
    using QObject::QObject;

    bool Encrypted = false; ///< The value is stored scrambled.
};

/// The property manager: the modal dialog in which a settings component's
/// properties, storage place, MRU list, form options and settings are edited.
/// It never touches the component: the editor copies the state into the public
/// fields and accessors before showing it and reads it back after OK.
class HXSETDESIGN_EXPORT TfrmEditTHxSettings : public QDialog
{
    Q_OBJECT

public:
    /// Builds the dialog with every page and control, modal over Parent, in
    /// the form style; nothing of a component is shown before the editor loads it.
    explicit TfrmEditTHxSettings(QWidget *Parent = nullptr);
    /// Destroys the dialog with the setting information it owns.
    ~TfrmEditTHxSettings() override;

    /// Adds the chosen property PropName (a dotted path from a component's
    /// name) with its external name, bound application setting (empty for
    /// none) and encryption, and lists it among the selected properties.
    void AddBoundSetting(const QString &PropName, const QString &Name, const QString &AppSetting,
                         bool Encrypted);
    /// Adds the generic setting Name with its encryption.
    void AddGenSetting(const QString &Name, bool Encrypted);
    /// The application settings a property can be bound to, offered in that order.
    void AddAppSettings(const QStringList &Names);
    /// The number of chosen properties.
    int GetBoundSettingsCount() const;
    /// The number of generic settings.
    int GetGenSettingsCount() const;
    /// The chosen property Index with its external name, bound application
    /// setting and encryption. Outside 0 .. count - 1 the outputs are left as
    /// they were.
    void GetBoundSetting(int Index, QString &PropName, QString &Name, QString &AppSetting,
                         bool &Encrypted) const;
    /// The generic setting Index with its encryption. Outside 0 .. count - 1
    /// the outputs are left as they were.
    void GetGenSetting(int Index, QString &Name, bool &Encrypted) const;

    /// The form style shows every page and all four save locations; the
    /// application style only the general and generic pages, with "Registry"
    /// and "User-Defined Location". Sets the window title to match.
    void SetStyle(THxEditorStyle Style);
    /// @{
    /// Given true, set their own flag and clear the other two; given false,
    /// do nothing.
    void SetMRUFullPath(bool Value);
    void SetMRUFileName(bool Value);
    void SetMRUAbbPath(bool Value);
    /// @}

    /// The shortened sample path the menu-width sample drew last.
    QString SampleText() const { return FSampleText; }

    /// @{
    /// Dragging the menu-width sample's right edge: under way, the pointer
    /// over the edge, and where the drag started.
    bool FDragging = false;
    bool FOverEdge = false;
    int FDragStartX = 0;
    int FDragStartWidth = 0;
    /// @}
    /// The form under design whose components the property tree lists.
    QPointer<QObject> FParentForm;
    /// The chosen properties by path, each with its information.
    THxKeyedList<THxBoundSettingInfo> FBoundSettings;
    /// The generic settings by name, each with its information.
    THxKeyedList<THxGenSettingInfo> FGenSettings;
    /// The application settings a property can be bound to.
    QStringList FAppSettings;
    /// Set while the dialog fills the setting information itself, so that the
    /// controls' change handlers leave the information alone.
    bool FUpdating = false;
    /// The name of the generic setting being renamed.
    QString FOldGenName;
    /// @{
    /// The MRU list options as the editor loads them and OK reads them back:
    /// the abbreviated path's width in pixels, the length, the menu, and the
    /// display style flags.
    int FMRUMaxItemWidth = 200;
    int FMRULength = 4;
    QPointer<QMenu> FMRUMenuItem;
    bool FMRUFullPath = false;
    bool FMRUFileOnly = false;
    bool FMRUAbbPath = false;
    /// @}
    /// @{
    /// The parent form options: which of its edges, size and state are kept.
    bool FFormLeft = false;
    bool FFormTop = false;
    bool FFormHeight = false;
    bool FFormWidth = false;
    bool FFormState = false;
    /// @}
    /// @{
    /// The general options: the registry key's parts, the registry root (an
    /// index of the root list) and the save location (an index of its list).
    QString FSoftwareName;
    QString FSoftwareVersion;
    QString FCompanyName;
    int FRootKey = 0;
    int FSaveLocation = 0;
    /// @}
    /// The style SetStyle set.
    THxEditorStyle FStyle = hxesForm;
    /// Where the components owned by FParentForm come from.
    THxComponentLister FOwnedComponents;

    /// @{
    /// The dialog's controls, by the object names tests and handlers use,
    /// page by page. Owned by the dialog.
    QTabWidget *pgcMain;
    QWidget *tabGeneral, *tabMRU, *tabForm, *tabBound, *tabUnBound;
    QPushButton *btnOK, *btnCancel;
    QMenu *mnuDialog;
    QAction *mniWhatsThis;
    /// General
    QGroupBox *grpGeneral, *grpSoftware;
    QLabel *lblSaveLocation, *lblRootKey, *lblCompanyName, *lblSoftwareName, *lblSoftwareVersion;
    QComboBox *cbxSaveLocation, *cbxRootKey;
    QLineEdit *edtCompanyName, *edtSoftwareName, *edtSoftwareVersion;
    /// MRU List
    QGroupBox *grpMRU, *grpAbbPath;
    QLabel *lblMRULength, *lblMenuItem, *lblDisplayStyle, *lblAbbPath, *lblDisplayWidth, *lblSample;
    QSpinBox *edtMRULength, *edtDisplayWidth;
    QComboBox *cbxMenuItem;
    QRadioButton *btnFullPath, *btnFileOnly, *btnAbbPath;
    THxPaintBox *pbxMenuWidth;
    /// Parent Form
    QGroupBox *grpForm;
    QCheckBox *chkLeft, *chkTop, *chkWidth, *chkHeight, *chkState;
    /// Property Settings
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
    /// Generic Settings
    QGroupBox *grpGeneric, *grpGenInfo;
    THxTreeView *tvwGeneric;
    QMenu *mnuGeneric;
    QAction *mniGenAdd, *mniGenEdit, *mniGenDelete, *mniGenWhatsThis;
    QPushButton *btnAddItem, *btnEditItem, *btnDeleteItem;
    QCheckBox *chkGenEncrypted;
    /// @}

    /// Fills the property tree: the form (without its position, size and
    /// state, which the parent form options keep) and its named components,
    /// sorted without regard to case, with the chosen properties ticked.
    void GatherFormPropInfo();
    /// Adds the properties of Obj below Parent, leaving out Exclusions and
    /// descending into nested objects (an object already being listed further
    /// up is not entered again); returns how many of them are chosen.
    int AddPropsToTree(QObject *Obj, QTreeWidgetItem *Parent, const QStringList &Exclusions);
    /// Whether the object held by a property is offered through its own
    /// properties (see IsNestedObject).
    bool ValidObjectType(const QObject *Obj) const;
    /// The dotted path of Node's texts from its root; empty for none.
    static QString GetFullPropName(const QTreeWidgetItem *Node);
    /// Adds Delta to the chosen count of Node's ancestors and marks those
    /// with a count (the green ball).
    void UpdateParentCount(QTreeWidgetItem *Node, int Delta);
    /// A left click on a leaf's circle chooses the property, or removes it
    /// when it is chosen.
    void tvwPropertiesMouseUp(Qt::MouseButton Button, const QPoint &Point);
    /// Chooses the property of the leaf Node.
    void AddNodeToBoundSettings(QTreeWidgetItem *Node);
    /// Removes the property of the leaf Node from the chosen ones.
    void RemoveNodeFromBoundSettings(QTreeWidgetItem *Node);
    /// Chooses Path, shown by Node, with empty information.
    void AddNameToBoundSettings(const QString &Path, QTreeWidgetItem *Node);
    /// Removes Path from the chosen properties; nothing when it is not chosen.
    void RemoveNameFromBoundSettings(const QString &Path);
    /// Lists the chosen properties sorted without regard to case, those whose
    /// component is not on the form in italics, and selects the first.
    void RefreshSelPropsList();
    /// Enables the setting information panel, or disables and empties it.
    void EnableBoundSettingInfo(bool Enable);
    /// Shows the information of the chosen property Path; nothing when it is
    /// not chosen.
    void UpdateBoundSettingInfo(const QString &Path);
    /// The path selected on the current page ("All Properties" or "Selected
    /// Properties"); empty for none.
    QString GetCurrentPropName() const;
    /// The information of the current path; null when it is not chosen.
    THxBoundSettingInfo *GetCurrentBoundInfo() const;
    /// The Delete key and menu item of the selected list: removes the
    /// selected property.
    void DeleteFromSelected();
    /// @{
    /// The current node, page or selected entry changed: the setting
    /// information panel follows.
    void tvwPropertiesChange();
    void tvwPropertiesClick();
    void pgcCompsChange();
    void lstPropertiesClick();
    /// @}
    /// @{
    /// The setting information panel changed: the current property's
    /// information takes the new external name, application setting,
    /// encryption or binding.
    void edtExternalNameChange();
    void cbxAppSettingChange();
    void chkEncryptedClick();
    void btnUnBoundClick();
    void btnBoundClick();
    /// @}
    /// Runs the quick selection over the chosen properties; after OK the
    /// chosen properties become those it chose, and the tree and list follow.
    /// Whatever the quick selection raises propagates.
    void DoShowQuickEdit();

    /// Lists the generic settings, renamable in place.
    void SetupGenericSettings();
    /// "New Generic Setting N" with the first N no generic setting has.
    QString GetSafeUnboundName() const;
    /// Shows the encryption of the selected generic setting.
    void UpdateGenInfo();
    /// "Add": a generic setting with a new name, opened for renaming.
    void btnAddItemClick();
    /// "Edit": opens the selected generic setting for renaming.
    void btnEditItemClick();
    /// "Delete": removes the selected generic setting.
    void btnDeleteItemClick();
    /// Renaming of Node starts: remembers its old name.
    void tvwGenericEditing(QTreeWidgetItem *Node);
    /// Renaming ends with Text: the generic setting takes the new name.
    void tvwGenericEdited(QTreeWidgetItem *Node, const QString &Text);
    /// The selected generic setting changed: the buttons and the encryption follow.
    void tvwGenericChange();
    /// The selected generic setting takes the encryption box's state.
    void chkGenEncryptedClick();

    /// Shows the general, MRU and parent form options of the fields, and
    /// lists the form's named menus.
    void SetupForm();
    /// Enables the MRU options when the length is above 0, the abbreviated
    /// path's ones only with that style.
    void EnableMRUControls();
    /// The registry root is offered only for the registry location.
    void cbxSaveLocationChange();
    /// @{
    /// The MRU length or display style changed: the MRU options follow.
    void edtMRULengthChange();
    void DisplayStyleClick();
    /// @}
    /// The display width changed: the sample is drawn at the new width.
    void edtDisplayWidthChange();
    /// Draws the menu-width sample: a frame as wide as the display width and
    /// a sample path shortened to fit it (see SampleText).
    void pbxMenuWidthPaint(QPainter &Painter);
    /// @{
    /// Dragging the sample's right edge sets the display width (100 to 300).
    void pbxMenuWidthMouseDown(QMouseEvent *Event);
    void pbxMenuWidthMouseMove(QMouseEvent *Event);
    void pbxMenuWidthMouseUp(QMouseEvent *Event);
    /// @}
    /// The pointer left the sample: the resize cursor goes.
    void GenMouseMove();

    /// Shows the help pop-up of Control (or of its nearest parent with a topic).
    void DoHelp(QWidget *Control);
    /// The "What's This?" menu items: help on the control under the mouse.
    void OnWhatsThis();
    /// Remembers the dialog's place and page in the registry; nothing is
    /// reported when that fails.
    void SavePosition();
    /// Takes the remembered place and page, if any, before the dialog is shown.
    void RestorePosition();

    /// OK: reads the options back into the fields and accepts.
    void btnOKClick();
    /// Cancel: rejects; the fields keep what the editor loaded.
    void btnCancelClick();
    /// Runs before the dialog appears: its place, the options, the generic
    /// settings and, in the form style, the property tree.
    void FormShow();

    /// Showing runs FormShow and fits the dialog before the window exists.
    void setVisible(bool Visible) override;
    /// Closing (OK, Cancel, Escape, the close box) remembers the place of a
    /// shown dialog, then ends it with Result.
    void done(int Result) override;

protected:
    /// The selected list's Delete and moving keys, and the pointer over the
    /// sample's frame.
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
    /// The form's components while the tree is built, and the objects being
    /// listed on the way down.
    QList<QObject *> FComponents;
    QSet<const QObject *> FObjectsBeingListed;
    /// The menus the menu item list offers, by entry.
    QList<QPointer<QMenu>> FMenuItems;
};

/// Sets a dialog's font a little smaller than the desktop's, so that the
/// texts fit the fixed client area.
HXSETDESIGN_EXPORT void UseCompactFont(QWidget *Dialog);

/// Gives a dialog its client area of Design, or, where its texts need more
/// room at the user's font or scale, the least size its layout needs; the
/// border stays fixed.
HXSETDESIGN_EXPORT void FitDialog(QWidget *Dialog, QSize Design);

/// Checks or unchecks a radio button, also one of an exclusive group.
HXSETDESIGN_EXPORT void SetRadioChecked(QRadioButton *Button, bool Checked);

} // namespace HxSetting
