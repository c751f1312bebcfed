// The links between the settings components, kept right while the developer edits the forms.

#pragma once

class QDesignerFormEditorInterface;

namespace HxSet {

// Keeps the links of the settings components right while the developer
// deletes, cuts, pastes and undoes in Designer. A deleted widget is only
// hidden and taken off the form (for undo): for the components it is gone,
// as if destroyed. A form settings component forgets a deleted application
// component (its AppSettingsCtrl no longer names it) and the settings bound
// to a deleted widget; undoing the deletion brings both back, and an
// application component pasted under the same name on the same form takes the
// link over. A deleted form settings component leaves its application
// component's list until it comes back. A form settings component pasted or
// dropped onto a form keeps its link by name only where the name still means
// the application component it was linked to, or links to the copy of that
// one that came with it; otherwise it loses the link with a warning, which
// Designer shows. The glyphs that arrive so keep off the widgets at the
// top-left corner. Once per form editor.
void WatchLinks(QDesignerFormEditorInterface *Core);

} // namespace HxSet
