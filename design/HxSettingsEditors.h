// The component editors of the two settings components and the edit commands they run.

#pragma once

#include "HxDesignGlobal.h"
#include "TComponentEditor.h"

#include <memory>

class QObject;

namespace HxSetting {

class IDesigner;

/// The editor of a THxFormSettings: one command, "HxFormSettings Editor".
class HXSETDESIGN_EXPORT THxFormSettingsEditor : public TComponentEditor
{
public:
    /// An editor of a form settings component on a design surface.
    using TComponentEditor::TComponentEditor;
    /// Command 0 runs EditFormSettings on the component; other indexes do
    /// nothing. Raises std::invalid_argument without a designer, and whatever
    /// EditFormSettings raises.
    void ExecuteVerb(int Index) override;
    /// "HxFormSettings Editor" for command 0 (translatable); empty otherwise.
    QString GetVerb(int Index) const override;
    /// One command.
    int GetVerbCount() const override;
};

/// The editor of a THxAppSettings: one command, "HxAppSettings Editor".
class HXSETDESIGN_EXPORT THxAppSettingsEditor : public TComponentEditor
{
public:
    /// An editor of an application settings component on a design surface.
    using TComponentEditor::TComponentEditor;
    /// Command 0 runs EditAppSettings on the component; other indexes do
    /// nothing. Raises std::invalid_argument without a designer, and whatever
    /// EditAppSettings raises.
    void ExecuteVerb(int Index) override;
    /// "HxAppSettings Editor" for command 0 (translatable); empty otherwise.
    QString GetVerb(int Index) const override;
    /// One command.
    int GetVerbCount() const override;
};

/// @{
/// The edit commands themselves (verb 0 of the editors above). Each checks that
/// Component is of its class (std::bad_cast otherwise, before anything is
/// shown), runs the property manager modally through RunModal (HxModalRunner.h)
/// parented to Designer.DialogParent(), and after OK writes the result back
/// into the component and reports it to Designer (see IDesigner). Cancel or the
/// close box leave the component untouched and call nothing on Designer.
HXSETDESIGN_EXPORT void EditFormSettings(QObject *Component, IDesigner &Designer);
HXSETDESIGN_EXPORT void EditAppSettings(QObject *Component, IDesigner &Designer);
/// @}

/// The editor registered for Component's class (THxFormSettings or
/// THxAppSettings), or null for any other component.
///
/// A design surface offers GetVerb(0 .. GetVerbCount() - 1) in the component's
/// context menu and runs ExecuteVerb(0) on a double-click. ExecuteVerb runs a
/// modal dialog and may throw (std::bad_cast for a component of another class,
/// anything the write-back raises); a caller inside Qt's event delivery must
/// catch and report it, since no exception may pass through the event loop.
HXSETDESIGN_EXPORT std::unique_ptr<TComponentEditor> CreateComponentEditor(QObject *Component,
                                                                           IDesigner *Designer);

} // namespace HxSetting
