// The most-recently-used file list's menu entries: their tags, shortened paths and captions.

#pragma once

#include "HxSettingGlobal.h"
#include "HxSettingTypes.h"

#include <QString>

class QAction;
class QFontMetrics;

namespace HxSetting {

/// The tag of the MRU list's file-entry actions, which tells them from the developer's.
constexpr int MRUFileEntryTag = 46371;
/// The tag of the separator the MRU list puts before its entries.
constexpr int MRUSeparatorTag = 46358;

/// The tag kept on a menu action (its data), 0 when it carries none.
HXSETTING_EXPORT int MRUActionTag(const QAction *Action);

/// The part of Path after its last "/", "\" or ":".
HXSETTING_EXPORT QString MRUFileOnly(const QString &Path);

/// Path shortened to fit MaxWidth pixels as Metrics measures it: characters in
/// the middle are replaced by "...", and the file name (the text after the last
/// "/" or "\") is kept whole, even when it alone is wider than MaxWidth. A path
/// that fits is returned unchanged.
HXSETTING_EXPORT QString PathEllipsis(const QString &Path, const QFontMetrics &Metrics,
                                      int MaxWidth);

/// How an MRU entry reads in the menu, before it goes into its caption.
HXSETTING_EXPORT QString MRUDisplayText(const QString &Path, THxMRUDisplayType Display,
                                        const QFontMetrics &Metrics, int MaxWidth);

/// The caption of file entry Number: "&<Number> <text>", with any "&" of the
/// text doubled so that it shows instead of marking a mnemonic.
HXSETTING_EXPORT QString MRUCaption(int Number, const QString &DisplayText);

} // namespace HxSetting
