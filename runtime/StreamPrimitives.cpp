#include "THxSetting.h"
