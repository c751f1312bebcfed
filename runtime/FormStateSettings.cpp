// The form-state settings: temporary general settings that carry the form's
// position, size, window state and MRU list through every location.

#include "THxFormSettings.h"
#include "THxFormSettings_p.h"
#include "THxSetting.h"

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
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

// The widget whose frame the window manager (or the MDI area) places.
QWidget *FrameOf(QWidget *Form)
{
    if (auto *mdi = qobject_cast<QMdiSubWindow *>(Form->parentWidget()))
        return mdi;
    return Form;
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

void THxFormSettingsPrivate::TrackFrameOffset()
{
    QWidget *frame = FForm;
    if (frame && frame->isWindow() && frame->isVisible() &&
        !(frame->windowState() & (Enlarged | Qt::WindowMinimized))) {
        FNormalFrameOffset = FrameOffset(frame);
        FFrameOffsetKnown = true;
    }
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

// The frame position of the form's normal (restored) rectangle, in the
// coordinates that move() takes.
QPoint THxFormSettingsPrivate::NormalFramePosition() const
{
    QWidget *frame = FrameOf(FForm);
    if (frame->windowState() & AwayFromNormal(frame)) {
        if (frame->isWindow())
            return frame->normalGeometry().topLeft() -
                   (FFrameOffsetKnown ? FNormalFrameOffset : FrameOffset(frame));
        if (frame == FMdiTracked && FMdiNormalGeometry.isValid())
            return FMdiNormalGeometry.topLeft();
    }
    return frame->pos();
}

// The client size of the normal rectangle, in the terms resize() takes.
QSize THxFormSettingsPrivate::NormalSize() const
{
    QWidget *frame = FrameOf(FForm);
    if (frame->windowState() & AwayFromNormal(frame)) {
        if (frame->isWindow())
            return frame->normalGeometry().size();
        if (frame == FMdiTracked && FMdiNormalGeometry.isValid())
            return FMdiNormalGeometry.size();
    }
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
    const QWidget *frame = hasForm ? FrameOf(d->FForm) : nullptr;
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
            const Qt::WindowStates state = frame->windowState();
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

void THxFormSettingsPrivate::ApplyGeometry(int Left, int Top, int Width, int Height)
{
    if (!FForm)
        return;
    QWidget *frame = FrameOf(FForm);
    const bool moves = Left != NotStored || Top != NotStored;
    const bool resizes = Width != NotStored || Height != NotStored;
    if (!moves && !resizes)
        return;
    // Geometry set on a maximized window would un-maximize it: set the normal
    // rectangle in the normal state and put the state back.
    const Qt::WindowStates state = frame->windowState();
    const bool enlarged = state & AwayFromNormal(frame);
    if (enlarged)
        frame->setWindowState(state & ~AwayFromNormal(frame));
    if (moves)
        frame->move(Left != NotStored ? Left : frame->x(), Top != NotStored ? Top : frame->y());
    if (resizes)
        frame->resize(Width != NotStored ? Width : frame->width(),
                      Height != NotStored ? Height : frame->height());
    if (enlarged)
        frame->setWindowState(state);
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
            QWidget *frame = FrameOf(d->FForm);
            switch (StoredInteger(setting)) {
            case 1:
                if (d->FWasMainForm)
                    d->MinimizeApplication();
                else
                    frame->setWindowState(Qt::WindowMinimized);
                break;
            case 2:
                frame->setWindowState(Qt::WindowMaximized);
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
