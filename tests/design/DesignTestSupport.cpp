/*
 * Supplies the design tests with a sample form, a recording designer, and helpers that drive
 * dialogs and trees much as a user would. A test typically creates a TestDesignForm, passes it to
 * a dialog through LoadForForm, finds a node with NodeAt and clicks it with ClickNode. The label
 * helpers finish or cancel an edit that is already open. Two things outlive a single dialog: the
 * modal runner, which ScopedRunner swaps and restores, and the remembered places in the registry,
 * which ForgetDialogPlaces removes.
 */
#include "DesignTestSupport.h"

#include "hx/Registry.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>

namespace DesignTest {

using namespace HxSetting;

// Qt keeps children in the order they are created, so moving a line here changes the order in
// which code walking the children meets them. The form is the parent of them all and deletes them.
TestDesignForm::TestDesignForm()
{
    setObjectName("Form1");
    Panel1 = new TestPanel(this);
    Panel1->setObjectName("Panel1");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit2 = new QLineEdit(this);
    // Lower case, unlike the member; findChild compares case, so look it up as "edit2".
    Edit2->setObjectName("edit2");
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Button1 = new QPushButton(this);
    Button1->setObjectName("Button1");
    Memo1 = new QTextEdit(this);
    Memo1->setObjectName("Memo1");
    mnuFile = new QMenu(this);
    mnuFile->setObjectName("mnuFile");
    // Left without an object name on purpose of the sample: it is the one component here that
    // cannot be found by name.
    mnuUnnamed = new QMenu(this);
    mnuEdit = new QMenu(this);
    mnuEdit->setObjectName("mnuEdit");
    // Has to follow the creation of mnuEdit; it gives the panel a property that refers to another
    // component.
    Panel1->setPopupMenu(mnuEdit);
    HxFormSettings1 = new THxFormSettings(this);
    HxFormSettings1->setObjectName("HxFormSettings1");
    // Set before Loaded, so that Loaded already runs in the design state.
    HxFormSettings1->SetDesigning(true);
    HxFormSettings1->Loaded();
    HxAppSettings1 = new THxAppSettings(this);
    HxAppSettings1->setObjectName("HxAppSettings1");
    HxAppSettings1->SetDesigning(true);
    HxAppSettings1->Loaded();
}

void RecordingDesigner::BeginChange(QObject *Component, const QString &)
{
    Calls.append("Begin " + Component->objectName());
}

// Values are logged only here, while Calls also holds the Begin and End entries. After one change
// Calls has three entries and OldValues one, so the indexes of the two lists do not match;
// OldValues and NewValues do.
void RecordingDesigner::SetProperty(QObject *Component, const QString &Name,
                                    const QVariant &OldValue, const QVariant &NewValue)
{
    Calls.append(Component->objectName() + "." + Name);
    OldValues.append(OldValue);
    NewValues.append(NewValue);
}

void RecordingDesigner::EndChange()
{
    Calls.append("End");
}

// The installed runner captures this to count runs, so it must not be called after this object is
// gone. Drive is copied into it. Runs goes up before Drive is called, so the driver already sees
// its own run counted.
ScopedRunner::ScopedRunner(std::function<void(QDialog &)> Drive)
{
    FPrevious = SetModalRunner([this, Drive](QDialog &Dialog) {
        ++Runs;
        Dialog.show();
        Drive(Dialog);
        // A driver that did not close the dialog leaves it as the close box would.
        if (Dialog.isVisible())
            Dialog.reject();
        return Dialog.result();
    });
}

// Puts back what was installed before, so nested runners must end in reverse order, as local
// variables do.
ScopedRunner::~ScopedRunner()
{
    SetModalRunner(FPrevious);
}

// Goes down one level per part, comparing column 0 exactly and taking the first match.
// "Panel1.Font.Size" looks for Panel1 at the top, Font below it, then Size. A text that itself
// contains a dot cannot be reached.
QTreeWidgetItem *NodeAt(QTreeWidget *Tree, const QString &Path)
{
    QTreeWidgetItem *node = nullptr;
    for (const QString &text : Path.split('.')) {
        QTreeWidgetItem *found = nullptr;
        const int count = node ? node->childCount() : Tree->topLevelItemCount();
        for (int i = 0; i < count && !found; ++i) {
            QTreeWidgetItem *child = node ? node->child(i) : Tree->topLevelItem(i);
            if (child->text(0) == text)
                found = child;
        }
        if (!found)
            return nullptr;
        node = found;
    }
    return node;
}

void ClickNode(QTreeWidget *Tree, QTreeWidgetItem *Node, bool OnIcon)
{
    // A node under a collapsed parent has no rectangle to click, so its ancestors are opened and
    // it is scrolled into view before the point is worked out.
    for (QTreeWidgetItem *parent = Node->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    Tree->scrollToItem(Node);
    QPoint point;
    if (OnIcon) {
        // The cast is unchecked: with OnIcon true, Tree must really be a THxTreeView.
        point = static_cast<THxTreeView *>(Tree)->IconCenter(Node);
    } else {
        const QRect rect = Tree->visualItemRect(Node);
        point = QPoint(rect.right() - 2, rect.center().y());
    }
    QTest::mouseClick(Tree->viewport(), Qt::LeftButton, {}, point);
}

// Takes combo boxes too. Any other kind of control, or null, gives an empty list.
QStringList Items(const QObject *Control)
{
    QStringList items;
    if (auto *list = qobject_cast<const QListWidget *>(Control))
        for (int i = 0; i < list->count(); ++i)
            items.append(list->item(i)->text());
    if (auto *tree = qobject_cast<const QTreeWidget *>(Control))
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            items.append(tree->topLevelItem(i)->text(0));
    if (auto *combo = qobject_cast<const QComboBox *>(Control))
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
    return items;
}

namespace {

// The in-place editor is a child of the viewport. Hidden editors are passed over, since one from
// an earlier edit may not be deleted yet; null means no edit is open.
QLineEdit *LabelEditor(QTreeWidget *Tree)
{
    QLineEdit *editor = nullptr;
    for (QLineEdit *edit : Tree->viewport()->findChildren<QLineEdit *>())
        if (edit->isVisible())
            editor = edit;
    return editor;
}

} // namespace

void CancelLabelEdit(QTreeWidget *Tree)
{
    QLineEdit *editor = LabelEditor(Tree);
    ASSERT_NE(editor, nullptr) << "no label being edited";
    // A text that would stand out in the tree if Escape committed it after all.
    editor->setText("typed, then cancelled");
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
}

void FinishLabelEdit(QTreeWidget *Tree, const QString &Text)
{
    QLineEdit *editor = LabelEditor(Tree);
    ASSERT_NE(editor, nullptr) << "no label being edited";
    editor->setText(Text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits from a queued call.
    QCoreApplication::processEvents();
}

void ForgetDialogPlaces()
{
    hx::TRegistry registry(hx::HKEY_CURRENT_USER);
    registry.DeleteKey("SOFTWARE\\Corvandel\\HxSetting\\Editor");
    registry.DeleteKey("SOFTWARE\\Corvandel\\HxSetting\\QEditor");
    registry.Flush();
}

// Leaves the dialog hidden, so a test can still change a value or the style before showing it. The
// dialog keeps a pointer to Form, which must therefore outlive it.
void LoadForForm(TfrmEditTHxSettings &D, TestDesignForm &Form)
{
    D.FParentForm = &Form;
    D.FMRULength = 4;
    D.FMRUMaxItemWidth = 200;
    D.SetMRUFullPath(true);
    D.FFormLeft = D.FFormTop = D.FFormWidth = D.FFormHeight = D.FFormState = true;
    D.SetStyle(hxesForm);
}

} // namespace DesignTest
