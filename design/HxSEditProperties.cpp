// The property manager's "Property Settings" page: the property tree, the
// selected list, the setting information panel and the quick selection.
#include "HxDesignControls.h"
#include "HxDesignText.h"
#include "HxFormComponents.h"
#include "HxModalRunner.h"
#include "HxSEdit.h"
#include "HxSQEdit.h"
#include "PublishedProperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>

namespace HxSetting {

namespace {

// The form's position, size and state belong to the "Parent Form" options.
const QStringList &FormExclusions()
{
    // Left out for the form alone, and only at its top level: AddPropsToTree passes an empty list
    // when it goes into a nested object.
    static const QStringList names = {QStringLiteral("Left"), QStringLiteral("Top"),
                                      QStringLiteral("Width"), QStringLiteral("Height"),
                                      QStringLiteral("WindowState")};
    return names;
}

} // namespace

// Building the tree

void TfrmEditTHxSettings::GatherFormPropInfo()
{
    tvwProperties->clear();
    // Clearing the tree deletes its items, so the Node pointers are reset even when there is no
    // form to list. AddPropsToTree sets Node again for entries whose path turns up in the new
    // tree; the others keep null, which RemoveNameFromBoundSettings checks for.
    for (const auto &entry : FBoundSettings.Entries())
        entry.Object->Node = nullptr;
    if (!FParentForm)
        return;

    // Has to be filled before AddPropsToTree runs, since ValidObjectType hands it to
    // IsNestedObject. It is emptied at the end so that no component pointers are kept between
    // rebuilds.
    FComponents = OwnedComponents();
    QList<QObject *> components{FParentForm.data()};
    for (QObject *component : std::as_const(FComponents))
        if (!component->objectName().isEmpty() && component != FParentForm)
            components.append(component);
    std::stable_sort(components.begin(), components.end(), [](QObject *A, QObject *B) {
        return CompareText(A->objectName(), B->objectName()) < 0;
    });

    for (QObject *component : components) {
        QTreeWidgetItem *root = tvwProperties->AddNode(nullptr, component->objectName());
        const QStringList exclusions = component == FParentForm ? FormExclusions() : QStringList();
        const int count = AddPropsToTree(component, root, exclusions);
        UpdateParentCount(root, count);
        tvwProperties->SetImageIndex(root, count > 0 ? 3 : 2);
        // Nested calls have already added their counts to this root through UpdateParentCount.
        // Writing the returned total over that sum keeps deeper levels from being counted twice.
        THxTreeView::SetData(root, count > 0 ? count : 0);
    }
    FComponents.clear();
}

// Adds a node under Parent for each listed property of Obj and returns how many chosen settings
// lie below it, at any depth. Icon 1 marks a chosen leaf, 3 a parent with chosen settings below it
// and 2 a parent with none. For a component with Caption and Font.Color chosen, the call for Font
// returns 1 and the call for the component 1 + 1 = 2.
int TfrmEditTHxSettings::AddPropsToTree(QObject *Obj, QTreeWidgetItem *Parent,
                                        const QStringList &Exclusions)
{
    if (!Obj)
        return 0;
    // An object that holds, through its own properties, one of the objects
    // being listed is not entered again.
    if (FObjectsBeingListed.contains(Obj))
        return 0;
    FObjectsBeingListed.insert(Obj);
    int result = 0;
    for (const THxPublishedProperty &prop : GetPublishedProperties(Obj)) {
        if (prop.IsObject) {
            QObject *value = prop.Object;
            if (!value || !ValidObjectType(value))
                continue;
            QTreeWidgetItem *child = tvwProperties->AddNode(Parent, prop.Name);
            const int sub = AddPropsToTree(value, child, {});
            // An object whose listing produced no nodes counts as a leaf and can itself be a
            // chosen setting; sub is then 0, so adding it below changes nothing.
            if (child->childCount() > 0) {
                UpdateParentCount(child, sub);
                tvwProperties->SetImageIndex(child, sub > 0 ? 3 : 2);
                THxTreeView::SetData(child, sub);
            } else if (THxBoundSettingInfo *info = FBoundSettings.Find(GetFullPropName(child))) {
                tvwProperties->SetImageIndex(child, 1);
                info->Node = child;
                ++result;
            }
            result += sub;
        } else if (IndexOfText(Exclusions, prop.Name) < 0) {
            QTreeWidgetItem *leaf = tvwProperties->AddNode(Parent, prop.Name);
            if (THxBoundSettingInfo *info = FBoundSettings.Find(GetFullPropName(leaf))) {
                tvwProperties->SetImageIndex(leaf, 1);
                info->Node = leaf;
                ++result;
            }
        }
    }
    // Taken out on the way back, so the set holds just the chain of objects from the component
    // down to the current one. An object held by two properties is thus listed under both, and
    // only a cycle is cut.
    FObjectsBeingListed.remove(Obj);
    return result;
}

bool TfrmEditTHxSettings::ValidObjectType(const QObject *Obj) const
{
    return IsNestedObject(Obj, FComponents);
}

// Walks up from Node and puts each ancestor's text in front, which gives the key used in
// FBoundSettings: Color under Font under Label1 becomes Label1.Font.Color. A null Node gives an
// empty string.
QString TfrmEditTHxSettings::GetFullPropName(const QTreeWidgetItem *Node)
{
    QStringList names;
    for (; Node; Node = Node->parent())
        names.prepend(Node->text(0));
    return names.join(u'.');
}

// Starts at the parent, so Node's own count and icon are left to the caller. With Delta -1, a
// parent whose count goes from 1 to 0 changes from icon 3 to icon 2. Node must not be null.
void TfrmEditTHxSettings::UpdateParentCount(QTreeWidgetItem *Node, int Delta)
{
    for (QTreeWidgetItem *parent = Node->parent(); parent; parent = parent->parent()) {
        const int count = THxTreeView::Data(parent) + Delta;
        THxTreeView::SetData(parent, count);
        tvwProperties->SetImageIndex(parent, count > 0 ? 3 : 2);
    }
}

// Choosing

void TfrmEditTHxSettings::tvwPropertiesMouseUp(Qt::MouseButton Button, const QPoint &Point)
{
    if (Button != Qt::LeftButton)
        return;
    QTreeWidgetItem *node = tvwProperties->IconAt(Point);
    if (!node)
        return;
    if (node->childCount() == 0) {
        if (THxTreeView::ImageIndex(node) != 0) {
            tvwProperties->SetImageIndex(node, 0);
            RemoveNodeFromBoundSettings(node);
            EnableBoundSettingInfo(false);
        } else {
            tvwProperties->SetImageIndex(node, 1);
            // The entry must exist before the panel is filled, because UpdateBoundSettingInfo
            // looks it up by path. The controls are enabled in between because that method only
            // switches off the ones that do not apply.
            AddNodeToBoundSettings(node);
            EnableBoundSettingInfo(true);
            UpdateBoundSettingInfo(GetFullPropName(node));
        }
    }
    tvwProperties->viewport()->update();
}

void TfrmEditTHxSettings::AddNodeToBoundSettings(QTreeWidgetItem *Node)
{
    AddNameToBoundSettings(GetFullPropName(Node), Node);
}

void TfrmEditTHxSettings::RemoveNodeFromBoundSettings(QTreeWidgetItem *Node)
{
    RemoveNameFromBoundSettings(GetFullPropName(Node));
}

// Node must not be null, as UpdateParentCount reads its parent. There is no test here for an entry
// that exists already; tvwPropertiesMouseUp comes here just for a leaf with icon 0.
void TfrmEditTHxSettings::AddNameToBoundSettings(const QString &Path, QTreeWidgetItem *Node)
{
    auto *info = new THxBoundSettingInfo(this);
    info->Node = Node;
    UpdateParentCount(Node, +1);
    FBoundSettings.Append(Path, info);
    RefreshSelPropsList();
}

// An entry without a Node, such as one for a component that is not on the form, has no icon or
// counts to correct. The entry is deleted here, separately from its slot in FBoundSettings. An
// unknown Path changes nothing.
void TfrmEditTHxSettings::RemoveNameFromBoundSettings(const QString &Path)
{
    const int index = FBoundSettings.IndexOf(Path);
    if (index < 0)
        return;
    THxBoundSettingInfo *info = FBoundSettings.Object(index);
    if (info->Node) {
        tvwProperties->SetImageIndex(info->Node, 0);
        UpdateParentCount(info->Node, -1);
    }
    delete info;
    FBoundSettings.Delete(index);
    RefreshSelPropsList();
}

namespace {

// A path whose component is not on this form (a component pasted from another
// form, a control deleted since) is kept, and marked.
void MarkIfNotOnForm(QListWidgetItem *Item, const QObject *Form, const QList<QObject *> &Components)
{
    const QString name = Item->text().section(u'.', 0, 0);
    if ((Form && SameText(name, Form->objectName())) || FindOwnedComponent(Components, name))
        return;
    QFont font = Item->font();
    font.setItalic(true);
    Item->setFont(font);
    Item->setForeground(Item->listWidget()->palette().brush(QPalette::Disabled, QPalette::Text));
    Item->setToolTip(
        QCoreApplication::translate("HxSetDesign", "%1 is not on this form").arg(name));
}

} // namespace

// The selected list shows the keys sorted without regard to case.
void TfrmEditTHxSettings::InsertSelProp(const QString &Path)
{
    int row = 0;
    while (row < lstProperties->count() && CompareText(lstProperties->item(row)->text(), Path) <= 0)
        ++row;
    lstProperties->insertItem(row, Path);
    MarkIfNotOnForm(lstProperties->item(row), FParentForm, OwnedComponents());
}

void TfrmEditTHxSettings::RefreshSelPropsList()
{
    QStringList keys = FBoundSettings.Keys();
    SortText(keys);
    lstProperties->clear();
    lstProperties->addItems(keys);
    const QList<QObject *> components = OwnedComponents();
    for (int row = 0; row < lstProperties->count(); ++row)
        MarkIfNotOnForm(lstProperties->item(row), FParentForm, components);
    if (lstProperties->count() > 0)
        lstProperties->setCurrentRow(0);
}

// The current setting

QString TfrmEditTHxSettings::GetCurrentPropName() const
{
    // The page in front decides which selection counts, since the tree and the list keep theirs
    // separately. In the list a row can be current without being selected, and then no name is
    // returned.
    if (pgcComps->currentWidget() == tabAllProps)
        return GetFullPropName(tvwProperties->Selected());
    QListWidgetItem *item = lstProperties->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

THxBoundSettingInfo *TfrmEditTHxSettings::GetCurrentBoundInfo() const
{
    return FBoundSettings.Find(GetCurrentPropName());
}

// The setting information panel

void TfrmEditTHxSettings::EnableBoundSettingInfo(bool Enable)
{
    for (QWidget *control : grpSettingInfo->findChildren<QWidget *>())
        control->setEnabled(Enable);
    if (!Enable) {
        // FUpdating keeps the change handlers from writing these blank values into the current
        // entry while the panel is being emptied.
        FUpdating = true;
        edtExternalName->clear();
        cbxAppSetting->setCurrentIndex(-1);
        chkEncrypted->setChecked(false);
        SetRadioChecked(btnUnBound, false);
        SetRadioChecked(btnBound, false);
        FUpdating = false;
    } else {
        btnBound->setEnabled(!FAppSettings.isEmpty());
    }
    grpSettingInfo->setEnabled(Enable);
}

// Expects the panel to have been enabled just before, because it only disables the half that does
// not apply. FUpdating is not set here, so change handlers can run and write to the entry of
// GetCurrentPropName; Path should therefore be the current setting. A path that is not chosen
// leaves the panel as it is.
void TfrmEditTHxSettings::UpdateBoundSettingInfo(const QString &Path)
{
    THxBoundSettingInfo *info = FBoundSettings.Find(Path);
    if (!info)
        return;
    if (info->BoundToApp) {
        lblExternalName->setEnabled(false);
        edtExternalName->setEnabled(false);
        chkEncrypted->setEnabled(false);
        edtExternalName->setText(QString());
        chkEncrypted->setChecked(false);
        SetRadioChecked(btnBound, true);
        cbxAppSetting->setCurrentIndex(IndexOfText(FAppSettings, info->AppSetting));
        // The boxes may have been empty and unchecked already, which signals
        // no change: a setting bound to an app setting keeps no name and no
        // encryption of its own either way.
        edtExternalNameChange();
        chkEncryptedClick();
    } else {
        lblAppSetting->setEnabled(false);
        cbxAppSetting->setEnabled(false);
        cbxAppSetting->setCurrentIndex(-1);
        SetRadioChecked(btnUnBound, true);
        edtExternalName->setText(info->ExternalName);
        chkEncrypted->setChecked(info->Encrypted);
    }
}

void TfrmEditTHxSettings::edtExternalNameChange()
{
    if (FUpdating)
        return;
    if (THxBoundSettingInfo *info = GetCurrentBoundInfo())
        info->ExternalName = edtExternalName->text();
}

void TfrmEditTHxSettings::cbxAppSettingChange()
{
    if (FUpdating)
        return;
    if (THxBoundSettingInfo *info = GetCurrentBoundInfo())
        info->AppSetting = cbxAppSetting->currentIndex() >= 0 ? cbxAppSetting->currentText() : "";
}

void TfrmEditTHxSettings::chkEncryptedClick()
{
    if (FUpdating)
        return;
    if (THxBoundSettingInfo *info = GetCurrentBoundInfo())
        info->Encrypted = chkEncrypted->isChecked();
}

void TfrmEditTHxSettings::btnUnBoundClick()
{
    if (FUpdating)
        return;
    EnableBoundSettingInfo(true);
    THxBoundSettingInfo *info = GetCurrentBoundInfo();
    if (info && info->BoundToApp) {
        info->BoundToApp = false;
        info->AppSetting.clear();
    }
    UpdateBoundSettingInfo(GetCurrentPropName());
}

void TfrmEditTHxSettings::btnBoundClick()
{
    if (FUpdating)
        return;
    EnableBoundSettingInfo(true);
    if (THxBoundSettingInfo *info = GetCurrentBoundInfo()) {
        info->BoundToApp = true;
        // A setting without an app setting takes the first one, so the combo box has something to
        // show: with Server and Port available it gets Server. A name already stored is kept.
        if (info->AppSetting.isEmpty() && !FAppSettings.isEmpty())
            info->AppSetting = FAppSettings.first();
    }
    UpdateBoundSettingInfo(GetCurrentPropName());
}

// Moving around

void TfrmEditTHxSettings::tvwPropertiesChange()
{
    QTreeWidgetItem *node = tvwProperties->Selected();
    if (!node)
        return;
    EnableBoundSettingInfo(THxTreeView::ImageIndex(node) == 1);
    if (node->childCount() == 0)
        UpdateBoundSettingInfo(GetFullPropName(node));
}

void TfrmEditTHxSettings::tvwPropertiesClick()
{
    tvwPropertiesChange();
}

void TfrmEditTHxSettings::pgcCompsChange()
{
    if (pgcComps->currentWidget() == tabAllProps)
        tvwPropertiesClick();
    else
        EnableBoundSettingInfo(!lstProperties->selectedItems().isEmpty());
    UpdateBoundSettingInfo(GetCurrentPropName());
}

void TfrmEditTHxSettings::lstPropertiesClick()
{
    EnableBoundSettingInfo(!lstProperties->selectedItems().isEmpty());
    UpdateBoundSettingInfo(GetCurrentPropName());
}

void TfrmEditTHxSettings::DeleteFromSelected()
{
    const QList<QListWidgetItem *> selected = lstProperties->selectedItems();
    if (!selected.isEmpty()) {
        // Just the first selected row is removed. The call rebuilds the list, which deletes its
        // items, so the pointers in selected must not be used afterwards. Row 0 is then current,
        // and its setting is what the panel shows next.
        RemoveNameFromBoundSettings(selected.first()->text());
        RefreshSelPropsList();
    }
    EnableBoundSettingInfo(lstProperties->count() > 0);
    if (lstProperties->count() > 0 && lstProperties->currentItem())
        UpdateBoundSettingInfo(lstProperties->currentItem()->text());
}

// The quick selection

void TfrmEditTHxSettings::DoShowQuickEdit()
{
    TfrmQuickSelect quick(this);
    quick.FParentForm = FParentForm;
    quick.FOwnedComponents = FOwnedComponents;
    quick.SetSettings(FBoundSettings.Keys());
    if (RunModal(quick) != QDialog::Accepted)
        return;
    // Runs backwards so that Delete does not shift entries still to be visited. Entries that stay
    // chosen keep their names and encryption. With A.Left, B.Left and C.Left before and A.Left and
    // D.Left after OK, C and B go, A stays as it was and D is added with empty names.
    for (int i = FBoundSettings.Count() - 1; i >= 0; --i) {
        if (IndexOfText(quick.FSelected, FBoundSettings.Key(i)) < 0) {
            delete FBoundSettings.Object(i);
            FBoundSettings.Delete(i);
        }
    }
    for (const QString &path : std::as_const(quick.FSelected))
        if (FBoundSettings.IndexOf(path) < 0)
            AddBoundSetting(path, QString(), QString(), false);
    // Comes after the entries are final, since the tree's icons, counts and Node links are derived
    // from FBoundSettings.
    GatherFormPropInfo();
    RefreshSelPropsList();
}

} // namespace HxSetting
