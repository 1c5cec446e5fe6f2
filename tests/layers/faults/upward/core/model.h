#pragma once
// A model header that reaches up into the windows.
#include "gui/windows/mainwindow.h"
