/*
 * Runs one Designer form editor for the whole test process and hands it to the tests through free
 * functions. A global googletest environment builds the core, its MDI host, the tools, the widget
 * box, the property editor and the integration before the first test, and takes them down after
 * the last. OpenForm puts a form window in a sub-window of that host, and CloseForm deletes the
 * sub-window together with the form. Core and OpenForm go through the environment's pointers, so
 * they work only between its SetUp and TearDown.
 */
#include "FormEditorHarness.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPluginLoader>
#include <QtDesigner/QDesignerComponents>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormEditorPluginInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerFormWindowManagerInterface>
#include <QtDesigner/QDesignerIntegration>
#include <QtDesigner/QDesignerPropertyEditorInterface>
#include <QtDesigner/QDesignerWidgetBoxInterface>
#include <QTemporaryDir>
#include <QUndoStack>

namespace PackageTest {

namespace {

class FormEditorEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Designer keeps its own settings; a run must not touch the user's.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FSettings.path()));
        qputenv("HOME", QFile::encodeName(FSettings.path()));
        // Added before the core exists, so that its plugin search finds the build tree.
        QCoreApplication::addLibraryPath(QStringLiteral(HX_PLUGIN_BUILD_DIR));
        QDesignerComponents::initializeResources();
        FCore = QDesignerComponents::createFormEditor(nullptr);
        FHost = new QMdiArea;
        FHost->resize(1000, 800);
        FCore->setTopLevel(FHost);
        QDesignerComponents::initializePlugins(FCore);
        // The form editor's own tools (signals and slots, buddies, tab order),
        // as Designer's workbench starts them.
        const QObjectList plugins = QPluginLoader::staticInstances() + FCore->pluginInstances();
        // The core may already have started some of these tools, hence the check: a second
        // initialize would set them up twice.
        for (QObject *plugin : plugins)
            if (auto *tool = qobject_cast<QDesignerFormEditorPluginInterface *>(plugin))
                if (!tool->isInitialized())
                    tool->initialize(FCore);
        QDesignerWidgetBoxInterface *widgetBox =
            QDesignerComponents::createWidgetBox(FCore, nullptr);
        FCore->setWidgetBox(widgetBox);
        widgetBox->setFileName(QStringLiteral(":/qt-project.org/widgetbox/widgetbox.xml"));
        widgetBox->load();
        FCore->setPropertyEditor(QDesignerComponents::createPropertyEditor(FCore, nullptr));
        FIntegration = new QDesignerIntegration(FCore, FHost);
        FCore->setIntegration(FIntegration);
    }

    void TearDown() override
    {
        // The host (and the form windows in it) first, then the core.
        delete FHost;
        FHost = nullptr;
        // Both were created without a parent, so they are deleted by hand, while the core they
        // refer to still exists.
        delete FCore->widgetBox();
        delete FCore->propertyEditor();
        delete FCore;
        FCore = nullptr;
    }

    QTemporaryDir FSettings;
    QDesignerFormEditorInterface *FCore = nullptr;
    QMdiArea *FHost = nullptr;
    // A child of FHost, deleted with it, which is why TearDown does not mention it.
    QDesignerIntegration *FIntegration = nullptr;
};

// Registered during static initialization, before the tests run. Googletest owns the object; this
// pointer only gives access to it.
FormEditorEnvironment *TheEnvironment = static_cast<FormEditorEnvironment *>(
    ::testing::AddGlobalTestEnvironment(new FormEditorEnvironment));

} // namespace

QDesignerFormEditorInterface *Core()
{
    return TheEnvironment->FCore;
}

QDesignerFormWindowInterface *OpenForm(const QString &UiText)
{
    QDesignerFormWindowManagerInterface *manager = Core()->formWindowManager();
    QDesignerFormWindowInterface *formWindow = manager->createFormWindow(nullptr);
    QMdiSubWindow *frame = TheEnvironment->FHost->addSubWindow(formWindow);
    frame->show();
    if (!formWindow->setContents(UiText)) {
        ADD_FAILURE() << "Designer did not load the form";
        // The sub-window owns the form window, so this removes both.
        delete frame;
        return nullptr;
    }
    manager->setActiveFormWindow(formWindow);
    // Loading is not a step to undo: tests count commands from zero after this call.
    formWindow->commandHistory()->clear();
    formWindow->setDirty(false);
    ProcessEvents();
    return formWindow;
}

void CloseForm(QDesignerFormWindowInterface *FormWindow)
{
    if (!FormWindow)
        return;
    // The parent is the QMdiSubWindow from OpenForm; deleting the form window alone would leave an
    // empty frame in the host.
    QWidget *frame = FormWindow->parentWidget();
    delete frame;
    ProcessEvents();
}

void ProcessEvents()
{
    // Handlers may queue further work, which a later round picks up.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

QString ReadTextFile(const QString &Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << Path.toStdString();
        // The failure is not fatal, so the caller goes on with an empty string.
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace PackageTest
