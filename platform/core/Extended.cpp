#include "core/Extended.h"
