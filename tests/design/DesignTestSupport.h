#pragma once

#include "HxDesignControls.h"
#include "HxModalRunner.h"
#include "HxSEdit.h"
#include "HxSQEdit.h"
#include "IDesigner.h"
#include "THxAppSettings.h"
#include "THxFormSettings.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QTextEdit>
#include <QTreeWidgetItem>
#include <QVariant>
#include <QWidget>

class QLabel;

// Readable failure messages.
inline void PrintTo(const QString &Text, std::ostream *Stream)
{
    *Stream << '"' << Text.toStdString() << '"';
}

namespace DesignTest {

// A font-like object held by a control: offered through its own properties.
class TestFont : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Color READ color WRITE setColor)
    Q_PROPERTY(int Size READ size WRITE setSize)

public:
    using QObject::QObject;
    int color() const { return FColor; }
    void setColor(int Value) { FColor = Value; }
    int size() const { return FSize; }
    void setSize(int Value) { FSize = Value; }

private:
    int FColor = 0;
    int FSize = 8;
};

// A widget with the five names the form's own tree leaves out, as writable
// properties.
class TestGeometryWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Left READ left WRITE setLeft)
    Q_PROPERTY(int Top READ top WRITE setTop)
    Q_PROPERTY(int Width READ widthValue WRITE setWidthValue)
    Q_PROPERTY(int Height READ heightValue WRITE setHeightValue)
    Q_PROPERTY(int WindowState READ windowStateValue WRITE setWindowStateValue)

public:
    using QWidget::QWidget;
    int left() const { return FGeometry[0]; }
    void setLeft(int V) { FGeometry[0] = V; }
    int top() const { return FGeometry[1]; }
    void setTop(int V) { FGeometry[1] = V; }
    int widthValue() const { return FGeometry[2]; }
    void setWidthValue(int V) { FGeometry[2] = V; }
    int heightValue() const { return FGeometry[3]; }
    void setHeightValue(int V) { FGeometry[3] = V; }
    int windowStateValue() const { return FGeometry[4]; }
    void setWindowStateValue(int V) { FGeometry[4] = V; }

private:
    int FGeometry[5] = {};
};

// A control with properties of every shape the tree tells apart: the five
// geometry names, a nested object, an object property holding none, a
// reference to another component, and a string list.
class TestPanel : public TestGeometryWidget
{
    Q_OBJECT
    Q_PROPERTY(DesignTest::TestFont *Font READ font)
    Q_PROPERTY(QObject *NoObject READ noObject)
    Q_PROPERTY(QMenu *PopupMenu READ popupMenu WRITE setPopupMenu)
    Q_PROPERTY(QStringList Lines READ lines WRITE setLines)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)

public:
    explicit TestPanel(QWidget *Parent = nullptr)
        : TestGeometryWidget(Parent), FFont(new TestFont(this))
    {
    }
    TestFont *font() const { return FFont; }
    QObject *noObject() const { return nullptr; }
    QMenu *popupMenu() const { return FPopupMenu; }
    void setPopupMenu(QMenu *Value) { FPopupMenu = Value; }
    QStringList lines() const { return FLines; }
    void setLines(const QStringList &Value) { FLines = Value; }
    QString caption() const { return FCaption; }
    void setCaption(const QString &Value) { FCaption = Value; }

private:
    TestFont *FFont;
    QMenu *FPopupMenu = nullptr;
    QStringList FLines;
    QString FCaption;
};

// The form under design: "Form1" with its own geometry properties.
class TestDesignForm : public TestGeometryWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)

public:
    TestDesignForm();
    QString caption() const { return FCaption; }
    void setCaption(const QString &Value) { FCaption = Value; }

    // Components in creation order.
    TestPanel *Panel1;
    QLineEdit *Edit1, *Edit2;
    QLabel *Label1;
    QPushButton *Button1;
    QTextEdit *Memo1;
    QMenu *mnuFile, *mnuUnnamed, *mnuEdit;
    HxSetting::THxFormSettings *HxFormSettings1;
    HxSetting::THxAppSettings *HxAppSettings1;

private:
    QString FCaption;
};

// A designer that records what the edit commands tell it.
class RecordingDesigner : public HxSetting::IDesigner
{
public:
    explicit RecordingDesigner(QWidget *Form) : FForm(Form) {}
    QWidget *FormUnderDesign() const override { return FForm; }
    void BeginChange(QObject *Component, const QString &Description) override;
    void SetProperty(QObject *Component, const QString &Name, const QVariant &OldValue,
                     const QVariant &NewValue) override;
    void EndChange() override;

    // "Begin <component>", "<component>.<property>", "End", in order.
    QStringList Calls;
    QVariantList OldValues, NewValues;

private:
    QWidget *FForm;
};

// Replaces the modal runner while it lives. The runner gets each dialog
// shown (without an event loop) and returns the dialog's result.
class ScopedRunner
{
public:
    explicit ScopedRunner(std::function<void(QDialog &)> Drive);
    ~ScopedRunner();
    int Runs = 0;

private:
    HxSetting::THxModalRunner FPrevious;
};

// The child of Parent with that object name; fails the test when missing.
template <typename T> T *Child(const QObject *Parent, const char *Name)
{
    T *child = Parent->findChild<T *>(QString::fromLatin1(Name));
    EXPECT_NE(child, nullptr) << Name;
    return child;
}

// The node at a dotted path of texts, or null.
QTreeWidgetItem *NodeAt(QTreeWidget *Tree, const QString &Path);
// Clicks the icon (or, with OnIcon false, the label) of Node.
void ClickNode(QTreeWidget *Tree, QTreeWidgetItem *Node, bool OnIcon = true);
// The texts of a list box's items, or of a tree's top-level nodes.
QStringList Items(const QObject *Control);
// Ends the dialog's in-place edit of a tree label with Text.
void FinishLabelEdit(QTreeWidget *Tree, const QString &Text);
// Cancels it with Escape.
void CancelLabelEdit(QTreeWidget *Tree);

// Removes what the dialogs remembered of their last place and page.
void ForgetDialogPlaces();

// A property manager filled as the form settings editor fills it, not shown.
void LoadForForm(HxSetting::TfrmEditTHxSettings &D, TestDesignForm &Form);

} // namespace DesignTest
