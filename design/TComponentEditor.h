// A component's editor: the commands the design surface offers in the component's context menu.

#pragma once

#include "HxDesignGlobal.h"

#include <QString>

class QObject;

namespace HxSetting {

class IDesigner;

/// A component's editor: the commands the design surface offers in the
/// component's context menu. Verb 0 is the default (double-click) action.
///
/// The editor holds its component and designer by reference and keeps no state
/// between commands; the design surface creates one when it needs the verbs
/// and may delete it at any time between commands.
class HXSETDESIGN_EXPORT TComponentEditor
{
public:
    /// An editor of AComponent on the design surface ADesigner; neither is
    /// owned, and both must outlive the editor's commands.
    TComponentEditor(QObject *AComponent, IDesigner *ADesigner);
    /// Destroys the editor; the component and the designer are left alone.
    virtual ~TComponentEditor();

    TComponentEditor(const TComponentEditor &) = delete;
    TComponentEditor &operator=(const TComponentEditor &) = delete;

    /// Runs command Index (0 .. GetVerbCount() - 1); any other index does
    /// nothing. Errors of the command propagate as exceptions.
    virtual void ExecuteVerb(int Index);
    /// The menu text of command Index; empty for any other index.
    virtual QString GetVerb(int Index) const;
    /// How many commands the editor offers; none by default.
    virtual int GetVerbCount() const;

    /// The edited component, as the design surface gave it.
    QObject *Component() const { return FComponent; }
    /// The design surface the commands report to, as given; may be null.
    IDesigner *GetDesigner() const { return FDesigner; }

private:
    QObject *FComponent;
    IDesigner *FDesigner;
};

} // namespace HxSetting
