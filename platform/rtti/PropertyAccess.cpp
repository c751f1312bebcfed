#include "rtti/PropertyAccess.h"
