#pragma once

#include <QtCore/qglobal.h>

#if defined(HXSETTING_LIBRARY)
#define HXSETTING_EXPORT Q_DECL_EXPORT
#else
#define HXSETTING_EXPORT Q_DECL_IMPORT
#endif

// Internals that only the test suites reach. The tests link the library as
// they find it, so these are exported whenever the build carries the suites;
// HXSETTING_NO_AUTOTEST_EXPORT keeps them out of a build that does not.
#if defined(HXSETTING_NO_AUTOTEST_EXPORT)
#define HXSETTING_AUTOTEST_EXPORT
#else
#define HXSETTING_AUTOTEST_EXPORT HXSETTING_EXPORT
#endif
