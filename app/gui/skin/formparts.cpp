/*
 * Creates form-owned parts that skinning finds by object name: the background image and named
 * dynamic image buttons.
 */
#include "gui/skin/formparts.h"

#include "gui/controls/imagebutton.h"
#include "gui/controls/timage.h"

namespace orvo {

TImage *CreateBackground(TForm &form) {
    auto *background = form.own(new TImage(&form));
    background->setObjectName("Img_Background");
    background->move(0, 0);
    background->setEnabled(false);
    background->lower();
    return background;
}

TDynamicImageButton *CreateButton(TForm &form, const char *name) {
    auto *button = form.own(new TDynamicImageButton(&form));
    // The skin file's entry for the button is read under this name.
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace orvo
