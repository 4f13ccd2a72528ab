// The drawing plug-in's dialog resources, registered with its module the
// first time a dialog needs them.
#pragma once

void RegisterDrawPluginResources();
