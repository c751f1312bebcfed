// The property manager dialog: its pages and controls, loading, reading back, OK and Cancel.

#include "HxSEdit.h"

#include "HxDesignControls.h"
#include "HxDesignHelp.h"
#include "HxDialogPosition.h"
#include "IDesigner.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace HxSetting {

namespace {

// Names Object and hands the same pointer back, so that a control can be created, named and
// assigned in one expression. The names are more than labels: SavePosition stores the current
// page's object name and RestorePosition looks the page up by it, so renaming a page makes a
// stored choice unrecognised.
template <typename T> T *Named(T *Object, const char *Name)
{
    Object->setObjectName(QString::fromLatin1(Name));
    return Object;
}

// The label has no parent until a layout takes it in. With a Buddy, the letter after "&" in
// Caption becomes a shortcut that moves the focus there; without one QLabel shows the ampersand as
// text, so captions passed without a Buddy contain none.
QLabel *MakeLabel(const QString &Caption, const char *Name, QWidget *Buddy = nullptr)
{
    auto *label = Named(new QLabel(Caption), Name);
    if (Buddy)
        label->setBuddy(Buddy);
    return label;
}

// The menu owns the new action. It does nothing until ConnectHandlers connects its triggered
// signal.
QAction *AddItem(QMenu *Menu, const QString &Caption, const char *Name)
{
    QAction *action = Menu->addAction(Caption);
    action->setObjectName(QString::fromLatin1(Name));
    return action;
}

void Compact(QLayout *Layout)
{
    Layout->setContentsMargins(6, 4, 6, 4);
    Layout->setSpacing(4);
}

// Caps the horizontal padding of a tab at 8 pixels and passes the other metrics through from the
// application's style. A style that asks for 24 gets 8, while one that asks for 6 keeps its 6.
class TCompactTabStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric Metric, const QStyleOption *Option,
                    const QWidget *Widget) const override
    {
        const int value = QProxyStyle::pixelMetric(Metric, Option, Widget);
        return Metric == PM_TabBarTabHSpace ? std::min(value, 8) : value;
    }
};

} // namespace

// Sets or clears a radio button, including the checked one of an exclusive group. Clearing that
// one leaves the whole group without a choice, a state the user cannot reach by clicking.
void SetRadioChecked(QRadioButton *Button, bool Checked)
{
    if (Checked || !Button->autoExclusive()) {
        Button->setChecked(Checked);
        return;
    }
    // An exclusive button cannot be unchecked on its own.
    Button->setAutoExclusive(false);
    // This must happen while autoExclusive is off, because Qt otherwise keeps the group's checked
    // button checked. Exclusivity is switched on again right after, so the next click behaves as
    // usual.
    Button->setChecked(false);
    Button->setAutoExclusive(true);
}

// The order matters: ConnectHandlers needs the widgets that CreateControls makes, and because it
// runs second, the values and current pages set during construction reach none of the dialog's
// handlers.
TfrmEditTHxSettings::TfrmEditTHxSettings(QWidget *Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint)
{
    setObjectName(QStringLiteral("frmEditTHxSettings"));
    CreateControls();
    ConnectHandlers();
    FHelp = std::make_unique<THxDialogHelp>(this);
    // FormCreate: the lists start empty and nothing is being updated.
    FUpdating = false;
}

// Defined in this source file because deleting the object held by FHelp needs the complete type
// THxDialogHelp, not just a forward declaration.
TfrmEditTHxSettings::~TfrmEditTHxSettings() = default;

// The dialogs keep the compact client areas of their design; a slightly
// smaller font than the desktop's lets their texts fit.
void UseCompactFont(QWidget *Dialog)
{
    // Takes 85 percent of the point size but not less than 7: 10 points become 8.5, while 8 points
    // would give 6.8 and become 7. A font sized in pixels reports a point size of -1 and keeps its
    // size.
    QFont font = Dialog->font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max(7.0, font.pointSizeF() * 0.85));
    Dialog->setFont(font);
}

// Fixes the size at Design, enlarged in each direction where the contents need more: a design of
// 452 x 273 with a minimum hint of 480 x 260 gives 480 x 273. The layout is activated first so
// that the hint reflects the present texts and visible pages. Since the result is a fixed size,
// call this again after a change that needs more room.
void FitDialog(QWidget *Dialog, QSize Design)
{
    if (QLayout *layout = Dialog->layout())
        layout->activate();
    Dialog->setFixedSize(Design.expandedTo(Dialog->minimumSizeHint()));
}

namespace {

// A lower bound for the dialog, not its final size; FitDialog may enlarge it.
const QSize EditorClientSize(452, 273);

// A button as wide as its design, or as its caption needs.
void SetButtonWidth(QPushButton *Button, int Design)
{
    Button->setFixedWidth(std::max(Design, Button->sizeHint().width()));
}

} // namespace

// Builds the whole widget tree without parents at first; the layouts and tab widgets take
// ownership as the parts are added. The menus get the dialog as their parent instead, since no
// layout holds them.
void TfrmEditTHxSettings::CreateControls()
{
    // The user's font: the layouts make room for it.
    setFixedSize(EditorClientSize);
    SetHelpContext(this, 35);

    pgcMain = Named(new QTabWidget, "pgcMain");
    tabGeneral = CreateGeneralPage();
    tabMRU = CreateMRUPage();
    tabForm = CreateFormPage();
    tabBound = CreateBoundPage();
    tabUnBound = CreateGenericPage();
    pgcMain->addTab(tabGeneral, tr("General"));
    pgcMain->addTab(tabMRU, tr("MRU List"));
    pgcMain->addTab(tabForm, tr("Parent Form"));
    pgcMain->addTab(tabBound, tr("Property Settings"));
    pgcMain->addTab(tabUnBound, tr("Generic Settings"));
    // The page a form's dialog opens on when no page has been remembered. SetStyle moves to the
    // General page for application settings, where this tab is hidden.
    pgcMain->setCurrentWidget(tabMRU);
    // Every page stays in sight with its whole caption: tabs with less
    // padding, and the dialog as wide as they need.
    auto *tabStyle = new TCompactTabStyle;
    // QWidget::setStyle does not take ownership, so the dialog is made the parent of the one style
    // object that both tab bars share.
    tabStyle->setParent(this);
    // pgcComps is created inside CreateBoundPage, so this loop has to come after the pages have
    // been built.
    for (QTabWidget *pages : {pgcMain, pgcComps}) {
        pages->tabBar()->setStyle(tabStyle);
        pages->setUsesScrollButtons(false);
        pages->setElideMode(Qt::ElideNone);
    }

    auto *buttons = Named(new QWidget, "pnlButtons");
    auto *buttonLayout = new QVBoxLayout(buttons);
    buttonLayout->setContentsMargins(0, 22, 0, 0);
    btnOK = Named(new QPushButton(tr("OK")), "btnOK");
    btnOK->setDefault(true);
    btnCancel = Named(new QPushButton(tr("Cancel")), "btnCancel");
    for (QPushButton *button : {btnOK, btnCancel}) {
        SetButtonWidth(button, 75);
        buttonLayout->addWidget(button);
    }
    buttonLayout->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(6);
    layout->addWidget(pgcMain, 1);
    layout->addWidget(buttons);
    // Fitted once everything is in the layout. setVisible fits again before showing, because the
    // style may have hidden pages and the controls may hold other texts by then.
    FitDialog(this, EditorClientSize);

    mnuDialog = Named(new QMenu(this), "mnuDialog");
    mniWhatsThis = AddItem(mnuDialog, tr("&What's This?"), "mniWhatsThis");
    // With this policy a right click emits customContextMenuRequested instead of opening a menu by
    // itself; ConnectHandlers answers the signal. The two trees and the list use the same
    // arrangement with their own menus.
    setContextMenuPolicy(Qt::CustomContextMenu);
}

QWidget *TfrmEditTHxSettings::CreateGeneralPage()
{
    auto *page = Named(new QWidget, "tabGeneral");

    grpGeneral = Named(new QGroupBox(tr("General")), "grpGeneral");
    SetHelpContext(grpGeneral, 6);
    cbxSaveLocation = Named(new QComboBox, "cbxSaveLocation");
    SetHelpContext(cbxSaveLocation, 36);
    lblSaveLocation = MakeLabel(tr("Save Settings to:"), "lblSaveLocation");
    cbxRootKey = Named(new QComboBox, "cbxRootKey");
    // The order of these entries is part of the result: btnOKClick stores the bare index, so 0
    // stands for HKEY_CURRENT_USER and 1 for HKEY_LOCAL_MACHINE.
    cbxRootKey->addItems(
        {QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("HKEY_LOCAL_MACHINE")});
    SetHelpContext(cbxRootKey, 2);
    lblRootKey = MakeLabel(tr("Registry HKEY:"), "lblRootKey");
    // The label and its box start hidden. A grid layout gives hidden widgets no space, so this row
    // collapses until they are shown.
    lblRootKey->setVisible(false);
    cbxRootKey->setVisible(false);
    auto *general = new QGridLayout(grpGeneral);
    Compact(general);
    general->addWidget(lblSaveLocation, 0, 0);
    general->addWidget(cbxSaveLocation, 0, 1);
    general->addWidget(lblRootKey, 1, 0);
    general->addWidget(cbxRootKey, 1, 1);
    general->setColumnStretch(1, 1);

    grpSoftware = Named(new QGroupBox(tr("Software Information")), "grpSoftware");
    edtCompanyName = Named(new QLineEdit, "edtCompanyName");
    SetHelpContext(edtCompanyName, 3);
    edtSoftwareName = Named(new QLineEdit, "edtSoftwareName");
    SetHelpContext(edtSoftwareName, 4);
    edtSoftwareVersion = Named(new QLineEdit, "edtSoftwareVersion");
    SetHelpContext(edtSoftwareVersion, 5);
    lblCompanyName = MakeLabel(tr("Company Name:"), "lblCompanyName", edtCompanyName);
    lblSoftwareName = MakeLabel(tr("Software Name:"), "lblSoftwareName", edtSoftwareName);
    lblSoftwareVersion =
        MakeLabel(tr("Software Version:"), "lblSoftwareVersion", edtSoftwareVersion);
    auto *software = new QGridLayout(grpSoftware);
    Compact(software);
    software->addWidget(lblCompanyName, 0, 0);
    software->addWidget(edtCompanyName, 0, 1);
    software->addWidget(lblSoftwareName, 1, 0);
    software->addWidget(edtSoftwareName, 1, 1);
    software->addWidget(lblSoftwareVersion, 2, 0);
    software->addWidget(edtSoftwareVersion, 2, 1);

    auto *layout = new QVBoxLayout(page);
    Compact(layout);
    layout->addWidget(grpGeneral);
    layout->addWidget(grpSoftware);
    layout->addStretch();
    return page;
}

QWidget *TfrmEditTHxSettings::CreateMRUPage()
{
    auto *page = Named(new QWidget, "tabMRU");

    grpMRU = Named(new QGroupBox(tr("MRU Options")), "grpMRU");
    SetHelpContext(grpMRU, 15);
    edtMRULength = Named(new QSpinBox, "edtMRULength");
    // The spin box clamps to this range, so btnOKClick reads a length from 0 to 9. Without
    // wrapping, stepping up from 9 stays at 9 instead of jumping to 0.
    edtMRULength->setRange(0, 9);
    edtMRULength->setWrapping(false);
    SetHelpContext(edtMRULength, 7);
    lblMRULength = MakeLabel(tr("&Length:"), "lblMRULength", edtMRULength);
    cbxMenuItem = Named(new QComboBox, "cbxMenuItem");
    SetHelpContext(cbxMenuItem, 8);
    lblMenuItem = MakeLabel(tr("Menu &Item:"), "lblMenuItem", cbxMenuItem);
    lblDisplayStyle = MakeLabel(tr("Display Style:"), "lblDisplayStyle");
    btnFullPath = Named(new QRadioButton(tr("&Full Path")), "btnFullPath");
    SetHelpContext(btnFullPath, 9);
    btnFileOnly = Named(new QRadioButton(tr("Filename &Only")), "btnFileOnly");
    SetHelpContext(btnFileOnly, 10);
    btnAbbPath = Named(new QRadioButton(tr("&Abbreviated Path")), "btnAbbPath");
    SetHelpContext(btnAbbPath, 11);
    lblAbbPath = MakeLabel(tr("Abbreviated Path Settings:"), "lblAbbPath");

    grpAbbPath = Named(new QGroupBox, "grpAbbPath");
    // Without tracking, Qt reports mouse moves just while a button is held. The event filter needs
    // the plain moves over this group as well, to pass them on to GenMouseMove.
    grpAbbPath->setMouseTracking(true);
    grpAbbPath->installEventFilter(this);
    edtDisplayWidth = Named(new QSpinBox, "edtDisplayWidth");
    edtDisplayWidth->setRange(100, 300);
    edtDisplayWidth->setWrapping(false);
    SetHelpContext(edtDisplayWidth, 13);
    lblDisplayWidth = MakeLabel(tr("Display &Width:"), "lblDisplayWidth", edtDisplayWidth);
    lblSample =
        MakeLabel(tr("Sample Menu Item: (Drag right edge to adjust menu width.)"), "lblSample");
    pbxMenuWidth = Named(new THxPaintBox, "pbxMenuWidth");
    pbxMenuWidth->setFixedSize(337, 25);

    auto *widthRow = new QHBoxLayout;
    widthRow->addWidget(lblDisplayWidth);
    widthRow->addWidget(edtDisplayWidth);
    widthRow->addStretch();
    auto *abb = new QVBoxLayout(grpAbbPath);
    abb->setContentsMargins(2, 1, 2, 1);
    abb->setSpacing(2);
    abb->addLayout(widthRow);
    abb->addWidget(lblSample);
    abb->addWidget(pbxMenuWidth);

    // The three buttons end up as children of grpMRU, and it is this common parent that makes them
    // exclude one another. Moving one into a container of its own would break the exclusion.
    auto *styles = new QHBoxLayout;
    styles->addWidget(btnFullPath);
    styles->addWidget(btnFileOnly);
    styles->addWidget(btnAbbPath);
    styles->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(lblMRULength);
    top->addWidget(edtMRULength);
    top->addSpacing(12);
    top->addWidget(lblMenuItem);
    top->addWidget(cbxMenuItem, 1);

    auto *mru = new QVBoxLayout(grpMRU);
    mru->setContentsMargins(3, 2, 3, 2);
    mru->setSpacing(3);
    mru->addLayout(top);
    mru->addWidget(lblDisplayStyle);
    mru->addLayout(styles);
    mru->addWidget(lblAbbPath);
    mru->addWidget(grpAbbPath);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->addWidget(grpMRU);
    layout->addStretch();
    return page;
}

QWidget *TfrmEditTHxSettings::CreateFormPage()
{
    auto *page = Named(new QWidget, "tabForm");
    grpForm = Named(new QGroupBox(tr("General Parent Form Options")), "grpForm");
    SetHelpContext(grpForm, 21);
    chkLeft = Named(new QCheckBox(tr("&Left")), "chkLeft");
    chkTop = Named(new QCheckBox(tr("&Top")), "chkTop");
    chkWidth = Named(new QCheckBox(tr("&Width")), "chkWidth");
    chkHeight = Named(new QCheckBox(tr("&Height")), "chkHeight");
    chkState = Named(new QCheckBox(tr("Window &State")), "chkState");
    auto *form = new QVBoxLayout(grpForm);
    Compact(form);
    // Help contexts are numbered along the list below: chkLeft gets 16, chkTop 17, chkWidth 18,
    // chkHeight 19 and chkState 20. Reordering the boxes or inserting one shifts the help topics
    // of those that follow.
    int context = 16;
    for (QCheckBox *box : {chkLeft, chkTop, chkWidth, chkHeight, chkState}) {
        box->setChecked(true);
        SetHelpContext(box, context++);
        form->addWidget(box);
    }
    auto *layout = new QVBoxLayout(page);
    Compact(layout);
    layout->addWidget(grpForm);
    layout->addStretch();
    return page;
}

QWidget *TfrmEditTHxSettings::CreateBoundPage()
{
    auto *page = Named(new QWidget, "tabBound");
    SetHelpContext(page, 29);

    grpBound = Named(new QGroupBox(tr("Form-Related or Component-Related Settings")), "grpBound");
    pgcComps = Named(new QTabWidget, "pgcComps");
    tabAllProps = Named(new QWidget, "tabAllProps");
    tabSelProps = Named(new QWidget, "tabSelProps");

    tvwProperties = Named(new THxTreeView, "tvwProperties");
    tvwProperties->SetImages(PropertyTreeImages());
    // Nodes are not renamed in place, which leaves the double click free for DoShowQuickEdit.
    tvwProperties->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetHelpContext(tvwProperties, 22);
    mnuTree = Named(new QMenu(this), "mnuTree");
    mniTreeExpandAll = AddItem(mnuTree, tr("&Expand All"), "mniTreeExpandAll");
    mniTreeCollapseAll = AddItem(mnuTree, tr("&Collapse All"), "mniTreeCollapseAll");
    mnuTree->addSeparator();
    mniQuickSelect = AddItem(mnuTree, tr("&Quick Select"), "mniQuickSelect");
    mnuTree->addSeparator();
    mniTreeWhatsThis = AddItem(mnuTree, tr("What's This?"), "mniTreeWhatsThis");
    tvwProperties->setContextMenuPolicy(Qt::CustomContextMenu);

    lstProperties = Named(new QListWidget, "lstProperties");
    lstProperties->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list emits itemClicked for the mouse alone. The filter supplies the same reaction for
    // the arrow and paging keys, and deletion by the Delete key.
    lstProperties->installEventFilter(this);
    SetHelpContext(lstProperties, 23);
    mnuSelected = Named(new QMenu(this), "mnuSelected");
    mniDeleteSelected = AddItem(mnuSelected, tr("&Delete Selected"), "mniDeleteSelected");
    mnuSelected->addSeparator();
    mniSelWhatsThis = AddItem(mnuSelected, tr("&Whats This?"), "mniSelWhatsThis");
    lstProperties->setContextMenuPolicy(Qt::CustomContextMenu);

    for (auto [tab, view] : {std::pair<QWidget *, QWidget *>{tabAllProps, tvwProperties},
                             std::pair<QWidget *, QWidget *>{tabSelProps, lstProperties}}) {
        auto *tabLayout = new QVBoxLayout(tab);
        tabLayout->setContentsMargins(2, 2, 2, 2);
        tabLayout->addWidget(view);
    }
    pgcComps->addTab(tabAllProps, tr("All Properties"));
    pgcComps->addTab(tabSelProps, tr("Selected Properties"));
    // No handler is connected yet, so this does not run pgcCompsChange.
    pgcComps->setCurrentWidget(tabSelProps);
    // The views and the inner pages may be narrower than Qt would like: the
    // setting information beside them needs the room. The group's title
    // stays whole.
    for (QWidget *narrow : std::initializer_list<QWidget *>{pgcComps, tvwProperties, lstProperties})
        narrow->setMinimumWidth(60);
    auto *bound = new QVBoxLayout(grpBound);
    bound->setContentsMargins(2, 2, 2, 2);
    bound->addWidget(pgcComps);

    grpSettingInfo = Named(new QGroupBox(tr("Setting Information")), "grpSettingInfo");
    btnUnBound = Named(new QRadioButton(tr("Stand-Alone Setting")), "btnUnBound");
    SetHelpContext(btnUnBound, 24);
    edtExternalName = Named(new QLineEdit, "edtExternalName");
    SetHelpContext(edtExternalName, 26);
    lblExternalName = MakeLabel(tr("E&xternal Name:"), "lblExternalName", edtExternalName);
    chkEncrypted = Named(new QCheckBox(tr("Store &Encrypted")), "chkEncrypted");
    SetHelpContext(chkEncrypted, 27);
    btnBound = Named(new QRadioButton(tr("Bound to App Setting")), "btnBound");
    SetHelpContext(btnBound, 25);
    cbxAppSetting = Named(new QComboBox, "cbxAppSetting");
    SetHelpContext(cbxAppSetting, 28);
    lblAppSetting = MakeLabel(tr("&App Setting:"), "lblAppSetting", cbxAppSetting);
    auto *info = new QVBoxLayout(grpSettingInfo);
    Compact(info);
    // Each control is disabled on its own in addition to the group as a whole. Enabling
    // grpSettingInfo alone therefore brings none of them to life; a control responds once both it
    // and the group are enabled.
    for (QWidget *control :
         std::initializer_list<QWidget *>{btnUnBound, lblExternalName, edtExternalName,
                                          chkEncrypted, btnBound, lblAppSetting, cbxAppSetting}) {
        info->addWidget(control);
        control->setEnabled(false);
    }
    info->addStretch();
    grpSettingInfo->setEnabled(false);
    // Measured after the controls are in the layout, so that longer captions widen the group: a
    // hint of 170 gives 170, a hint of 120 gives 150.
    grpSettingInfo->setFixedWidth(std::max(150, grpSettingInfo->minimumSizeHint().width()));

    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    layout->addWidget(grpBound, 1);
    layout->addWidget(grpSettingInfo);
    return page;
}

QWidget *TfrmEditTHxSettings::CreateGenericPage()
{
    auto *page = Named(new QWidget, "tabUnBound");
    SetHelpContext(page, 34);

    grpGeneric = Named(new QGroupBox(tr("Generic Named Settings")), "grpGeneric");
    tvwGeneric = Named(new THxTreeView, "tvwGeneric");
    // The generic settings are shown as a flat list, so the top level needs no expanding marks.
    tvwGeneric->setRootIsDecorated(false);
    // A name is edited in place by clicking the selected entry or pressing the platform's edit
    // key. The tree's Editing and Edited signals lead to the handlers that deal with the change.
    tvwGeneric->setEditTriggers(QAbstractItemView::SelectedClicked |
                                QAbstractItemView::EditKeyPressed);
    SetHelpContext(tvwGeneric, 30);
    mnuGeneric = Named(new QMenu(this), "mnuGeneric");
    mniGenAdd = AddItem(mnuGeneric, tr("&Add"), "mniGenAdd");
    mniGenEdit = AddItem(mnuGeneric, tr("&Edit"), "mniGenEdit");
    mniGenDelete = AddItem(mnuGeneric, tr("&Delete"), "mniGenDelete");
    mnuGeneric->addSeparator();
    mniGenWhatsThis = AddItem(mnuGeneric, tr("&What's This?"), "mniGenWhatsThis");
    tvwGeneric->setContextMenuPolicy(Qt::CustomContextMenu);

    btnAddItem = Named(new QPushButton(tr("&Add")), "btnAddItem");
    SetHelpContext(btnAddItem, 31);
    btnEditItem = Named(new QPushButton(tr("E&dit")), "btnEditItem");
    SetHelpContext(btnEditItem, 32);
    // Edit and Delete start disabled, as no entry is selected yet. The context menu copies the
    // state of these two buttons, which makes them the one place that decides whether the commands
    // are available.
    btnEditItem->setEnabled(false);
    btnDeleteItem = Named(new QPushButton(tr("De&lete")), "btnDeleteItem");
    SetHelpContext(btnDeleteItem, 33);
    btnDeleteItem->setEnabled(false);

    auto *itemButtons = new QVBoxLayout;
    for (QPushButton *button : {btnAddItem, btnEditItem, btnDeleteItem}) {
        // Push buttons in a QDialog are auto-default, so one that has the focus would take the
        // Enter key over from OK. Switching this off keeps OK the default while the user works in
        // this group.
        button->setAutoDefault(false);
        itemButtons->addWidget(button);
    }
    itemButtons->addStretch();
    auto *generic = new QHBoxLayout(grpGeneric);
    Compact(generic);
    generic->addWidget(tvwGeneric, 1);
    generic->addLayout(itemButtons);

    grpGenInfo = Named(new QGroupBox(tr("Setting Information")), "grpGenInfo");
    chkGenEncrypted = Named(new QCheckBox(tr("Store &Encrypted")), "chkGenEncrypted");
    SetHelpContext(chkGenEncrypted, 27);
    chkGenEncrypted->setEnabled(false);
    auto *genInfo = new QVBoxLayout(grpGenInfo);
    Compact(genInfo);
    genInfo->addWidget(chkGenEncrypted);

    auto *layout = new QVBoxLayout(page);
    Compact(layout);
    layout->addWidget(grpGeneric, 1);
    layout->addWidget(grpGenInfo);
    return page;
}

// Called once, after the controls exist. The choice of signal matters: clicked and activated come
// from the user alone, while toggled, valueChanged, textChanged and currentIndexChanged also fire
// when code sets a value. Handlers of the second kind therefore run during loading too, unless
// signals are blocked as in SetStyle.
void TfrmEditTHxSettings::ConnectHandlers()
{
    connect(btnOK, &QPushButton::clicked, this, &TfrmEditTHxSettings::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmEditTHxSettings::btnCancelClick);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &At) { mnuDialog->popup(mapToGlobal(At)); });
    for (QAction *item : {mniWhatsThis, mniTreeWhatsThis, mniSelWhatsThis, mniGenWhatsThis})
        connect(item, &QAction::triggered, this, &TfrmEditTHxSettings::OnWhatsThis);

    // General
    connect(cbxSaveLocation, &QComboBox::currentIndexChanged, this,
            &TfrmEditTHxSettings::cbxSaveLocationChange);

    // MRU List
    connect(edtMRULength, &QSpinBox::valueChanged, this, &TfrmEditTHxSettings::edtMRULengthChange);
    // Switching the style toggles two buttons, the one going off and the one going on, so
    // DisplayStyleClick runs twice for one click.
    for (QRadioButton *button : {btnFullPath, btnFileOnly, btnAbbPath})
        connect(button, &QRadioButton::toggled, this, &TfrmEditTHxSettings::DisplayStyleClick);
    connect(edtDisplayWidth, &QSpinBox::valueChanged, this,
            &TfrmEditTHxSettings::edtDisplayWidthChange);
    connect(pbxMenuWidth, &THxPaintBox::Paint, this, &TfrmEditTHxSettings::pbxMenuWidthPaint);
    connect(pbxMenuWidth, &THxPaintBox::MouseDown, this,
            &TfrmEditTHxSettings::pbxMenuWidthMouseDown);
    connect(pbxMenuWidth, &THxPaintBox::MouseMove, this,
            &TfrmEditTHxSettings::pbxMenuWidthMouseMove);
    connect(pbxMenuWidth, &THxPaintBox::MouseUp, this, &TfrmEditTHxSettings::pbxMenuWidthMouseUp);

    // Property Settings
    connect(tvwProperties, &THxTreeView::MouseUp, this, &TfrmEditTHxSettings::tvwPropertiesMouseUp);
    connect(tvwProperties, &QTreeWidget::currentItemChanged, this,
            &TfrmEditTHxSettings::tvwPropertiesChange);
    connect(tvwProperties, &QTreeWidget::itemClicked, this,
            &TfrmEditTHxSettings::tvwPropertiesClick);
    connect(tvwProperties, &QTreeWidget::itemDoubleClicked, this,
            &TfrmEditTHxSettings::DoShowQuickEdit);
    // A scroll area reports the position relative to its viewport, not its outer frame, so the
    // viewport has to do the mapping or the menu would open slightly off the mouse.
    connect(tvwProperties, &QWidget::customContextMenuRequested, this, [this](const QPoint &At) {
        mnuTree->popup(tvwProperties->viewport()->mapToGlobal(At));
    });
    // Expanding or collapsing from code emits no itemClicked, so the click handler is called by
    // hand, here and for Collapse All.
    connect(mniTreeExpandAll, &QAction::triggered, this, [this] {
        tvwProperties->expandAll();
        tvwPropertiesClick();
    });
    connect(mniTreeCollapseAll, &QAction::triggered, this, [this] {
        tvwProperties->collapseAll();
        tvwPropertiesClick();
    });
    connect(mniQuickSelect, &QAction::triggered, this, &TfrmEditTHxSettings::DoShowQuickEdit);
    connect(pgcComps, &QTabWidget::currentChanged, this, &TfrmEditTHxSettings::pgcCompsChange);
    connect(lstProperties, &QListWidget::itemClicked, this,
            &TfrmEditTHxSettings::lstPropertiesClick);
    connect(lstProperties, &QWidget::customContextMenuRequested, this, [this](const QPoint &At) {
        // Decided each time the menu opens, from the selection at that moment.
        mniDeleteSelected->setEnabled(!lstProperties->selectedItems().isEmpty());
        mnuSelected->popup(lstProperties->viewport()->mapToGlobal(At));
    });
    connect(mniDeleteSelected, &QAction::triggered, this, &TfrmEditTHxSettings::DeleteFromSelected);
    connect(edtExternalName, &QLineEdit::textChanged, this,
            &TfrmEditTHxSettings::edtExternalNameChange);
    // Reacts to a choice by the user, so clearing and refilling the box in AddAppSettings does not
    // change a setting.
    connect(cbxAppSetting, &QComboBox::activated, this, &TfrmEditTHxSettings::cbxAppSettingChange);
    connect(chkEncrypted, &QCheckBox::toggled, this, &TfrmEditTHxSettings::chkEncryptedClick);
    connect(btnUnBound, &QRadioButton::clicked, this, &TfrmEditTHxSettings::btnUnBoundClick);
    connect(btnBound, &QRadioButton::clicked, this, &TfrmEditTHxSettings::btnBoundClick);

    // Generic Settings
    connect(btnAddItem, &QPushButton::clicked, this, &TfrmEditTHxSettings::btnAddItemClick);
    connect(mniGenAdd, &QAction::triggered, this, &TfrmEditTHxSettings::btnAddItemClick);
    connect(btnEditItem, &QPushButton::clicked, this, &TfrmEditTHxSettings::btnEditItemClick);
    connect(mniGenEdit, &QAction::triggered, this, &TfrmEditTHxSettings::btnEditItemClick);
    connect(btnDeleteItem, &QPushButton::clicked, this, &TfrmEditTHxSettings::btnDeleteItemClick);
    connect(mniGenDelete, &QAction::triggered, this, &TfrmEditTHxSettings::btnDeleteItemClick);
    connect(tvwGeneric, &THxTreeView::Editing, this, &TfrmEditTHxSettings::tvwGenericEditing);
    connect(tvwGeneric, &THxTreeView::Edited, this, &TfrmEditTHxSettings::tvwGenericEdited);
    connect(tvwGeneric, &QTreeWidget::currentItemChanged, this,
            &TfrmEditTHxSettings::tvwGenericChange);
    // The current item and the selection can change independently, for instance when the selection
    // is cleared and the current item stays. Both signals lead to one handler, which may thus run
    // twice for a single click.
    connect(tvwGeneric, &QTreeWidget::itemSelectionChanged, this,
            &TfrmEditTHxSettings::tvwGenericChange);
    connect(tvwGeneric, &QWidget::customContextMenuRequested, this, [this](const QPoint &At) {
        mniGenEdit->setEnabled(btnEditItem->isEnabled());
        mniGenDelete->setEnabled(btnDeleteItem->isEnabled());
        mnuGeneric->popup(tvwGeneric->viewport()->mapToGlobal(At));
    });
    connect(chkGenEncrypted, &QCheckBox::clicked, this, &TfrmEditTHxSettings::chkGenEncryptedClick);
}

// Watches the list of selected properties and the abbreviated path group. Handled events still go
// on to QDialog, so the widgets keep their own behaviour.
bool TfrmEditTHxSettings::eventFilter(QObject *Watched, QEvent *Event)
{
    // The list moves its current row on the key press. Waiting for the release means that
    // lstPropertiesClick already finds the new row.
    if (Watched == lstProperties && Event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        if (key == Qt::Key_Delete)
            DeleteFromSelected();
        else if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home ||
                 key == Qt::Key_End || key == Qt::Key_PageUp || key == Qt::Key_PageDown)
            lstPropertiesClick();
    } else if (Watched == grpAbbPath && Event->type() == QEvent::MouseMove) {
        GenMouseMove();
    }
    return QDialog::eventFilter(Watched, Event);
}

QList<QObject *> TfrmEditTHxSettings::OwnedComponents() const
{
    if (!FParentForm)
        return {};
    // A lister given by the caller decides what counts as a component. Without one, the named
    // objects at every depth below the form are taken, leaving out Qt's internal children and
    // separate windows.
    return FOwnedComponents ? FOwnedComponents(FParentForm) : NamedDescendants(FParentForm);
}

// Loading and reading back

void TfrmEditTHxSettings::AddBoundSetting(const QString &PropName, const QString &Name,
                                          const QString &AppSetting, bool Encrypted)
{
    // The keyed list does not own its objects, so the new record is handed the dialog at
    // construction.
    auto *info = new THxBoundSettingInfo(this);
    info->ExternalName = Name;
    info->AppSetting = AppSetting;
    info->Encrypted = Encrypted;
    // Derived from the name: an empty AppSetting makes a stand-alone setting, any other text one
    // bound to that application setting.
    info->BoundToApp = !AppSetting.isEmpty();
    info->Node = nullptr;
    // Append does not replace an equal key. If PropName is added twice, both entries count and are
    // read back, but a lookup by name finds the first.
    FBoundSettings.Append(PropName, info);
    InsertSelProp(PropName);
}

// The name is kept just as the key of the entry, not in the record. No control is touched here;
// SetupGenericSettings runs when the dialog is shown, so add the settings before that.
void TfrmEditTHxSettings::AddGenSetting(const QString &Name, bool Encrypted)
{
    auto *info = new THxGenSettingInfo(this);
    info->Encrypted = Encrypted;
    FGenSettings.Append(Name, info);
}

void TfrmEditTHxSettings::AddAppSettings(const QStringList &Names)
{
    FAppSettings = Names;
    cbxAppSetting->clear();
    cbxAppSetting->addItems(Names);
    // A combo box selects its first entry when an empty one is filled. Resetting the index to -1
    // avoids showing an application setting that nobody chose.
    cbxAppSetting->setCurrentIndex(-1);
}

int TfrmEditTHxSettings::GetBoundSettingsCount() const
{
    return FBoundSettings.Count();
}

int TfrmEditTHxSettings::GetGenSettingsCount() const
{
    return FGenSettings.Count();
}

// Reads back one entry in list order, for indexes 0 to GetBoundSettingsCount() - 1. With another
// index the output arguments are left as they were, so the caller must not take them for results.
void TfrmEditTHxSettings::GetBoundSetting(int Index, QString &PropName, QString &Name,
                                          QString &AppSetting, bool &Encrypted) const
{
    if (Index < 0 || Index >= FBoundSettings.Count())
        return;
    const THxBoundSettingInfo *info = FBoundSettings.Object(Index);
    PropName = FBoundSettings.Key(Index);
    Name = info->ExternalName;
    AppSetting = info->AppSetting;
    Encrypted = info->Encrypted;
}

// Follows the same index rule as GetBoundSetting: with three entries, 0 to 2 fill the arguments,
// while -1 and 3 leave them unchanged.
void TfrmEditTHxSettings::GetGenSetting(int Index, QString &Name, bool &Encrypted) const
{
    if (Index < 0 || Index >= FGenSettings.Count())
        return;
    Name = FGenSettings.Key(Index);
    Encrypted = FGenSettings.Object(Index)->Encrypted;
}

// Call this before the dialog is shown, since FormShow, btnOKClick and RestorePosition depend on
// FStyle. Application settings keep the General and Generic pages; the others are hidden rather
// than removed, so tab indexes stay the same.
void TfrmEditTHxSettings::SetStyle(THxEditorStyle Style)
{
    FStyle = Style;
    const bool form = Style == hxesForm;
    for (QWidget *page : {tabMRU, tabForm, tabBound})
        pgcMain->setTabVisible(pgcMain->indexOf(page), form);
    // Clearing and filling the box changes its index, which would run cbxSaveLocationChange in the
    // middle of the switch. The signals stay blocked until the method returns.
    const QSignalBlocker blocker(cbxSaveLocation);
    cbxSaveLocation->clear();
    if (form) {
        cbxSaveLocation->addItems({tr("Registry"), tr("Stream"), tr("OLE Structured Storage"),
                                   tr("User-Defined Location")});
        setWindowTitle(tr("THxFormSettings Property Manager"));
    } else {
        // The same index means different places in the two styles: 1 is the stream for a form but
        // the user-defined location here. A stored FSaveLocation can be read just together with
        // the style.
        cbxSaveLocation->addItems({tr("Registry"), tr("User-Defined Location")});
        setWindowTitle(tr("THxAppSettings Property Manager"));
        pgcMain->setCurrentWidget(tabGeneral);
    }
}

// The three MRU flags form one choice, and passing true selects this one and clears the others.
// False is ignored, so a caller can pass three stored flags in turn: false, true, false leaves the
// file name style selected. If all three are false, the earlier choice stays.
void TfrmEditTHxSettings::SetMRUFullPath(bool Value)
{
    if (!Value)
        return;
    FMRUFullPath = true;
    FMRUFileOnly = false;
    FMRUAbbPath = false;
}

void TfrmEditTHxSettings::SetMRUFileName(bool Value)
{
    if (!Value)
        return;
    FMRUFullPath = false;
    FMRUFileOnly = true;
    FMRUAbbPath = false;
}

void TfrmEditTHxSettings::SetMRUAbbPath(bool Value)
{
    if (!Value)
        return;
    FMRUFullPath = false;
    FMRUFileOnly = false;
    FMRUAbbPath = true;
}

// Life cycle

void TfrmEditTHxSettings::setVisible(bool Visible)
{
    // The lambda runs just when a hidden dialog is about to appear. FPlace is passed by reference,
    // so the place that FormShow restores inside the lambda is the one used after showing.
    SetVisibleAtRememberedPlace(this, Visible, FPlace, [this] {
        FormShow();
        // The pages of the style, with the texts they hold now.
        FitDialog(this, EditorClientSize);
    });
}

// Fills the controls from the values set beforehand, each time the dialog opens. The last two
// steps serve pages that exist for the user in the form style alone.
void TfrmEditTHxSettings::FormShow()
{
    RestorePosition();
    SetupForm();
    SetupGenericSettings();
    if (FStyle == hxesForm) {
        GatherFormPropInfo();
        EnableMRUControls();
    }
}

// The place is saved before QDialog::done, which hides the dialog. A dialog finished without
// having been shown, as a substituted modal runner may do, leaves the stored place alone.
void TfrmEditTHxSettings::done(int Result)
{
    // FormClose: OK, Cancel, Escape and the close box all end here.
    if (isVisible())
        SavePosition();
    QDialog::done(Result);
}

// Copies the controls into the fields that hold the dialog's result, and calls accept() last so
// that they are complete when the modal call returns. In the application style the MRU and form
// fields keep their earlier values, because their pages were hidden.
void TfrmEditTHxSettings::btnOKClick()
{
    if (FStyle == hxesForm) {
        FMRULength = edtMRULength->value();
        FMRUFullPath = btnFullPath->isChecked();
        FMRUFileOnly = btnFileOnly->isChecked();
        FMRUAbbPath = btnAbbPath->isChecked();
        FMRUMaxItemWidth = edtDisplayWidth->value();
        // The entries of the box and FMenuItems are matched by position. No selection (-1) or an
        // index beyond the list gives null: with three menu items, 2 takes the last one and 3
        // none.
        const int menu = cbxMenuItem->currentIndex();
        FMRUMenuItem = menu >= 0 && menu < FMenuItems.size() ? FMenuItems.at(menu) : nullptr;
        FFormLeft = chkLeft->isChecked();
        FFormTop = chkTop->isChecked();
        FFormWidth = chkWidth->isChecked();
        FFormHeight = chkHeight->isChecked();
        FFormState = chkState->isChecked();
    }
    FSaveLocation = cbxSaveLocation->currentIndex();
    FRootKey = cbxRootKey->currentIndex();
    FSoftwareName = edtSoftwareName->text();
    FCompanyName = edtCompanyName->text();
    FSoftwareVersion = edtSoftwareVersion->text();
    accept();
}

// Leaves the fields that btnOKClick writes untouched. The position is still saved, because
// reject() also ends in done().
void TfrmEditTHxSettings::btnCancelClick()
{
    reject();
}

// Help and remembered position

void TfrmEditTHxSettings::DoHelp(QWidget *Control)
{
    // Help is placed at the control's top left corner in screen coordinates; without a control the
    // point is the screen origin.
    FHelp->DoHelp(Control, Control ? Control->mapToGlobal(QPoint()) : QPoint());
}

void TfrmEditTHxSettings::OnWhatsThis()
{
    FHelp->OnWhatsThis();
}

void TfrmEditTHxSettings::SavePosition()
{
    // The object name is stored rather than the caption or index, so the entry still fits after a
    // change of language or tab order.
    const QString page = pgcMain->currentWidget()->objectName();
    SaveDialogPosition(QString::fromLatin1(EditorPositionKey), this, &page);
}

void TfrmEditTHxSettings::RestorePosition()
{
    // A missing or unreadable key gives an empty place, and the dialog then stays where the system
    // puts it. If just one edge is known, nothing moves here; that edge is set after showing.
    FPlace = RestoreDialogPosition(QString::fromLatin1(EditorPositionKey));
    FPlace.PlaceBeforeShow(this);
    if (!FPlace.Page)
        return;
    for (QWidget *tab : {tabGeneral, tabMRU, tabForm, tabBound, tabUnBound}) {
        if (tab->objectName() == *FPlace.Page) {
            // Both styles share one registry key, so the remembered page may be one that the
            // application style hides. In that style any known name leads to the General page; an
            // unknown name leaves the current page as it is in either style.
            pgcMain->setCurrentWidget(FStyle == hxesApp ? tabGeneral : tab);
            return;
        }
    }
}

} // namespace HxSetting
