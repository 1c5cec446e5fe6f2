#pragma once
// The modal window that starts, shows and stops a conversion run.
#include "platform/tform.h"

namespace orvo {

class TProgressWindow : public TForm {
    Q_OBJECT
public:
    explicit TProgressWindow(QWidget *parent = nullptr);
};

extern TProgressWindow *ProgressWindow;

} // namespace orvo
