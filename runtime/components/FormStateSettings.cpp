// The form-state settings: temporary general settings that carry the form's
// position, size, window state and MRU list through every location.

#include "THxFormSettings.h"
#include "THxFormSettings_p.h"
#include "THxSetting.h"

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace HxSetting {

namespace {

constexpr qint32 NotStored = -1;
constexpr Qt::WindowStates Enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;
// The states in which a window's geometry is not its normal rectangle: a
// window keeps its normal rectangle while minimized, an MDI sub-window does not.
Qt::WindowStates AwayFromNormal(const QWidget *Frame)
{
    return Frame->isWindow() ? Qt::WindowStates(Enlarged) : (Enlarged | Qt::WindowMinimized);
}

THxSetting *NewFormSetting(const char *Name)
{
    auto *setting = new THxSetting(nullptr);
    setting->SetName(QLatin1String(Name));
    return setting;
}

// Where the client area sits inside the window's frame.
QPoint FrameOffset(const QWidget *Window)
{
    if (const QWindow *handle = Window->windowHandle()) {
        const QMargins margins = handle->frameMargins();
        return {margins.left(), margins.top()};
    }
    return Window->geometry().topLeft() - Window->pos();
}

// A native window that show() has created for the form but not yet mapped
// places the client area where the frame belongs, since the frame is not known
// before the window is mapped. Released, it is created again as before any
// show, and then the frame goes where it is asked to.
void ReleaseUnmappedWindow(QWidget *Window)
{
    QWindow *handle = Window->windowHandle();
    if (!handle || !handle->handle() || Window->testAttribute(Qt::WA_Mapped) ||
        Window->testAttribute(Qt::WA_NativeWindow))
        return;
    // Native child windows would go with it.
    if (!handle->findChildren<QWindow *>(Qt::FindDirectChildrenOnly).isEmpty())
        return;
    handle->destroy();
}

int TitleBarHeight(const QWidget *Window)
{
    const int height =
        QApplication::style()
            ? QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, Window)
            : 0;
    return height > 0 ? height : 20;
}

// How far a point lies outside a rectangle.
int Distance(const QPoint &Point, const QRect &Rect)
{
    const int dx = qMax(qMax(Rect.left() - Point.x(), Point.x() - Rect.right()), 0);
    const int dy = qMax(qMax(Rect.top() - Point.y(), Point.y() - Rect.bottom()), 0);
    return dx + dy;
}

bool HasValue(const THxSetting *Setting)
{
    return Setting->Value().VType != hxsvNA;
}

// -1 and "no value" both mean that nothing was stored.
qint32 StoredInteger(THxSetting *Setting)
{
    return HasValue(Setting) ? Setting->GetAsInteger() : NotStored;
}

} // namespace

void THxFormSettings::CreateFormSettings(QList<THxSetting *> &List) const
{
    Q_D(const THxFormSettings);
    const auto addInteger = [&List](const char *Name) {
        THxSetting *setting = NewFormSetting(Name);
        setting->SetAsInteger(NotStored);
        List.append(setting);
    };
    if (d->FFormSaveOpt.testFlag(hxfsLeft))
        addInteger("Left");
    if (d->FFormSaveOpt.testFlag(hxfsTop))
        addInteger("Top");
    if (d->FFormSaveOpt.testFlag(hxfsWidth))
        addInteger("Width");
    if (d->FFormSaveOpt.testFlag(hxfsHeight))
        addInteger("Height");
    if (d->FFormSaveOpt.testFlag(hxfsState)) {
        THxSetting *mainForm = NewFormSetting("MainForm");
        mainForm->SetAsBoolean(false);
        List.append(mainForm);
        addInteger("State");
    }
    List.append(NewFormSetting("MRUList"));
}

void THxFormSettings::FreeFormSettings(QList<THxSetting *> &List)
{
    for (qsizetype i = List.size() - 1; i >= 0; --i)
        delete List.at(i);
    List.clear();
}

// Capture

void THxFormSettingsPrivate::TrackFrameOffset(const QEvent *Event)
{
    QWidget *frame = FForm;
    if (!frame || !frame->isWindow())
        return;
    const Qt::WindowStates away = Enlarged | Qt::WindowMinimized;
    if (frame->isVisible() && !(frame->windowState() & away)) {
        // Taken only while the size stands still: on the way to another state
        // the window manager may already have changed the frame while the
        // state still reads normal, and that changes the size as well.
        if (!FFrameOffsetKnown || frame->size() == FLastNormalSize) {
            FNormalFrameOffset = FrameOffset(frame);
            FFrameOffsetKnown = true;
        }
        FLastNormalSize = frame->size();
    }
    // A rectangle the form was restored to stands until the form is back in
    // the normal state.
    if (Event && Event->type() == QEvent::WindowStateChange && !(frame->windowState() & away))
        FNormalRect = {};
}

void THxFormSettingsPrivate::TrackMdiGeometry(const QEvent *Event)
{
    QWidget *mdi = FForm ? qobject_cast<QMdiSubWindow *>(FForm->parentWidget()) : nullptr;
    if (mdi != FMdiTracked) {
        if (FMdiTracked)
            FMdiTracked->removeEventFilter(q_func());
        FMdiTracked = mdi;
        FMdiNormalGeometry = {};
        if (mdi)
            mdi->installEventFilter(q_func());
    }
    // The sub-window's own state change, seen before the sub-window handles it:
    // when it leaves the normal state, its geometry is still the normal one.
    // The states it passes through on the way come as overrides.
    if (!mdi || !Event || Event->type() != QEvent::WindowStateChange)
        return;
    const auto *change = static_cast<const QWindowStateChangeEvent *>(Event);
    if (!change->isOverride() && !(change->oldState() & AwayFromNormal(mdi)) &&
        (mdi->windowState() & AwayFromNormal(mdi)))
        FMdiNormalGeometry = mdi->geometry();
}

// The widget whose frame the window manager (or the MDI area) places. An MDI
// sub-window that is being destroyed is no longer a QMdiSubWindow, but its
// geometry can still be read: the tracked one counts.
QWidget *THxFormSettingsPrivate::Frame() const
{
    QWidget *parent = FForm->parentWidget();
    if (parent && (parent == FMdiTracked || qobject_cast<QMdiSubWindow *>(parent)))
        return parent;
    return FForm;
}

// The frame position of the form's normal (restored) rectangle, in the
// coordinates that move() takes.
QPoint THxFormSettingsPrivate::NormalFramePosition() const
{
    QWidget *frame = Frame();
    const Qt::WindowStates state = frame->windowState();
    if (frame->isWindow()) {
        if (!(state & (Enlarged | Qt::WindowMinimized)))
            return frame->pos();
        if (FNormalRect.isValid())
            return FNormalRect.topLeft();
        // Qt keeps the client area's normal geometry; the frame is the one of
        // the normal state.
        const QRect client = (state & Enlarged) ? frame->normalGeometry() : frame->geometry();
        return client.topLeft() - (FFrameOffsetKnown ? FNormalFrameOffset : FrameOffset(frame));
    }
    if ((state & AwayFromNormal(frame)) && frame == FMdiTracked && FMdiNormalGeometry.isValid())
        return FMdiNormalGeometry.topLeft();
    return frame->pos();
}

// The client size of the normal rectangle, in the terms resize() takes.
QSize THxFormSettingsPrivate::NormalSize() const
{
    QWidget *frame = Frame();
    const Qt::WindowStates state = frame->windowState();
    if (frame->isWindow()) {
        if (!(state & (Enlarged | Qt::WindowMinimized)))
            return frame->size();
        if (FNormalRect.isValid())
            return FNormalRect.size();
        return (state & Enlarged) ? frame->normalGeometry().size() : frame->size();
    }
    if ((state & AwayFromNormal(frame)) && frame == FMdiTracked && FMdiNormalGeometry.isValid())
        return FMdiNormalGeometry.size();
    return frame->size();
}

void THxFormSettings::GetFormSettings(const QList<THxSetting *> &List)
{
    Q_D(THxFormSettings);
    // The form is there until its destroyed() has been handled; without it
    // only the MRU list is captured.
    const bool hasForm = !d->FForm.isNull();
    const QPoint position = hasForm ? d->NormalFramePosition() : QPoint();
    const QSize size = hasForm ? d->NormalSize() : QSize();
    const QWidget *frame = hasForm ? d->Frame() : nullptr;
    const bool isMainForm = hasForm && d->FForm == ApplicationMainForm();
    for (THxSetting *setting : List) {
        const QString name = setting->GetName();
        if (!hasForm && name != u"MRUList")
            continue;
        if (name == u"Left") {
            setting->SetAsInteger(position.x());
        } else if (name == u"Top") {
            setting->SetAsInteger(position.y());
        } else if (name == u"Width") {
            setting->SetAsInteger(size.width());
        } else if (name == u"Height") {
            setting->SetAsInteger(size.height());
        } else if (name == u"MainForm") {
            setting->SetAsBoolean(isMainForm);
        } else if (name == u"State") {
            // A state still waiting for the window to be mapped is its state.
            const Qt::WindowStates state =
                d->FStateWhenMapped ? d->FStateWhenMapped : frame->windowState();
            setting->SetAsInteger(state.testFlag(Qt::WindowMinimized) ? 1
                                  : (state & Enlarged)                ? 2
                                                                      : 0);
        } else if (name == u"MRUList") {
            while (d->FMRUList.size() > qMax(d->FMRULength, 0))
                d->FMRUList.removeLast();
            setting->SetAsStrings(d->FMRUList);
        }
    }
}

// Apply

bool THxFormSettingsPrivate::PositionUnknown() const
{
    static const bool wayland = QGuiApplication::platformName().startsWith(u"wayland");
    return wayland && FForm && Frame()->isWindow();
}

void THxFormSettingsPrivate::ApplyGeometry(int Left, int Top, int Width, int Height)
{
    if (!FForm)
        return;
    // Stored numbers come from a file anyone can edit: bring them into what a
    // window can have before any arithmetic on them, so that no sum or
    // difference below overflows. Not stored (-1) stays as it is.
    const auto clamp = [](int Value, int Least) {
        return Value == NotStored ? Value : qBound(Least, Value, QWIDGETSIZE_MAX);
    };
    Left = clamp(Left, -QWIDGETSIZE_MAX);
    Top = clamp(Top, -QWIDGETSIZE_MAX);
    Width = clamp(Width, 0);
    Height = clamp(Height, 0);
    if (PositionUnknown())
        Left = Top = NotStored;
    QWidget *frame = Frame();
    const bool moves = Left != NotStored || Top != NotStored;
    const bool resizes = Width != NotStored || Height != NotStored;
    if (!moves && !resizes)
        return;
    const QRect now(NormalFramePosition(), NormalSize());
    QRect wanted(QPoint(Left != NotStored ? Left : now.x(), Top != NotStored ? Top : now.y()),
                 QSize(Width != NotStored ? Width : now.width(),
                       Height != NotStored ? Height : now.height()));
    if (frame->isWindow())
        wanted = OnScreen(wanted);
    const bool moved = moves || wanted.topLeft() != now.topLeft();
    const bool resized = resizes || wanted.size() != now.size();
    const bool firstShow = !FShownOnce && !frame->isVisible();
    if (firstShow && frame->isWindow())
        ReleaseUnmappedWindow(frame);
    // Geometry set on a maximized window would un-maximize it: set the normal
    // rectangle in the normal state and put the state back.
    const Qt::WindowStates state = frame->windowState();
    const bool enlarged = state & AwayFromNormal(frame);
    if (enlarged)
        frame->setWindowState(state & ~AwayFromNormal(frame));
    if (moved)
        frame->move(wanted.topLeft());
    if (resized)
        frame->resize(wanted.size());
    if (enlarged) {
        frame->setWindowState(state);
        (frame->isWindow() ? FNormalRect : FMdiNormalGeometry) = wanted;
    } else if (frame->isWindow() && (state & Qt::WindowMinimized)) {
        FNormalRect = wanted;
    }
    if (firstShow) {
        FFirstShow.Pending = true;
        FFirstShow.Moves = moved;
        FFirstShow.Resizes = resized;
        FFirstShow.Rect = wanted;
    }
}

void THxFormSettingsPrivate::ApplyWindowState(Qt::WindowStates State)
{
    QWidget *frame = Frame();
    // The rectangle the form comes back to from the state.
    if (frame->isWindow() && !(frame->windowState() & (Enlarged | Qt::WindowMinimized)))
        FNormalRect = QRect(frame->pos(), frame->size());
    frame->setWindowState(State);
    if (!FShownOnce && !frame->isVisible()) {
        FFirstShow.Pending = true;
        FFirstShow.State = State;
    }
}

// The window comes back where it was unless its title bar would lie outside
// every screen; then it comes back inside the screen nearest to it, moved,
// and shrunk only where it is larger than that screen. Placement is a frame
// position with a client size.
QRect THxFormSettingsPrivate::OnScreen(const QRect &Placement) const
{
    const QScreen *own = FForm->screen();
    if (!own)
        return Placement;
    // The frame is known once the window has been shown; before, the title
    // bar is taken as the style draws one.
    const int title = FFrameOffsetKnown && FNormalFrameOffset.y() > 0 ? FNormalFrameOffset.y()
                                                                      : TitleBarHeight(FForm);
    const int border = FFrameOffsetKnown ? FNormalFrameOffset.x() : 0;
    const QMargins margins(border, title, border, border);
    QRect outer(Placement.topLeft(), Placement.size().grownBy(margins));
    // Never empty, or a window stored with no width would count as on screen
    // wherever it lies.
    const QRect titleBar(outer.topLeft(), QSize(qMax(outer.width(), 1), qMax(title, 1)));

    QRegion available;
    const QScreen *nearest = nullptr;
    qint64 bestOverlap = -1;
    int bestDistance = 0;
    for (const QScreen *screen : own->virtualSiblings()) {
        const QRect area = screen->availableGeometry();
        available += area;
        const QRect overlap = area.intersected(outer);
        const qint64 size = overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
        const int distance = Distance(outer.center(), area);
        if (!nearest || size > bestOverlap ||
            (size == 0 && bestOverlap == 0 && distance < bestDistance)) {
            nearest = screen;
            bestOverlap = size;
            bestDistance = distance;
        }
    }
    if (!nearest || QRegion(titleBar).subtracted(available).isEmpty())
        return Placement;

    const QRect area = nearest->availableGeometry();
    const QSize size = Placement.size().boundedTo(area.size().shrunkBy(margins));
    outer.setSize(size.grownBy(margins));
    const QPoint position(qBound(area.left(), outer.left(), area.right() + 1 - outer.width()),
                          qBound(area.top(), outer.top(), area.bottom() + 1 - outer.height()));
    return QRect(position, size);
}

// Between Polish and Show, Qt sizes a never-resized window to its size hint:
// the restored size is put back while the native window is still to come.
void THxFormSettingsPrivate::KeepFirstShowSize()
{
    if (!FFirstShow.Pending || !FFirstShow.Resizes || FShownOnce || !FForm->isWindow() ||
        FForm->isVisible() || FForm->size() == FFirstShow.Rect.size())
        return;
    FForm->resize(FFirstShow.Rect.size());
}

// The first Show of a form restored before it: Qt's steps since Polish are
// done (one of them resets the window state of a never-resized window), and
// the window is not mapped yet.
void THxFormSettingsPrivate::ApplyFirstShowPlacement()
{
    const TFirstShowPlacement placement = std::exchange(FFirstShow, {});
    if (!placement.Pending || !FForm)
        return;
    QWidget *frame = Frame();
    if (placement.Resizes && frame->isWindow()) {
        // The resize event Qt sends a never-resized window before its show
        // carries its size hint and reaches the layout before the restored
        // size is put back (KeepFirstShowSize); the form, visible now, gets
        // the event of its restored size, and its layout follows, as after a
        // resize by the user.
        QResizeEvent resized(frame->size(), placement.Rect.size());
        QCoreApplication::sendEvent(frame, &resized);
    }
    const Qt::WindowStates away = Enlarged | Qt::WindowMinimized;
    const Qt::WindowStates current = frame->windowState();
    const Qt::WindowStates wanted = placement.State ? placement.State : current;
    if (!frame->isWindow()) {
        // An MDI area places and sizes a sub-window when it shows it.
        if (current & away)
            frame->setWindowState(current & ~away);
        if (placement.Moves)
            frame->move(placement.Rect.topLeft());
        if (placement.Resizes)
            frame->resize(placement.Rect.size());
        if (wanted & away)
            frame->setWindowState(wanted);
        return;
    }
    if (!(wanted & away))
        return;
    // The window is mapped in its normal state and put into the state once it
    // is on the screen: a window manager keeps the rectangle it mapped as the
    // one the window comes back to.
    if (current & away)
        frame->setWindowState(current & ~away);
    FNormalRect = QRect(frame->pos(), frame->size());
    FStateWhenMapped = wanted;
    if (QWindow *handle = frame->windowHandle())
        handle->installEventFilter(q_func());
    else
        frame->setWindowState(std::exchange(FStateWhenMapped, {}));
}

void THxFormSettingsPrivate::ApplyStateWhenMapped(QObject *Handle)
{
    Handle->removeEventFilter(q_func());
    if (FForm && FStateWhenMapped)
        FForm->setWindowState(std::exchange(FStateWhenMapped, {}));
}

void THxFormSettingsPrivate::MinimizeApplication()
{
    // Queued, as a posted minimize command would be: the windows may not be
    // shown yet while the form is still loading.
    if (!qApp)
        return;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            for (QWidget *window : windows) {
                const Qt::WindowType type = window->windowType();
                if (window->isVisible() && (type == Qt::Window || type == Qt::Dialog))
                    window->showMinimized();
            }
        },
        Qt::QueuedConnection);
}

void THxFormSettings::SetFormSettings(const QList<THxSetting *> &List)
{
    Q_D(THxFormSettings);
    // Left, Top, Width and Height come first in the list; they are applied
    // together so that the form moves once.
    int geometry[4] = {NotStored, NotStored, NotStored, NotStored};
    static const char16_t *const geometryNames[4] = {u"Left", u"Top", u"Width", u"Height"};
    bool geometryApplied = false;
    const auto applyGeometry = [&] {
        if (!geometryApplied)
            d->ApplyGeometry(geometry[0], geometry[1], geometry[2], geometry[3]);
        geometryApplied = true;
    };
    for (THxSetting *setting : List) {
        const QString name = setting->GetName();
        const auto geometryIndex = std::find_if(std::begin(geometryNames), std::end(geometryNames),
                                                [&name](const char16_t *n) { return name == n; }) -
                                   std::begin(geometryNames);
        if (geometryIndex < 4) {
            geometry[geometryIndex] = StoredInteger(setting);
            continue;
        }
        applyGeometry();
        if (name == u"MainForm") {
            if (HasValue(setting))
                d->FWasMainForm = setting->GetAsBoolean();
        } else if (name == u"State" && d->FForm) {
            switch (StoredInteger(setting)) {
            case 1:
                if (d->FWasMainForm)
                    d->MinimizeApplication();
                else
                    d->ApplyWindowState(Qt::WindowMinimized);
                break;
            case 2:
                d->ApplyWindowState(Qt::WindowMaximized);
                break;
            default:
                break;
            }
        } else if (name == u"MRUList") {
            setting->GetAsStrings(d->FMRUList);
            UpdateMenuItems();
        }
    }
    applyGeometry();
}

} // namespace HxSetting
