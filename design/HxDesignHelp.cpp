// The editors' context help: the topic texts by number, and F1 and What's This on their dialogs.

#include "HxDesignHelp.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QHash>
#include <QHelpEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QWhatsThis>
#include <QWidget>

namespace HxSetting {

namespace {

// A dynamic property, so that any widget can carry a number without a class of its own. A widget
// that was never given one reads as 0, which is why 0 means no help and cannot be a topic.
constexpr const char *HelpContextProperty = "hxHelpContext";

// The topics of the dialogs' controls, by context number; translated when looked up.
const QHash<int, const char *> &HelpTable()
{
    // Built at the first call and kept from then on. QT_TRANSLATE_NOOP only marks the texts for
    // the translation tools and leaves them as they are, so the table holds the untranslated
    // source texts. The context named in each must be the one HelpText passes to translate, or the
    // translation would not be found. The numbers have gaps: 12 and 14, for instance, have no
    // text.
    static const QHash<int, const char *> table = {
        {2, QT_TRANSLATE_NOOP("HxSetDesign",
                              "Registry HKEY: the registry root the settings are kept under, the "
                              "current user's or the local machine's.")},
        {3, QT_TRANSLATE_NOOP("HxSetDesign",
                              "Company Name: the first part of the registry key the settings are "
                              "kept under. Left empty, it is left out of the key.")},
        {4, QT_TRANSLATE_NOOP("HxSetDesign",
                              "Software Name: the part of the registry key after the company name. "
                              "Left empty, it is left out of the key.")},
        {5, QT_TRANSLATE_NOOP("HxSetDesign",
                              "Software Version: the part of the registry key after the software "
                              "name. Left empty, it is left out of the key.")},
        {6, QT_TRANSLATE_NOOP("HxSetDesign",
                              "General: where the settings are saved and under which names.")},
        {7,
         QT_TRANSLATE_NOOP("HxSetDesign",
                           "Length: how many recently used files the menu lists (0 to 9). With 0 "
                           "the list is switched off.")},
        {8, QT_TRANSLATE_NOOP("HxSetDesign",
                              "Menu Item: the menu the recently used files are appended to.")},
        {9,
         QT_TRANSLATE_NOOP("HxSetDesign", "Full Path: each file is listed with its whole path.")},
        {10,
         QT_TRANSLATE_NOOP("HxSetDesign", "Filename Only: each file is listed by its name alone.")},
        {11,
         QT_TRANSLATE_NOOP("HxSetDesign",
                           "Abbreviated Path: long paths are shortened in the middle to fit the "
                           "display width.")},
        {13, QT_TRANSLATE_NOOP("HxSetDesign",
                               "Display Width: the width in pixels an abbreviated path may take in "
                               "the menu (100 to 300). Drag the right edge of the sample to adjust "
                               "it.")},
        {15,
         QT_TRANSLATE_NOOP("HxSetDesign",
                           "MRU Options: the list of most recently used files shown in a menu.")},
        {16, QT_TRANSLATE_NOOP("HxSetDesign", "Left: the form's left edge is saved and restored.")},
        {17, QT_TRANSLATE_NOOP("HxSetDesign", "Top: the form's top edge is saved and restored.")},
        {18, QT_TRANSLATE_NOOP("HxSetDesign", "Width: the form's width is saved and restored.")},
        {19, QT_TRANSLATE_NOOP("HxSetDesign", "Height: the form's height is saved and restored.")},
        {20, QT_TRANSLATE_NOOP("HxSetDesign",
                               "Window State: whether the form was maximized or minimized is saved "
                               "and restored.")},
        {21, QT_TRANSLATE_NOOP("HxSetDesign",
                               "Parent Form Options: which parts of the form's position, size and "
                               "state are kept.")},
        {22, QT_TRANSLATE_NOOP("HxSetDesign",
                               "All Properties: every component of the form with its properties. "
                               "Click a property's circle to keep its value; a green ball marks a "
                               "branch with chosen properties. Double-click for the quick "
                               "selection.")},
        {23, QT_TRANSLATE_NOOP("HxSetDesign",
                               "Selected Properties: the properties whose values are kept. Press "
                               "Delete to remove the selected one.")},
        {24,
         QT_TRANSLATE_NOOP("HxSetDesign",
                           "Stand-Alone Setting: the value is kept with this form, under its own "
                           "name.")},
        {25, QT_TRANSLATE_NOOP("HxSetDesign",
                               "Bound to App Setting: the value is taken from, and given to, a "
                               "setting of the linked application settings component.")},
        {26, QT_TRANSLATE_NOOP("HxSetDesign",
                               "External Name: the name the setting is known by, for instance in "
                               "the user-defined location's events.")},
        {27, QT_TRANSLATE_NOOP("HxSetDesign", "Store Encrypted: the value is stored scrambled.")},
        {28, QT_TRANSLATE_NOOP("HxSetDesign",
                               "App Setting: the application setting this property is bound to.")},
        {29, QT_TRANSLATE_NOOP("HxSetDesign",
                               "Property Settings: choose the properties of the form and its "
                               "components whose values are kept.")},
        {30, QT_TRANSLATE_NOOP("HxSetDesign",
                               "Generic settings: named values that belong to no property; the "
                               "program reads and writes them. Click a selected name to rename "
                               "it.")},
        {31, QT_TRANSLATE_NOOP("HxSetDesign",
                               "Add: adds a generic setting with a new name and lets you rename "
                               "it.")},
        {32, QT_TRANSLATE_NOOP("HxSetDesign", "Edit: renames the selected generic setting.")},
        {33, QT_TRANSLATE_NOOP("HxSetDesign", "Delete: removes the selected generic setting.")},
        {34, QT_TRANSLATE_NOOP("HxSetDesign",
                               "Generic Settings: named values that belong to no property.")},
        {35, QT_TRANSLATE_NOOP("HxSetDesign",
                               "The property manager: what the settings component keeps, and "
                               "where.")},
        {36, QT_TRANSLATE_NOOP("HxSetDesign",
                               "Save Settings to: the registry, a stream or a structured storage "
                               "file the program gives, or a location the program handles in its "
                               "own events.")},
        {37, QT_TRANSLATE_NOOP("HxSetDesign",
                               "Quick Selection: chooses one property for several components at "
                               "once.")},
        {38, QT_TRANSLATE_NOOP("HxSetDesign",
                               "Components: select the components to choose a property for; only "
                               "the properties all of them have are listed.")},
        {39, QT_TRANSLATE_NOOP("HxSetDesign",
                               "Properties: click a property's circle to choose it for every "
                               "selected component, or, when it is chosen for all of them, to "
                               "remove it from all. A grey tick marks a property chosen for some "
                               "of them.")},
    };
    return table;
}

void DefaultPopup(int Context, const QPoint &Position, QWidget *Owner)
{
    QWhatsThis::showText(Position, HelpText(Context), Owner);
}

THxHelpPopup &CurrentPopup()
{
    // One handler serves all dialogs of the program. It is set up at the first call and handed out
    // by reference, so that SetHelpPopup can replace it in place.
    static THxHelpPopup popup = DefaultPopup;
    return popup;
}

} // namespace

QString HelpText(int Context)
{
    // A number the table lacks gives a null pointer: HelpText(12) returns an empty string without
    // asking for a translation, HelpText(9) the translated line on Full Path.
    const char *text = HelpTable().value(Context);
    return text ? QCoreApplication::translate("HxSetDesign", text) : QString();
}

int HelpContext(const QWidget *Control)
{
    return Control ? Control->property(HelpContextProperty).toInt() : 0;
}

void SetHelpContext(QWidget *Control, int Context)
{
    // Setting 0 takes the number away again, and the control then answers with the one of its
    // parents. Control must not be null here, unlike in HelpContext.
    Control->setProperty(HelpContextProperty, Context);
}

int FindHelpContext(const QWidget *Control)
{
    // The nearest number wins: an edit with 0 in a group with 21 gives 21. The climb does not stop
    // at the edge of a window; a dialog without a number passes the question on to the widget it
    // was given as parent.
    for (; Control; Control = Control->parentWidget())
        if (const int context = HelpContext(Control))
            return context;
    return 0;
}

void ShowHelpPopup(int Context, const QPoint &Position, QWidget *Owner)
{
    CurrentPopup()(Context, Position, Owner);
}

THxHelpPopup SetHelpPopup(THxHelpPopup Popup)
{
    // A copy, taken before the next line overwrites the handler; passing it to SetHelpPopup later
    // puts it back.
    THxHelpPopup previous = CurrentPopup();
    // Calling an empty std::function throws, so an empty Popup becomes DefaultPopup and
    // ShowHelpPopup can call the handler without a test.
    CurrentPopup() = Popup ? std::move(Popup) : THxHelpPopup(DefaultPopup);
    return previous;
}

// Answers the What's This requests of the dialog's controls (the title-bar
// help button puts the application into What's This mode; the click then
// reaches the control under the pointer) with the climbed context.
class THxDialogHelp::Filter : public QObject
{
public:
    Filter(THxDialogHelp *Help, QWidget *Dialog) : QObject(Dialog), FHelp(Help), FDialog(Dialog)
    {
        // Installed on the application, not on the dialog, so that it sees the events of the
        // dialog's controls, those added later included. It then sees the events of other windows
        // too, and eventFilter has to sort them out.
        qApp->installEventFilter(this);
    }
    ~Filter() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // The type is tested first, as this runs for events from all over the program; returning
        // false lets them go on to their receivers.
        if (Event->type() != QEvent::WhatsThis && Event->type() != QEvent::QueryWhatsThis)
            return false;
        auto *control = qobject_cast<QWidget *>(Watched);
        // isAncestorOf is false for the dialog itself, hence the comparison, and also for controls
        // in a window of their own below it.
        if (!control || (control != FDialog && !FDialog->isAncestorOf(control)))
            return false;
        if (!FindHelpContext(control))
            return false;
        if (Event->type() == QEvent::WhatsThis)
            FHelp->DoHelp(control, static_cast<QHelpEvent *>(Event)->globalPos());
        // QueryWhatsThis only asks whether there is help at this place, and accepting it is the
        // answer yes. Returning true keeps the event from the control, so that it does not show a
        // What's This text of its own as well.
        Event->accept();
        return true;
    }

private:
    THxDialogHelp *FHelp;
    QWidget *FDialog;
};

// The filter and the shortcuts below become children of the dialog and keep a pointer to this
// object. It must therefore live as long as the dialog takes keys, yet be destroyed before the
// dialog deletes its children, or the filter would be deleted twice; a member of the dialog's
// class meets both.
THxDialogHelp::THxDialogHelp(QWidget *Dialog) : FDialog(Dialog), FFilter(new Filter(this, Dialog))
{
    // F1, the help key a user tries first, and Shift+F1.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::Key_F1), QKeySequence(Qt::SHIFT | Qt::Key_F1)}) {
        auto *key = new QShortcut(keys, Dialog);
        // The shortcut works wherever in the dialog's window the focus is, so the handler has to
        // ask for the focused control itself.
        key->setContext(Qt::WindowShortcut);
        QObject::connect(key, &QShortcut::activated, Dialog, [this] {
            QWidget *control = QApplication::focusWidget();
            // Without a focused control in this dialog, help is asked for the dialog as a whole.
            if (!control || (control != FDialog && !FDialog->isAncestorOf(control)))
                control = FDialog;
            // A key press has no mouse position, so the pop-up appears at the control's middle:
            // for one of 100 by 20, at its point 49, 9.
            DoHelp(control, control->mapToGlobal(control->rect().center()));
        });
    }
}

THxDialogHelp::~THxDialogHelp()
{
    delete FFilter;
}

void THxDialogHelp::DoHelp(QWidget *Control, const QPoint &Position)
{
    // A null Control finds no context either. The dialog, not the control, is passed as the
    // pop-up's owner.
    if (const int context = FindHelpContext(Control))
        ShowHelpPopup(context, Position, FDialog);
}

void THxDialogHelp::OnWhatsThis()
{
    const QPoint position = QCursor::pos();
    QWidget *control = QApplication::widgetAt(position);
    // Unlike F1, this does not fall back on the dialog: a pointer outside it, or over no widget of
    // the program, shows nothing.
    if (!control || (control != FDialog && !FDialog->isAncestorOf(control)))
        return;
    DoHelp(control, position);
}

} // namespace HxSetting
