#pragma once

#include "THxFormSettings.h"
#include "ui_PlacementForm.h"
#include "WindowManager.h"

#include <memory>
#include <QPoint>
#include <QSize>
#include <QWidget>

class QMdiSubWindow;

// Forms built the usual Qt ways, run as applications run them: built, shown
// with no further call, closed; one instance per program run, over one store.
namespace Placement {

// PlainDialog: a dialog its code neither moves nor resizes.
enum class Kind { UicForm, CodeForm, MainWindow, Dialog, MdiChild, PlainDialog };
const char *KindName(Kind Value);

// The application's own store behind the user location: an ini file in the
// test's configuration folder, which every run of the program shares.
void SaveToStore(QObject *Sender, HxSetting::THxSetting *Setting);
void RestoreFromStore(QObject *Sender, HxSetting::THxSetting *Setting);

// Receives the user events on an object of its own, apart from the form.
class StoreHandler : public QObject
{
    Q_OBJECT
public:
    explicit StoreHandler(HxSetting::THxSettings *Settings);
    int saves = 0;
public Q_SLOTS:
    void Save(QObject *Sender, HxSetting::THxSetting *Setting);
    void Restore(QObject *Sender, HxSetting::THxSetting *Setting);
};

// The form as uic makes it: setupUi() names and resizes it and connects the
// user events to the form's own slots by name, as Designer's forms do.
class UicForm : public QWidget
{
    Q_OBJECT
public:
    explicit UicForm(HxSetting::THxSaveLocationType Location, QWidget *Parent = nullptr);
    Ui::PlacementForm ui;
    int saves = 0;
    int restores = 0;
public Q_SLOTS:
    void on_fstMain_OnUserSave(QObject *Sender, HxSetting::THxSetting *Setting);
    void on_fstMain_OnUserRestore(QObject *Sender, HxSetting::THxSetting *Setting);
};

// Where a form stands: its frame's position, its size (the client size of a
// window, the sub-window's size of an MDI child) and its window state.
struct Placed
{
    QPoint Position;
    QSize Size;
    Qt::WindowStates State;
    bool operator==(const Placed &) const = default;
};
std::ostream &operator<<(std::ostream &Out, const Placed &Value);

// One program run with one form of Kind and its component at Location.
class FormRun
{
public:
    FormRun(Kind FormKind, HxSetting::THxSaveLocationType Location);
    ~FormRun();
    FormRun(const FormRun &) = delete;
    FormRun &operator=(const FormRun &) = delete;

    // Shows the form as the application would and waits for the window
    // manager to have placed, framed (and maximized or minimized) it.
    void Show();
    // Where the form stands now; in the normal state, or its state only.
    Placed Now() const;
    // The user puts the form there (frame position, size), then into State.
    void PlaceAsUser(QPoint Position, QSize Size, Qt::WindowStates State);
    // Back to the normal state, as the user would.
    void ShowNormal();
    // The user closes the form (an MDI child goes with its main window).
    void Close();

    QWidget *Form = nullptr;
    QWidget *Frame = nullptr;
    HxSetting::THxFormSettings *Settings = nullptr;

private:
    void Settle(Qt::WindowStates Expected);
    std::unique_ptr<QWidget> FWindow;
    std::unique_ptr<StoreHandler> FHandler;
    QMdiSubWindow *FSubWindow = nullptr;
};

} // namespace Placement
