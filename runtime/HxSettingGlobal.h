#pragma once

#include <QtCore/qglobal.h>

#if defined(HXSETTING_LIBRARY)
#define HXSETTING_EXPORT Q_DECL_EXPORT
#else
#define HXSETTING_EXPORT Q_DECL_IMPORT
#endif
