#pragma once
// The modal editor that adds a profile to the catalogue or changes one.
#include "platform/tform.h"

namespace orvo {

class TProfileWindow : public TForm {
    Q_OBJECT
public:
    explicit TProfileWindow(QWidget *parent = nullptr);

    // Fills the editor for a new profile of device family `family`.
    void PrepareProfileEditor(int family);
    // Loads stored profile `number` of the prepared family into the editor.
    void LoadProfile(int number);
    // Whether the last showing saved a profile.
    bool Saved() const { return m_saved; }

private:
    bool m_saved = false;
};

extern TProfileWindow *ProfileWindow;

// Prepares the editor for the family, loads profile `number` unless it is
// negative, shows the editor modally and tells whether it saved.
bool OpenProfileEditor(int family, int number);

} // namespace orvo
