// The self-update extension ("updater"): "plugin:updater|check",
// "plugin:updater|download" ({onEvent: channel callback id, rid}) and
// "plugin:updater|install" ({updateRid, bytesRid}). It reads its settings
// section {endpoints, pubkey, windows: {installMode}} and rejects one that
// cannot work (start-up then stops). Network work runs on the worker pool.
// Install replaces the executable captured at start; the page then asks the
// process extension to restart.
//
// Test builds (ZARVO_TEST_HOOKS) also read ZARVO_TEST_UPDATER_ENDPOINT and
// ZARVO_TEST_UPDATER_PUBKEY in place of the configured values and accept
// plain HTTP to the loopback interface; release builds never do.
#pragma once

#include <memory>

#include "shell/app_handle.hpp"

namespace zarvo {

std::unique_ptr<shell::Extension> updater_extension();

}  // namespace zarvo
