// engine/ui's entry points (module.cpp): registers the UI and sprite components. engine/modules.cpp
// calls them all.
#pragma once

namespace hw {

class Registry;

void registerUiComponents(Registry& r);

}  // namespace hw
