// The quick selection dialog: the component list, the properties they share, and ticking them.

#include "HxSQEdit.h"

#include "HxDesignControls.h"
#include "HxDesignHelp.h"
#include "HxDesignText.h"
#include "HxDialogPosition.h"
#include "HxSEdit.h"
#include "IDesigner.h"
#include "PublishedProperties.h"

#include <algorithm>
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace HxSetting {

namespace {

template <typename T> T *Named(T *Object, const char *Name)
{
    Object->setObjectName(QString::fromLatin1(Name));
    return Object;
}

QAction *AddItem(QMenu *Menu, const QString &Caption, const char *Name)
{
    QAction *action = Menu->addAction(Caption);
    action->setObjectName(QString::fromLatin1(Name));
    return action;
}

// For a property that three selected components have and two of them choose, Counter is
// 0x00020003: this gives 3 and ChosenOf gives 2.
constexpr quint32 CountOf(quint32 Counter)
{
    return Counter & 0xFFFFu;
}

constexpr quint32 ChosenOf(quint32 Counter)
{
    return Counter >> 16;
}

} // namespace

TfrmQuickSelect::TfrmQuickSelect(QWidget *Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint)
{
    setObjectName(QStringLiteral("frmQuickSelect"));
    CreateControls();
    FHelp = std::make_unique<THxDialogHelp>(this);
}

// Defined here because the header only declares THxDialogHelp, and unique_ptr needs the complete
// type to delete it.
TfrmQuickSelect::~TfrmQuickSelect() = default;

void TfrmQuickSelect::CreateControls()
{
    setWindowTitle(tr("Properties - Quick Selection"));
    // The user's font: the layout makes room for it.
    setFixedSize(442, 263);
    SetHelpContext(this, 37);

    // The list, tree, labels and buttons are created without a parent; the dialog becomes their
    // owner through the layouts they are put into.
    lstMain = Named(new QListWidget, "lstMain");
    lstMain->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SetHelpContext(lstMain, 38);
    lblComponents = Named(new QLabel(tr("Components:")), "lblComponents");
    lblComponents->setBuddy(lstMain);
    mnuList = Named(new QMenu(this), "mnuList");
    mniSelectAll = AddItem(mnuList, tr("Select &All"), "mniSelectAll");
    mniSelectNone = AddItem(mnuList, tr("Select &None"), "mniSelectNone");
    mnuList->addSeparator();
    mniListWhatsThis = AddItem(mnuList, tr("&Whats This?"), "mniListWhatsThis");
    lstMain->setContextMenuPolicy(Qt::CustomContextMenu);

    tvwMain = Named(new THxTreeView, "tvwMain");
    tvwMain->SetImages(QuickSelectImages());
    tvwMain->setRootIsDecorated(false);
    tvwMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetHelpContext(tvwMain, 39);
    lblProperties = Named(new QLabel(tr("Properties:")), "lblProperties");
    lblProperties->setBuddy(tvwMain);

    btnOK = Named(new QPushButton(tr("OK")), "btnOK");
    btnOK->setDefault(true);
    btnCancel = Named(new QPushButton(tr("Cancel")), "btnCancel");

    auto *components = new QVBoxLayout;
    components->addWidget(lblComponents);
    components->addWidget(lstMain);
    auto *properties = new QVBoxLayout;
    properties->addWidget(lblProperties);
    properties->addWidget(tvwMain);
    auto *buttons = Named(new QWidget, "pnlButtons");
    auto *buttonLayout = new QVBoxLayout(buttons);
    buttonLayout->setContentsMargins(0, 18, 0, 0);
    for (QPushButton *button : {btnOK, btnCancel}) {
        // At least 75 wide, and wider where the caption needs it, for instance in a translation or
        // a larger font.
        button->setFixedWidth(std::max(75, button->sizeHint().width()));
        buttonLayout->addWidget(button);
    }
    buttonLayout->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(components, 1);
    layout->addLayout(properties, 1);
    layout->addWidget(buttons);
    FitDialog(this, QSize(442, 263));

    mnuDialog = Named(new QMenu(this), "mnuDialog");
    mniWhatsThis = AddItem(mnuDialog, tr("&Whats This?"), "mniWhatsThis");
    setContextMenuPolicy(Qt::CustomContextMenu);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &At) { mnuDialog->popup(mapToGlobal(At)); });
    // A scroll area reports the menu position relative to its viewport, so it is mapped from there
    // and not from the list itself.
    connect(lstMain, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &At) { mnuList->popup(lstMain->viewport()->mapToGlobal(At)); });
    // The signal also comes when code changes the selection. FSelecting holds it back there, so
    // that the property list is rebuilt once, by the method that made the change.
    connect(lstMain, &QListWidget::itemSelectionChanged, this, [this] {
        if (!FSelecting)
            lstMainClick();
    });
    connect(mniSelectAll, &QAction::triggered, this, &TfrmQuickSelect::SelectAll1Click);
    connect(mniSelectNone, &QAction::triggered, this, &TfrmQuickSelect::SelectNone1Click);
    connect(mniWhatsThis, &QAction::triggered, this, &TfrmQuickSelect::OnWhatsThis);
    connect(mniListWhatsThis, &QAction::triggered, this, &TfrmQuickSelect::OnWhatsThis);
    connect(tvwMain, &THxTreeView::MouseUp, this, &TfrmQuickSelect::tvwMainMouseUp);
}

QList<QObject *> TfrmQuickSelect::OwnedComponents() const
{
    if (!FParentForm)
        return {};
    return FOwnedComponents ? FOwnedComponents(FParentForm) : NamedDescendants(FParentForm);
}

// Ticking edits FSelected at once and Cancel does not restore it, so the opener should take it
// over only after the dialog is accepted.
void TfrmQuickSelect::SetSettings(const QStringList &Settings)
{
    FSelected = Settings;
}

void TfrmQuickSelect::setVisible(bool Visible)
{
    SetVisibleAtRememberedPlace(this, Visible, FPlace, [this] {
        FormShow();
        FitDialog(this, QSize(442, 263));
    });
}

void TfrmQuickSelect::FormShow()
{
    RestorePosition();
    SetupCompList();
}

void TfrmQuickSelect::done(int Result)
{
    // The place is saved before QDialog::done, which hides the window and would make this test
    // fail. OK and Cancel both come through here, so either one saves it.
    if (isVisible())
        SavePosition();
    QDialog::done(Result);
}

void TfrmQuickSelect::SetupCompList()
{
    QStringList names;
    if (FParentForm) {
        names.append(FParentForm->objectName());
        for (QObject *component : OwnedComponents())
            if (component != FParentForm && !IsFormObject(component))
                names.append(component->objectName());
    }
    SortText(names);
    FSelecting = true;
    lstMain->clear();
    lstMain->addItems(names);
    FSelecting = false;
    if (lstMain->count() > 0) {
        // NoUpdate makes the first row current without selecting it, so the dialog opens with no
        // component selected and an empty property list.
        lstMain->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        lstMainClick();
    }
}

QStringList TfrmQuickSelect::SelectedComponents() const
{
    QStringList names;
    for (int row = 0; row < lstMain->count(); ++row)
        if (lstMain->item(row)->isSelected())
            names.append(lstMain->item(row)->text());
    return names;
}

void TfrmQuickSelect::lstMainClick()
{
    UpdatePropertiesList();
    DisplayPropertiesList();
}

void TfrmQuickSelect::UpdatePropertiesList()
{
    FCommonProps.clear();
    // AddCompProps and ValidObjectType both need FComponents, which holds its pointers just for
    // the length of the rebuild. The counters start from nothing each time, so they reflect
    // FSelected as it is now.
    FComponents = OwnedComponents();
    for (const QString &name : SelectedComponents())
        AddCompProps(name);
    FComponents.clear();
    std::stable_sort(
        FCommonProps.begin(), FCommonProps.end(),
        [](const TCommonProp &A, const TCommonProp &B) { return CompareText(A.Path, B.Path) < 0; });
}

// Looks among the components first and then at the form. A name found in neither adds nothing.
void TfrmQuickSelect::AddCompProps(const QString &Name)
{
    if (QObject *component = FindOwnedComponent(FComponents, Name))
        AddPropsToList(Name, QString(), component, FCommonProps);
    else if (FParentForm && Name == FParentForm->objectName())
        AddPropsToList(Name, QString(), FParentForm, FCommonProps);
}

QString TfrmQuickSelect::MakeFullName(const QString &Prefix, const QString &PropName)
{
    return Prefix.isEmpty() ? PropName : Prefix + u'.' + PropName;
}

// Goes through nested objects depth first and extends Prefix at each level: Font and then Color
// arrive at AddItemToList as Font.Color. The component name stays out of that path, so equal
// properties of different components meet in one entry. Obj leaves the set at the end, so an
// object held by two properties is listed under both.
void TfrmQuickSelect::AddPropsToList(const QString &CompName, const QString &Prefix, QObject *Obj,
                                     QList<TCommonProp> &List)
{
    // An object that holds, through its own properties, one of the objects
    // being listed is not entered again.
    if (!Obj || FObjectsBeingListed.contains(Obj))
        return;
    FObjectsBeingListed.insert(Obj);
    for (const THxPublishedProperty &prop : GetPublishedProperties(Obj)) {
        const QString full = MakeFullName(Prefix, prop.Name);
        if (prop.IsObject) {
            // A string list is a value here, never an object: an object-valued
            // property is offered only through the properties of its object.
            if (prop.Object && ValidObjectType(prop.Object))
                AddPropsToList(CompName, full, prop.Object, List);
        } else {
            AddItemToList(CompName, full, List);
        }
    }
    FObjectsBeingListed.remove(Obj);
}

// Adds 1 to the low half and, where chosen, 1 to the high half as well. For three components of
// which the first two choose Caption, Counter goes 0x00010001, 0x00020002, 0x00020003. The low
// half holds up to 65535 components before it would carry into the high one.
void TfrmQuickSelect::AddItemToList(const QString &CompName, const QString &Path,
                                    QList<TCommonProp> &List)
{
    const bool chosen = IndexOfText(FSelected, CompName + u'.' + Path) >= 0;
    for (TCommonProp &entry : List) {
        if (SameText(entry.Path, Path)) {
            entry.Counter += 1u + (chosen ? 1u << 16 : 0u);
            return;
        }
    }
    List.append({Path, 1u | (chosen ? 1u << 16 : 0u)});
}

bool TfrmQuickSelect::ValidObjectType(const QObject *Obj) const
{
    return IsNestedObject(Obj, FComponents);
}

void TfrmQuickSelect::DisplayPropertiesList()
{
    tvwMain->setUpdatesEnabled(false);
    tvwMain->clear();
    const quint32 selected = quint32(SelectedComponents().size());
    for (const TCommonProp &entry : std::as_const(FCommonProps)) {
        const quint32 chosen = ChosenOf(entry.Counter);
        // With three components selected, chosen 3 gives icon 1, chosen 1 or 2 gives icon 2 and
        // chosen 0 gives icon 0. An entry counted fewer than three times is skipped below, as some
        // selected component lacks the property. With none selected, FCommonProps is empty and
        // nothing is shown.
        const int image = chosen == selected ? 1 : chosen > 0 ? 2 : 0;
        if (CountOf(entry.Counter) == selected) {
            QTreeWidgetItem *node = tvwMain->AddNode(nullptr, entry.Path);
            tvwMain->SetImageIndex(node, image);
        }
    }
    tvwMain->setUpdatesEnabled(true);
}

void TfrmQuickSelect::tvwMainMouseUp(Qt::MouseButton Button, const QPoint &Point)
{
    if (Button != Qt::LeftButton)
        return;
    if (QTreeWidgetItem *node = tvwMain->IconAt(Point)) {
        // A partly chosen property (icon 2) takes the other branch and becomes chosen everywhere,
        // so removing it takes a second click. Just FSelected and the icon change; the counters in
        // FCommonProps stay as they were until the next rebuild.
        if (THxTreeView::ImageIndex(node) == 1) {
            RemoveAllCompsProp(node->text(0));
            tvwMain->SetImageIndex(node, 0);
        } else {
            AddToAllCompsProp(node->text(0));
            tvwMain->SetImageIndex(node, 1);
        }
    }
    tvwMain->viewport()->update();
}

// Components that already choose Path are skipped, so a partly chosen property gets no duplicate
// entries. RemoveAllCompsProp relies on that, as it takes out one match per component.
void TfrmQuickSelect::AddToAllCompsProp(const QString &Path)
{
    for (const QString &component : SelectedComponents()) {
        const QString full = component + u'.' + Path;
        if (IndexOfText(FSelected, full) < 0)
            FSelected.append(full);
    }
}

void TfrmQuickSelect::RemoveAllCompsProp(const QString &Path)
{
    for (const QString &component : SelectedComponents()) {
        const int index = IndexOfText(FSelected, component + u'.' + Path);
        if (index >= 0)
            FSelected.removeAt(index);
    }
}

// FSelecting suppresses the rebuild from the signal; the explicit call afterwards does it once,
// even when everything was selected already.
void TfrmQuickSelect::SelectAll1Click()
{
    FSelecting = true;
    lstMain->selectAll();
    FSelecting = false;
    lstMainClick();
}

// Clears which components are selected, not the chosen paths: FSelected is unchanged and just the
// property list becomes empty.
void TfrmQuickSelect::SelectNone1Click()
{
    FSelecting = true;
    lstMain->clearSelection();
    FSelecting = false;
    lstMainClick();
}

void TfrmQuickSelect::DoHelp(QWidget *Control)
{
    // The point passed on is the control's top left corner in screen coordinates, or 0,0 when
    // Control is null.
    FHelp->DoHelp(Control, Control ? Control->mapToGlobal(QPoint()) : QPoint());
}

void TfrmQuickSelect::OnWhatsThis()
{
    FHelp->OnWhatsThis();
}

void TfrmQuickSelect::SavePosition()
{
    SaveDialogPosition(QString::fromLatin1(QuickEditorPositionKey), this, nullptr);
}

void TfrmQuickSelect::RestorePosition()
{
    // Reads under the same key that SavePosition writes to, so both have to change together.
    // FPlace is kept because setVisible hands it to SetVisibleAtRememberedPlace.
    FPlace = RestoreDialogPosition(QString::fromLatin1(QuickEditorPositionKey));
    FPlace.PlaceBeforeShow(this);
}

} // namespace HxSetting
