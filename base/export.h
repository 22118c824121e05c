// Symbol visibility marker for the few functions the plug-in exports.
#pragma once

#define TOVALIX_EXPORT __attribute__((visibility("default")))
