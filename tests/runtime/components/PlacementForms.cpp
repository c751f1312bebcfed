/*
 * Provides the forms for placement tests and moves them about as a user would. FormRun builds one
 * form of the wanted kind with a settings component; a test then calls Show, PlaceAsUser or
 * ShowNormal, reads the outcome with Now, and ends with Close or the destructor. Window managers
 * answer late, so each of these moves ends in Settle, which waits for the window to come to rest.
 * For the user location, values pass through an INI file on disk, so that a later FormRun can find
 * what an earlier one saved.
 */
#include "PlacementForms.h"

#include "THxSetting.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <QDialog>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

using namespace HxSetting;

namespace Placement {

const char *KindName(Kind Value)
{
    switch (Value) {
    case Kind::UicForm:
        return "UicForm";
    case Kind::CodeForm:
        return "CodeForm";
    case Kind::MainWindow:
        return "MainWindow";
    case Kind::Dialog:
        return "Dialog";
    case Kind::MdiChild:
        return "MdiChild";
    case Kind::PlainDialog:
        return "PlainDialog";
    }
    // Reached just for a value outside the enumeration. Without a default case the compiler can
    // warn about a kind that was added but not named.
    return "?";
}

namespace {

QSettings Store()
{
    // XDG_CONFIG_HOME must be set, or the path becomes "/user-store.ini" in the root directory.
    // Each call makes a new object on the same file, and its destructor writes pending changes.
    return QSettings(qEnvironmentVariable("XDG_CONFIG_HOME") + "/user-store.ini",
                     QSettings::IniFormat);
}

QString StoreKey(QObject *Sender, THxSetting *Setting)
{
    // The cast is unchecked, so the signals may be connected to form components only.
    const auto *settings = static_cast<THxFormSettings *>(Sender);
    const QString form = settings->Form() ? settings->Form()->objectName() : QString("?");
    // Settings bound to a property may have no name. One bound to "Edit1.text" on CodeForm is then
    // stored as "CodeForm/Edit1.text".
    const QString name =
        Setting->GetName().isEmpty() ? Setting->GetBoundProperty() : Setting->GetName();
    return form + "/" + name;
}

// Children in a layout: a form whose size hint is not its saved size.
void AddControls(QWidget *Form)
{
    auto *layout = new QVBoxLayout(Form);
    auto *edit = new QLineEdit("Edit1", Form);
    edit->setObjectName("Edit1");
    layout->addWidget(edit);
    layout->addWidget(new QPushButton("OK", Form));
}

THxFormSettings *AddComponent(QWidget *Form, THxSaveLocationType Location)
{
    auto *settings = new THxFormSettings(Form);
    settings->setObjectName("fstMain");
    settings->setCompanyName("HxTest");
    settings->setSoftwareName("Placement");
    settings->setSaveLocation(Location);
    settings->setFormSaveOpt(
        THxFormSaveOpt(hxfsLeft | hxfsTop | hxfsWidth | hxfsHeight | hxfsState));
    settings->setSettings({"", "Edit1.text", "", "False"});
    return settings;
}

} // namespace

void SaveToStore(QObject *Sender, THxSetting *Setting)
{
    QSettings store = Store();
    const QString key = StoreKey(Sender, Setting);
    switch (Setting->Value().VType) {
    case hxsvInteger:
        store.setValue(key, Setting->GetAsInteger());
        break;
    case hxsvBoolean:
        store.setValue(key, Setting->GetAsBoolean());
        break;
    case hxsvStrings: {
        QStringList list;
        Setting->GetAsStrings(list);
        store.setValue(key, list);
        break;
    }
    // Dropping the key makes the next restore skip this setting instead of bringing back an older
    // value.
    case hxsvNA:
        store.remove(key);
        break;
    default:
        store.setValue(key, Setting->GetAsString());
        break;
    }
}

void RestoreFromStore(QObject *Sender, THxSetting *Setting)
{
    QSettings store = Store();
    const QString key = StoreKey(Sender, Setting);
    // A setting that was never stored keeps its present value.
    if (!store.contains(key))
        return;
    const QVariant value = store.value(key);
    const QString name = Setting->GetName();
    // An INI file gives values back as text, so the type has to follow from the name. Unnamed
    // settings are read as strings and the remaining named ones as integers; a new named setting
    // of another type needs a branch here, or toInt turns its text into 0.
    if (name == "MainForm")
        Setting->SetAsBoolean(value.toBool());
    else if (name == "MRUList")
        Setting->SetAsStrings(value.toStringList());
    else if (name.isEmpty())
        Setting->SetAsString(value.toString());
    else
        Setting->SetAsInteger(value.toInt());
}

StoreHandler::StoreHandler(THxSettings *Settings)
{
    // With this object as receiver, Qt ends both connections when either side is destroyed.
    connect(Settings, &THxSettings::OnUserSave, this, &StoreHandler::Save);
    connect(Settings, &THxSettings::OnUserRestore, this, &StoreHandler::Restore);
}

void StoreHandler::Save(QObject *Sender, THxSetting *Setting)
{
    ++saves;
    SaveToStore(Sender, Setting);
}

void StoreHandler::Restore(QObject *Sender, THxSetting *Setting)
{
    RestoreFromStore(Sender, Setting);
}

UicForm::UicForm(THxSaveLocationType Location, QWidget *Parent) : QWidget(Parent)
{
    // Creates fstMain, so the location can be set only afterwards. It also connects the
    // on_fstMain_ slots by their names: renaming one of them, or the component, silently breaks
    // the connection.
    ui.setupUi(this);
    ui.fstMain->setSaveLocation(Location);
}

void UicForm::on_fstMain_OnUserSave(QObject *Sender, THxSetting *Setting)
{
    ++saves;
    SaveToStore(Sender, Setting);
}

void UicForm::on_fstMain_OnUserRestore(QObject *Sender, THxSetting *Setting)
{
    ++restores;
    RestoreFromStore(Sender, Setting);
}

std::ostream &operator<<(std::ostream &Out, const Placed &Value)
{
    // For example "40,40 900x700 state 0" for a window that is neither maximized nor minimized.
    return Out << Value.Position.x() << "," << Value.Position.y() << " " << Value.Size.width()
               << "x" << Value.Size.height() << " state " << int(Value.State);
}

// Builds the form and sorts out three roles: Form carries the component, Frame is the widget whose
// position and state count, and FWindow owns the top-level window. They are the same widget except
// for an MDI child, where Frame is the subwindow and FWindow the host around it.
FormRun::FormRun(Kind FormKind, THxSaveLocationType Location)
{
    switch (FormKind) {
    case Kind::UicForm: {
        auto *form = new UicForm(Location);
        Form = form;
        Settings = form->ui.fstMain;
        break;
    }
    case Kind::CodeForm:
        // Neither moved nor resized by its code.
        Form = new QWidget;
        Form->setObjectName("CodeForm");
        AddControls(Form);
        Settings = AddComponent(Form, Location);
        break;
    case Kind::MainWindow: {
        auto *window = new QMainWindow;
        window->setObjectName("MainWindowForm");
        auto *central = new QWidget(window);
        // The controls go into the central widget because QMainWindow has a layout of its own that
        // must not be replaced.
        AddControls(central);
        window->setCentralWidget(central);
        // Bars and docks take their part of the window's layout.
        window->addToolBar("Tools")->addAction("Open");
        auto *dock = new QDockWidget("Notes", window);
        dock->setObjectName("dockNotes");
        auto *notes = new QWidget(dock);
        new QVBoxLayout(notes);
        notes->layout()->addWidget(new QPushButton("Note", notes));
        dock->setWidget(notes);
        window->addDockWidget(Qt::LeftDockWidgetArea, dock);
        window->resize(400, 300);
        Form = window;
        Settings = AddComponent(Form, Location);
        break;
    }
    case Kind::Dialog:
        Form = new QDialog;
        Form->setObjectName("DialogForm");
        AddControls(Form);
        Form->resize(300, 180);
        Settings = AddComponent(Form, Location);
        break;
    // Unlike the Dialog kind it is given no size, so its first size comes from the layout.
    case Kind::PlainDialog:
        Form = new QDialog;
        Form->setObjectName("PlainDialogForm");
        AddControls(Form);
        Settings = AddComponent(Form, Location);
        break;
    case Kind::MdiChild: {
        auto *host = new QMainWindow;
        host->setObjectName("MdiHost");
        auto *area = new QMdiArea(host);
        host->setCentralWidget(area);
        host->move(40, 40);
        host->resize(900, 700);
        // The host owns the area, the subwindow and the form, so the form must not get an owner of
        // its own below.
        FWindow.reset(host);
        Form = new QWidget;
        Form->setObjectName("MdiForm");
        AddControls(Form);
        FSubWindow = area->addSubWindow(Form);
        Settings = AddComponent(Form, Location);
        break;
    }
    }
    Frame = FSubWindow ? static_cast<QWidget *>(FSubWindow) : Form;
    if (!FWindow)
        FWindow.reset(Form);
    // UicForm stores its values through its own slots; a handler on top would save each of them
    // twice.
    if (Location == hxslUser && FormKind != Kind::UicForm)
        FHandler = std::make_unique<StoreHandler>(Settings);
}

FormRun::~FormRun()
{
    // Destroys the form before any member goes, so FHandler still receives what the component
    // sends while it is being destroyed.
    FWindow.reset();
}

void FormRun::Show()
{
    if (FSubWindow) {
        // A subwindow is visible only inside a visible host, so the host is shown and exposed
        // first.
        FWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
        Form->show();
    } else {
        Form->show();
    }
    // Showing may already have restored a maximized or minimized state, so the state to wait for
    // is read from the frame afterwards.
    Settle(Frame->windowState());
}

// Waits until the window has reached the expected state. Results of the waits are dropped on
// purpose: a timeout is not a failure here, and the caller's comparison shows what came of it.
void FormRun::Settle(Qt::WindowStates Expected)
{
    QWidget *window = FWindow.get();
    // A minimized window may never be exposed, so its state is awaited instead. With a minimized
    // subwindow the host stays visible and the normal path applies.
    if ((Expected & Qt::WindowMinimized) && !FSubWindow) {
        (void)QTest::qWaitFor([window] { return window->windowState() & Qt::WindowMinimized; },
                              10000);
        QTest::qWait(400);
        return;
    }
    (void)QTest::qWaitForWindowExposed(window, 10000);
    WaitForFrame(window);
    // The state can change before the size does, so the width is awaited too, with 2 pixels of
    // tolerance. A maximized subwindow fills its host and not the screen.
    if (!FSubWindow && (Expected & Qt::WindowMaximized)) {
        const QSize screen = window->screen()->availableSize();
        (void)QTest::qWaitFor(
            [window, screen] { return window->frameGeometry().width() >= screen.width() - 2; },
            3000);
    }
    QTest::qWait(250);
}

Placed FormRun::Now() const
{
    // The active flag is masked out, so that two readings do not differ merely because the focus
    // moved.
    return {Frame->pos(), Frame->size(),
            Frame->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)};
}

void FormRun::PlaceAsUser(QPoint Position, QSize Size, Qt::WindowStates State)
{
    // As a user drags until the form stays there: a move made before the
    // window manager has told the frame places the client area instead.
    const Placed wanted{Position, Size, {}};
    // A loaded machine (a sanitizer build beside other work) may leave the
    // window manager a few seconds behind: wait for it rather than fail.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Two equal readings 300 ms apart are required, as the window manager may still move the
        // form after the first. The wanted state is empty, so a maximized form never matches.
        if (Now() == wanted) {
            QTest::qWait(300);
            if (Now() == wanted)
                break;
        }
        // A subwindow is no window to the window manager, and without one there is nobody to ask:
        // both are moved directly.
        if (Frame->isWindow() && UnderAWindowManager()) {
            MoveResizeAsUser(Frame, Position, Size);
        } else {
            Frame->move(Position);
            Frame->resize(Size);
        }
        (void)QTest::qWaitFor([this, &wanted] { return Now() == wanted; }, 3000);
    }
    // Changed only after the placing, so that the position and size just reached are the ones the
    // window returns to. Maximized wins if both flags are given.
    if (State & Qt::WindowMaximized)
        Frame->showMaximized();
    else if (State & Qt::WindowMinimized)
        Frame->showMinimized();
    if (State)
        (void)QTest::qWaitFor([this, State] { return Frame->windowState() & State; }, 3000);
    Settle(State);
}

void FormRun::ShowNormal()
{
    Frame->showNormal();
    (void)QTest::qWaitFor([this] { return !(Frame->windowState() & ~Qt::WindowActive); }, 3000);
    Settle({});
}

void FormRun::Close()
{
    // An MDI child is not closed by itself but goes down with its host below.
    if (!FSubWindow)
        Form->close();
    FWindow.reset();
    // The widgets are gone with the window, so Show, Now and the placing calls must not be used
    // after this.
    Form = nullptr;
    Frame = nullptr;
    Settings = nullptr;
}

} // namespace Placement
