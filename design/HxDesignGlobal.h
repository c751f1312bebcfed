// The export macro of the design-time library.

#pragma once

#include <QtCore/qglobal.h>

#if defined(HXSETDESIGN_LIBRARY)
#define HXSETDESIGN_EXPORT Q_DECL_EXPORT
#else
#define HXSETDESIGN_EXPORT Q_DECL_IMPORT
#endif
