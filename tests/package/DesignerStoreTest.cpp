// Designer builds the components also outside its form windows: the drag
// image of the widget box, the component it asks for default values, the
// preview. None of them takes part in the application's life cycle, so none
// reads or writes the developer's own store.

#include "FormEditorHarness.h"
#include "HxSetting.h"
#include "RegistryFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerFormWindowManagerInterface>
#include <QtDesigner/QDesignerWidgetFactoryInterface>
#include <QTest>

using namespace HxSetting;
using namespace PackageTest;

namespace {

const QString FormClass = QStringLiteral("HxSetting::THxFormSettings");
const QString AppClass = QStringLiteral("HxSetting::THxAppSettings");

// A form whose components keep everything in the registry.
const QString RegistryForm = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>PreviewForm</class>
 <widget class="QWidget" name="PreviewForm">
  <property name="geometry"><rect><x>0</x><y>0</y><width>300</width><height>200</height></rect></property>
  <widget class="QCheckBox" name="CheckBox1">
   <property name="geometry"><rect><x>90</x><y>10</y><width>100</width><height>20</height></rect></property>
  </widget>
  <widget class="HxSetting::THxFormSettings" name="fstPreview">
   <property name="geometry"><rect><x>10</x><y>10</y><width>64</width><height>44</height></rect></property>
   <property name="CompanyName"><string notr="true">HxPreview</string></property>
   <property name="AppSettingsCtrl"><string notr="true">appPreview</string></property>
   <property name="Settings">
    <stringlist notr="true"><string/><string>CheckBox1.checked</string><string/><string>False</string>
     <string>Last</string><string/><string/><string>False</string></stringlist>
   </property>
  </widget>
  <widget class="HxSetting::THxAppSettings" name="appPreview">
   <property name="geometry"><rect><x>10</x><y>60</y><width>64</width><height>44</height></rect></property>
   <property name="CompanyName"><string notr="true">HxPreview</string></property>
   <property name="Settings">
    <stringlist notr="true"><string>Shared</string><string>False</string></stringlist>
   </property>
  </widget>
 </widget>
 <customwidgets>
  <customwidget><class>HxSetting::THxFormSettings</class><extends>QWidget</extends><header>HxSetting.h</header></customwidget>
  <customwidget><class>HxSetting::THxAppSettings</class><extends>QWidget</extends><header>HxSetting.h</header></customwidget>
 </customwidgets>
</ui>
)");

class DesignerStore : public RegistryFixture
{
protected:
    // Every file below the private config folder.
    QStringList Written() const
    {
        QStringList files;
        QDirIterator it(ConfigHome(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }
};

} // namespace

// As the widget box builds its drag image (a component on a plain top-level
// widget that is shown and goes again), and as Designer asks for default
// values (a component without a parent).
TEST_F(DesignerStore, ADragImageAndADefaultValueQueryKeepOutOfIt)
{
    for (const QString &name : {FormClass, AppClass}) {
        SCOPED_TRACE(name.toStdString());
        {
            auto decoration = std::make_unique<QWidget>(nullptr, Qt::ToolTip);
            QWidget *component = Core()->widgetFactory()->createWidget(name, decoration.get());
            ASSERT_TRUE(component);
            component->setObjectName(QStringLiteral("hxDragged"));
            decoration->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(decoration.get()));
            ProcessEvents();
            EXPECT_TRUE(qobject_cast<THxSettings *>(component)->IsDesigning());
            decoration->close();
        }
        {
            std::unique_ptr<QWidget> component(
                Core()->widgetFactory()->createWidget(name, nullptr));
            ASSERT_TRUE(component);
            ProcessEvents();
            EXPECT_TRUE(qobject_cast<THxSettings *>(component.get())->IsDesigning());
        }
        ProcessEvents();
    }
    EXPECT_TRUE(Written().isEmpty()) << Written().join(u'\n').toStdString();
}

// The preview is built from the form under design: its components neither
// restore nor save, whether it is closed or destroyed.
TEST_F(DesignerStore, APreviewKeepsOutOfIt)
{
    QDesignerFormWindowInterface *form = OpenForm(RegistryForm);
    ASSERT_TRUE(form);
    QDesignerFormWindowManagerInterface *manager = Core()->formWindowManager();
    manager->setActiveFormWindow(form);
    const QWidgetList before = QApplication::topLevelWidgets();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "closed" : "destroyed");
        manager->action(QDesignerFormWindowManagerInterface::DefaultPreviewAction)->trigger();
        QWidget *preview = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (!before.contains(window) && window->isVisible() &&
                    window->findChild<THxFormSettings *>(QStringLiteral("fstPreview")))
                    preview = window;
            return preview != nullptr;
        }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
        auto *fst = preview->findChild<THxFormSettings *>(QStringLiteral("fstPreview"));
        auto *app = preview->findChild<THxAppSettings *>(QStringLiteral("appPreview"));
        ASSERT_TRUE(fst && app);
        EXPECT_TRUE(fst->IsDesigning());
        EXPECT_TRUE(app->IsDesigning());
        // What the preview shows is the form's own state.
        preview->move(preview->pos() + QPoint(40, 30));
        ProcessEvents();
        if (round == 0)
            preview->close();
        else
            delete preview;
        ProcessEvents();
    }
    manager->closeAllPreviews();
    ProcessEvents();
    CloseForm(form);
    EXPECT_TRUE(Written().isEmpty()) << Written().join(u'\n').toStdString();
}
