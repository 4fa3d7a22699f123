#pragma once
// The real content of the settings and viewer windows, built with the desktop services they need.
#include "app/WindowContent.h"

struct PlatformServices;

WindowContent defaultWindowContent(PlatformServices& services);
