#include "core/CommaText.h"
