#pragma once

#include <QString>

class QDesignerFormEditorInterface;
class QDesignerFormWindowInterface;
class QMdiArea;

// Qt Designer's real form editor, headless, with the package loaded from the
// build tree. One core per process: it lives for the whole run and goes, after
// its host window, before the application.
namespace PackageTest {

QDesignerFormEditorInterface *Core();

// A new form window in the MDI area that hosts forms as Designer does, holding
// the given .ui text; null (with a test failure) if Designer refuses it.
QDesignerFormWindowInterface *OpenForm(const QString &UiText);
void CloseForm(QDesignerFormWindowInterface *FormWindow);

// Lets queued work run (the components load at the next event-loop turn).
void ProcessEvents();

QString ReadTextFile(const QString &Path);

} // namespace PackageTest
