// A component the form designer creates: started on its form under design, or kept apart.

#include "HxSetDesignStart.h"

#include "HxErrorReport.h"
#include "THxFormSettings.h"

#include <QPointer>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerPropertySheetExtension>
#include <QtDesigner/QExtensionManager>

namespace HxSet {

using namespace HxSetting;

QWidget *FormUnderDesign(QDesignerFormWindowInterface *FormWindow, QWidget *Widget)
{
    QWidget *main = FormWindow->mainContainer();
    if (main && (main == Widget || main->isAncestorOf(Widget)))
        return main;
    QWidget *top = nullptr;
    for (QWidget *w = Widget; w && w != FormWindow && w != FormWindow->formContainer();
         w = w->parentWidget())
        top = w;
    return top;
}

namespace {

// An empty list is no list: the widget box's seed marks "Settings" changed,
// which would write an empty element.
void ForgetEmptySettings(QDesignerFormWindowInterface *FormWindow, THxSettings *Component)
{
    if (!Component->Settings().isEmpty())
        return;
    auto *sheet = qt_extension<QDesignerPropertySheetExtension *>(
        FormWindow->core()->extensionManager(), Component);
    if (!sheet)
        return;
    const int index = sheet->indexOf(QStringLiteral("Settings"));
    if (index >= 0)
        sheet->setChanged(index, false);
}

void PointAtForm(QDesignerFormWindowInterface *FormWindow, THxSettings *Component)
{
    if (auto *form = qobject_cast<THxFormSettings *>(Component))
        if (QWidget *design = FormUnderDesign(FormWindow, form->parentWidget()))
            form->SetDesignForm(design);
}

} // namespace

void StartDesigning(THxSettings *Component, QDesignerFormWindowInterface *FormWindow)
{
    Component->SetDesigning(true);
    PointAtForm(FormWindow, Component);
    QPointer<QDesignerFormWindowInterface> formWindow(FormWindow);
    QMetaObject::invokeMethod(
        Component,
        [Component, formWindow] {
            if (!formWindow)
                return;
            try {
                // The main container is known by now, also for a loaded file.
                PointAtForm(formWindow, Component);
                Component->Loaded();
                ForgetEmptySettings(formWindow, Component);
            } catch (const std::exception &error) {
                ReportError(Component, error);
            }
        },
        Qt::QueuedConnection);
}

void KeepOutOfTheStore(THxSettings *Component)
{
    Component->SetDesigning(true);
}

} // namespace HxSet
