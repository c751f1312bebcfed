// The export macro of the platform layer.

#pragma once

#include <QtCore/qglobal.h>

// The platform layer is built into the settings library with hidden
// visibility; only the types that the library's public signatures need carry
// this mark and are exported. Programs that link the platform statically (the
// registry tool, the platform's own tests) see it as plain default visibility.
#if defined(HXPLATFORM_LIBRARY)
#define HXPLATFORM_EXPORT Q_DECL_EXPORT
#else
#define HXPLATFORM_EXPORT Q_DECL_IMPORT
#endif
