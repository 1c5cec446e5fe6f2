#pragma once
// A service that pulls in a widget.
#include <QWidget>
