#pragma once

// prefdemo speaks German: the settings library's messages and Qt's own texts
// (the edits' context menus, the message boxes' buttons), where their
// translations are installed. Installs the translators once, into qApp.
void InstallGermanTranslations();
