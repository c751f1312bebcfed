// How a component the form designer creates starts designing, or keeps out of the store.

#pragma once

class QDesignerFormWindowInterface;
class QWidget;

namespace HxSetting {
class THxSettings;
}

namespace HxSet {

// Puts a component that Designer has just created in one of its form windows
// into the designing state: its form is the form under design (not the MDI
// sub-window Designer hosts it in), and it loads at the next event-loop turn,
// once Designer has applied the properties of the .ui file or the widget box.
void StartDesigning(HxSetting::THxSettings *Component, QDesignerFormWindowInterface *FormWindow);

// A component that Designer builds outside its form windows: the drag image
// of the widget box, the component it asks for default values, a preview.
// It neither restores nor saves, hooks no window and makes no menu items: in
// the designing state, it only draws its glyph.
void KeepOutOfTheStore(HxSetting::THxSettings *Component);

// The form under design that Widget belongs to: the form window's main
// container, or, while a .ui file is being loaded and the form window has none
// yet, the topmost ancestor below the form window's container.
QWidget *FormUnderDesign(QDesignerFormWindowInterface *FormWindow, QWidget *Widget);

} // namespace HxSet
