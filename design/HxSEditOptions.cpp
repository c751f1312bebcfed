// The property manager's "General", "MRU List" and "Parent Form" pages.
#include "HxDesignControls.h"
#include "HxSEdit.h"
#include "MRUList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>

namespace HxSetting {

namespace {

// Moves the general, MRU and parent form options from the dialog's fields into the controls, and
// keeps dependent controls in step while the user edits. SetupForm does the loading;
// EnableMRUControls derives what is enabled from the length and the display style. The display
// width has two inputs, the spin box and the sample's right edge: a drag only sets the spin box,
// whose handler stores FMRUMaxItemWidth and repaints the sample. FDragging and FOverEdge carry the
// mouse state between events.
const QString SamplePath =
    QStringLiteral("C:\\Program Files\\Editors\\My Editor Files\\readme.txt");

} // namespace

void TfrmEditTHxSettings::SetupForm()
{
    cbxSaveLocation->setCurrentIndex(FSaveLocation);
    cbxRootKey->setCurrentIndex(FRootKey);
    edtSoftwareName->setText(FSoftwareName);
    edtSoftwareVersion->setText(FSoftwareVersion);
    edtCompanyName->setText(FCompanyName);
    if (FSaveLocation == 0) {
        lblRootKey->setVisible(true);
        cbxRootKey->setVisible(true);
    }

    edtMRULength->setValue(FMRULength);
    SetRadioChecked(btnFullPath, FMRUFullPath);
    SetRadioChecked(btnFileOnly, FMRUFileOnly);
    SetRadioChecked(btnAbbPath, FMRUAbbPath);
    edtDisplayWidth->setValue(FMRUMaxItemWidth);

    // FMenuItems is filled in the same order as the combo box, so an entry's index in one is its
    // index in the other. Menus without an object name are left out of both.
    if (FStyle == hxesForm) {
        cbxMenuItem->clear();
        FMenuItems.clear();
        for (QObject *component : OwnedComponents()) {
            auto *menu = qobject_cast<QMenu *>(component);
            if (!menu || menu->objectName().isEmpty())
                continue;
            FMenuItems.append(menu);
            cbxMenuItem->addItem(menu->objectName());
        }
        // With no menu set, or one that is not listed, the index is -1 and the combo box shows no
        // choice.
        cbxMenuItem->setCurrentIndex(FMRUMenuItem ? int(FMenuItems.indexOf(FMRUMenuItem)) : -1);
    }

    chkLeft->setChecked(FFormLeft);
    chkTop->setChecked(FFormTop);
    chkWidth->setChecked(FFormWidth);
    chkHeight->setChecked(FFormHeight);
    chkState->setChecked(FFormState);
}

void TfrmEditTHxSettings::cbxSaveLocationChange()
{
    const bool registry = cbxSaveLocation->currentIndex() == 0;
    lblRootKey->setVisible(registry);
    cbxRootKey->setVisible(registry);
}

void TfrmEditTHxSettings::SetAbbPathEnabled(bool Enable)
{
    for (QWidget *control : std::initializer_list<QWidget *>{
             lblAbbPath, grpAbbPath, lblDisplayWidth, edtDisplayWidth, lblSample, pbxMenuWidth})
        control->setEnabled(Enable);
}

void TfrmEditTHxSettings::EnableMRUControls()
{
    const bool on = edtMRULength->value() > 0;
    for (QWidget *control : std::initializer_list<QWidget *>{
             lblMenuItem, cbxMenuItem, lblDisplayStyle, btnFullPath, btnFileOnly, btnAbbPath})
        control->setEnabled(on);
    // The abbreviated path's controls need both conditions: at length 0 they are disabled even
    // while that style is checked.
    SetAbbPathEnabled(on && btnAbbPath->isChecked());
}

void TfrmEditTHxSettings::edtMRULengthChange()
{
    EnableMRUControls();
}

void TfrmEditTHxSettings::DisplayStyleClick()
{
    EnableMRUControls();
}

void TfrmEditTHxSettings::edtDisplayWidthChange()
{
    FMRUMaxItemWidth = edtDisplayWidth->value();
    pbxMenuWidth->update();
}

// The sample: a raised frame W pixels wide from x = 7, and an abbreviated
// menu entry whose path gets W - 40 pixels.
void TfrmEditTHxSettings::pbxMenuWidthPaint(QPainter &Painter)
{
    const int w = FMRUMaxItemWidth;
    const QPalette &palette = pbxMenuWidth->palette();
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setPen(palette.color(QPalette::Light));
    Painter.drawLine(w + 7, 2, 7, 2);
    Painter.drawLine(7, 2, 7, 22);
    Painter.setPen(palette.color(QPalette::Dark));
    Painter.drawLine(7, 22, w + 7, 22);
    Painter.drawLine(w + 7, 22, w + 7, 2);

    // A disabled sample shows its frame alone, and FSampleText keeps the text of the last enabled
    // drawing.
    if (!pbxMenuWidth->isEnabled())
        return;
    const QFontMetrics metrics(pbxMenuWidth->font());
    FSampleText = PathEllipsis(SamplePath, metrics, w - 40);
    const QRect text(27, 5, w, metrics.height());
    Painter.setPen(palette.color(QPalette::WindowText));
    Painter.drawText(text, Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::AlignLeft,
                     QStringLiteral("&1 ") + FSampleText);
}

void TfrmEditTHxSettings::pbxMenuWidthMouseDown(QMouseEvent *Event)
{
    // FOverEdge comes from an earlier mouse move, so a press starts a drag only where the resize
    // cursor was shown.
    if (Event->button() != Qt::LeftButton || !FOverEdge)
        return;
    FDragging = true;
    FDragStartX = int(Event->position().x());
    FDragStartWidth = FMRUMaxItemWidth;
}

void TfrmEditTHxSettings::pbxMenuWidthMouseMove(QMouseEvent *Event)
{
    const int x = int(Event->position().x());
    if (FDragging) {
        // The width is worked out from the start of the drag, so rounding does not add up. Pressed
        // at x = 205 with width 200, a move to 255 gives 250, and a move to 400 gives 395, held to
        // 300.
        edtDisplayWidth->setValue(std::clamp(x - FDragStartX + FDragStartWidth, 100, 300));
        return;
    }
    const int w = FMRUMaxItemWidth;
    // The grip reaches from 8 pixels inside the frame's right line to the line itself: at width
    // 200, x from 199 to 207.
    FOverEdge = w - 1 <= x && x <= w + 7;
    if (FOverEdge)
        setCursor(Qt::SplitHCursor);
    else
        unsetCursor();
}

void TfrmEditTHxSettings::pbxMenuWidthMouseUp(QMouseEvent *)
{
    if (!FDragging)
        return;
    FDragging = false;
    unsetCursor();
}

void TfrmEditTHxSettings::GenMouseMove()
{
    // The shape is tested first so that a different cursor set on the dialog is left alone.
    if (cursor().shape() == Qt::SplitHCursor)
        unsetCursor();
}

} // namespace HxSetting
