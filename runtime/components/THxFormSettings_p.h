#pragma once

// Internal to the library: the state of a THxFormSettings, its hooks into the
// form and the application, and the geometry it tracks.

#include "THxFormSettings.h"
#include "THxSettings_p.h"

#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QSet>

class QEvent;

namespace HxSetting {

class THxFormSettingsPrivate : public THxSettingsPrivate
{
    Q_DECLARE_PUBLIC(THxFormSettings)

public:
    explicit THxFormSettingsPrivate(QWidget *Form);

    static THxFormSettingsPrivate *get(THxFormSettings *Settings) { return Settings->d_func(); }

    QObject *LookupRoot() const override { return FForm; }

    void DeriveDefaults();
    void InstallHooks();
    void FreeFormHook();
    void FreeAppHook();
    void FormDestroyed();
    void AppWindowHook();
    void ResolveReferences();
    bool RunTimeChangeAllowed() const override;
    [[noreturn]] void RefuseRunTimeChange(const char *PropertyName) const override;

    // The link to the application component (THxAppSettings.cpp): whether
    // the form file named App, which could not be found when the form loaded,
    // and the link's end when App goes.
    bool AwaitsAppSettings(const THxAppSettings *App) const;
    void ForgetAppSettings(const THxAppSettings *App);

    // Every save and restore calls Apply with the settings in list order, then
    // with the form-state settings: a save captures the form state before, a
    // restore applies it after.
    enum class Pass { Save, Restore };
    // What a location reads of a setting beyond the fields every pass reads,
    // asked for ahead as they are (see THxSettingPrivate).
    struct NothingAhead
    {
        static void Fields(const THxSetting *) {}
        static void Referenced(const THxSetting *) {}
    };
    template <typename Ahead = NothingAhead, typename Visit>
    void VisitEach(Pass Direction, Visit &&Apply);
    // Bound paths that lead nowhere: told once per path under "hx.settings";
    // those that did not resolve when the form loaded are taken up once they
    // do (a widget made later): their initial value is taken then, and a
    // value restored meanwhile is written into the property.
    enum class UnresolvedAt { Load, Save };
    void WarnUnresolved(THxSetting *Setting, UnresolvedAt When);
    // Without TakeInitial, returns the settings that resolved, whose initial
    // values are still to be taken.
    QList<THxSetting *> ResolvePending(bool TakeInitial = true);
    // A path to a property of a type whose values are not kept: told once.
    void WarnUnkeptType(THxSetting *Setting);
    QList<QPointer<THxSetting>> FPendingSettings;
    QSet<QString> FWarnedPaths;

    // The key below which the registry keeps the form's settings.
    QString RegistryKeyPath() const;

    // The leaf of the registry key: the form's object name, or the class name
    // (without namespace) of a form that has none.
    QString FormKeyName() const;

    // Geometry (FormStateSettings.cpp)
    void TrackFrameOffset(const QEvent *Event = nullptr);
    void TrackMdiGeometry(const QEvent *Event = nullptr);
    QWidget *Frame() const;
    QPoint NormalFramePosition() const;
    QSize NormalSize() const;
    void ApplyGeometry(int Left, int Top, int Width, int Height);
    // A window on a Wayland compositor, which places windows itself and does
    // not tell the application where: its position can be neither read nor set.
    bool PositionUnknown() const;
    void ApplyWindowState(Qt::WindowStates State);
    QRect OnScreen(const QRect &Placement) const;
    void KeepFirstShowSize();
    void ApplyFirstShowPlacement();
    void ApplyStateWhenMapped(QObject *Handle);
    static void MinimizeApplication();

    // Fields, in the order of the data model.
    int FMRULength = 4;
    QPointer<QMenu> FMRUMenuItem;
    THxMRUDisplayType FMRUDisplay = hxmdFullPath;
    int FMRUMaxItemWidth = 200;
    QStringList FMRUList;
    // The settings whose records the last RestoreFromStream could not read.
    QStringList FUnreadableRecords;
    THxFormSaveOpt FFormSaveOpt = THxFormSaveOpt(0x1f);
    bool FWasMainForm = false;
    THxSaveLocationType FSaveLocation = hxslRegistry;
    QPointer<THxAppSettings> FAppSettingsCtrl;

    QPointer<QWidget> FForm;
    bool FFormHooked = false;
    bool FAppHooked = false;
    QMetaObject::Connection FFormDestroyedHook;
    QMetaObject::Connection FDialogFinishedHook;
    QMetaObject::Connection FAppQuitHook;
    // Names from the form file, resolved once the form has loaded.
    QString FPendingMRUMenuName;
    QString FPendingAppSettingsName;
    // While designing, the link that the form file names is made without
    // copying the application component's names: the form keeps the names
    // of its file, so that opening and saving a form changes nothing.
    bool FLinkKeepsNames = false;
    // While designing, an application component that is destroyed (its form
    // closed) is still the one the file names: the name stays pending.
    QMetaObject::Connection FAppDestroyedHook;
    // Where the client area sat inside the frame while the form was last in the
    // normal state: a maximized form's normal frame position derives from it.
    // It is taken only while the size stands still.
    QPoint FNormalFrameOffset;
    bool FFrameOffsetKnown = false;
    QSize FLastNormalSize;
    // An MDI sub-window tells no normal rectangle while it is maximized or
    // minimized: the one it last had in the normal state is kept here.
    QPointer<QWidget> FMdiTracked;
    QRect FMdiNormalGeometry;
    // A window away from its normal state: the frame position and client
    // size it was restored to; Qt's own normal geometry is stale for a window
    // that came up maximized or minimized.
    QRect FNormalRect;
    // What a restore before the form's first show put in place, held until
    // the first Show arrives: between Polish and Show, Qt sizes a
    // never-resized window to its size hint and resets its window state.
    struct TFirstShowPlacement
    {
        bool Pending = false;
        bool Moves = false;
        bool Resizes = false;
        QRect Rect;
        Qt::WindowStates State;
    };
    TFirstShowPlacement FFirstShow;
    bool FShownOnce = false;
    // A restored state that waits for the window to be mapped.
    Qt::WindowStates FStateWhenMapped;
    // Whether the form file stored a value other than the declared default,
    // which the defaults derived from the form then leave alone.
    bool FFormSaveOptStored = false;
    bool FSaveLocationStored = false;
};

} // namespace HxSetting
