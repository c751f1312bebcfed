// The export macros of the settings library, one of them for what only its tests reach.

#pragma once

#include <QtCore/qglobal.h>

#if defined(HXSETTING_LIBRARY)
#define HXSETTING_EXPORT Q_DECL_EXPORT
#else
#define HXSETTING_EXPORT Q_DECL_IMPORT
#endif

// Internals that only the library's own tests reach, in the manner of Qt's
// Q_AUTOTEST_EXPORT: exported from a build made with its tests, hidden in one
// made without them.
#if defined(HX_AUTOTEST_EXPORTS)
#define HXSETTING_AUTOTEST_EXPORT HXSETTING_EXPORT
#else
#define HXSETTING_AUTOTEST_EXPORT
#endif
