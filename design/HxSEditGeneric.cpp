// The property manager's "Generic Settings" page.
#include "HxDesignControls.h"
#include "HxSEdit.h"

#include <limits>
#include <QCheckBox>
#include <QPushButton>

namespace HxSetting {

// Keeps two views of the generic settings in step: the tree the user edits and FGenSettings, which
// holds each setting's information. The only link between a node and its entry is the node's text,
// so adding, renaming and deleting must change both sides. SetupGenericSettings rebuilds the tree
// from the list; afterwards a change of selection goes through tvwGenericChange, which sets the
// buttons and the encryption box.
void TfrmEditTHxSettings::SetupGenericSettings()
{
    tvwGeneric->clear();
    for (const auto &entry : FGenSettings.Entries()) {
        QTreeWidgetItem *node = tvwGeneric->AddNode(nullptr, entry.Key);
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    }
    tvwGenericChange();
}

QString TfrmEditTHxSettings::GetSafeUnboundName() const
{
    // Counting starts at 0 and takes the first gap: with 0 and 2 in use the result ends in 1.
    for (int n = 0; n < std::numeric_limits<qint32>::max(); ++n) {
        const QString name = QStringLiteral("New Generic Setting %1").arg(n);
        if (FGenSettings.IndexOf(name) < 0)
            return name;
    }
    return QStringLiteral("New Generic Setting");
}

void TfrmEditTHxSettings::btnAddItemClick()
{
    const QString name = GetSafeUnboundName();
    QTreeWidgetItem *node = tvwGeneric->AddNode(nullptr, name);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    auto *info = new THxGenSettingInfo(this);
    info->Encrypted = false;
    // Stored before the node is selected, so that a lookup by the node's text already finds the
    // information.
    FGenSettings.Append(name, info);
    tvwGeneric->setCurrentItem(node);
    tvwGeneric->editItem(node);
}

void TfrmEditTHxSettings::btnEditItemClick()
{
    if (QTreeWidgetItem *node = tvwGeneric->Selected())
        tvwGeneric->editItem(node);
}

void TfrmEditTHxSettings::tvwGenericEditing(QTreeWidgetItem *Node)
{
    // By the time the edit ends the node may carry the new text, so the old key is kept here.
    FOldGenName = Node->text(0);
}

void TfrmEditTHxSettings::tvwGenericEdited(QTreeWidgetItem *, const QString &Text)
{
    const int index = FGenSettings.IndexOf(FOldGenName);
    if (index < 0)
        return;
    THxGenSettingInfo *info = FGenSettings.Object(index);
    // Delete drops only the entry; the information object lives on and is appended under the new
    // name, which moves it to the end of the list.
    FGenSettings.Delete(index);
    FGenSettings.Append(Text, info);
}

void TfrmEditTHxSettings::btnDeleteItemClick()
{
    if (QTreeWidgetItem *node = tvwGeneric->Selected()) {
        // The name is copied first because the node is gone after the delete.
        const QString name = node->text(0);
        delete node;
        const int index = FGenSettings.IndexOf(name);
        if (index >= 0) {
            delete FGenSettings.Object(index);
            FGenSettings.Delete(index);
        }
    }
    tvwGenericChange();
}

void TfrmEditTHxSettings::tvwGenericChange()
{
    const bool selected = tvwGeneric->Selected() != nullptr;
    btnEditItem->setEnabled(selected);
    btnDeleteItem->setEnabled(selected);
    UpdateGenInfo();
}

void TfrmEditTHxSettings::UpdateGenInfo()
{
    QTreeWidgetItem *node = tvwGeneric->Selected();
    if (!node) {
        chkGenEncrypted->setEnabled(false);
        chkGenEncrypted->setChecked(false);
        return;
    }
    chkGenEncrypted->setEnabled(true);
    if (const THxGenSettingInfo *info = FGenSettings.Find(node->text(0)))
        chkGenEncrypted->setChecked(info->Encrypted);
}

void TfrmEditTHxSettings::chkGenEncryptedClick()
{
    QTreeWidgetItem *node = tvwGeneric->Selected();
    if (!node)
        return;
    if (THxGenSettingInfo *info = FGenSettings.Find(node->text(0)))
        info->Encrypted = chkGenEncrypted->isChecked();
}

} // namespace HxSetting
