#pragma once
// The modal editor that adds a profile to the catalogue or changes one.
#include "platform/tform.h"

namespace orvo {

class TProfileWindow : public TForm {
    Q_OBJECT
public:
    explicit TProfileWindow(QWidget *parent = nullptr);
};

extern TProfileWindow *ProfileWindow;

} // namespace orvo
