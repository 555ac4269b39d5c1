// The edit controller of a bundle, as a host holds it while its editor is open: the module
// loaded and entered, the factory's controller class made and initialized with a host context.
#pragma once

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <functional>
#include <string>

// Runs `work` on the initialized controller of `bundle`, then takes everything down in the
// host's order. Returns what `work` returns, or 1 after telling stderr, as `tool`, what failed.
int withHostedController(const char* tool, const std::string& bundle,
                         const std::function<int(Steinberg::Vst::IEditController*)>& work);
