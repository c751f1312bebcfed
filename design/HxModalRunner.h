// One runner for every modal showing of the editors' dialogs, so that tests can drive them.

#pragma once

#include "HxDesignGlobal.h"

#include <functional>

class QDialog;

namespace HxSetting {

/// Runs a dialog modally and returns its result (QDialog::Accepted or
/// Rejected). Every modal showing of the editors' dialogs, nested ones included,
/// goes through here, so that tests can drive the dialogs without an event loop.
using THxModalRunner = std::function<int(QDialog &Dialog)>;

/// Runs Dialog through the current runner; QDialog::exec() by default.
HXSETDESIGN_EXPORT int RunModal(QDialog &Dialog);

/// Installs Runner (an empty one restores exec()); returns the previous one.
HXSETDESIGN_EXPORT THxModalRunner SetModalRunner(THxModalRunner Runner);

} // namespace HxSetting
