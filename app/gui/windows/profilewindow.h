#pragma once
// The modal editor that adds a profile to the catalogue or changes one.
// The main window prepares it for a device family, optionally loads one
// stored profile, shows it modally and reads Saved() afterwards.
#include "gui/controls/updown.h"
#include "gui/tform.h"

#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace orvo {

class ProfileCatalogue;
class TDynamicImageButton;
class TImage;

// Shown when the catalogue refuses the profile; the path follows it.
extern const char *const kProfileNotSavedText;

struct ProgramContext;

class TProfileWindow : public TForm {
    Q_OBJECT
public:
    explicit TProfileWindow(const ProgramContext &program, QWidget *parent = nullptr);
    ~TProfileWindow() override;

    // Fills the editor for a new profile of device family `family`; an
    // index that names no family keeps the previous section. For today's
    // families the editor also offers constant quality or a bit rate, and
    // the speed.
    void PrepareProfileEditor(int family);
    // Loads stored profile `number` of the prepared family into the editor.
    void LoadProfile(int number);
    // Whether the last showing saved a profile.
    bool Saved() const { return m_saved; }

    const QString &section() const { return m_section; }
    int profileNumber() const { return m_profileNumber; }

    // TB_Ok: writes the profile and closes; on a refused write tells the
    // user and stays open, unsaved.
    void Save();
    void UpDownClick(TUpDown::Button button);
    void Edit_VideoBitRateChange();
    // Constant quality or bit rate chosen: the edit takes that scale's
    // proposal and range.
    void ComboBox_RateModeChange();
    // Whether the prepared family is one of today's.
    bool modern() const { return m_modern; }

    // The fixed controls, placed at creation; the skin places only the parts below.
    QLineEdit *Edit_Name = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label8 = nullptr;
    QComboBox *ComboBox_VideoResolution = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *Edit_VideoBitRate = nullptr;
    TUpDown *UpDown = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label9 = nullptr;
    QComboBox *ComboBox_VideoFramerate = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *Label10 = nullptr;
    QComboBox *ComboBox_AudioChannel = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Label15 = nullptr;
    QComboBox *ComboBox_AudioBitRate = nullptr;
    QLabel *Label14 = nullptr;
    QLabel *Label16 = nullptr;
    QComboBox *ComboBox_AudioFrameRate = nullptr;
    // Today's families only, in the places of Label5 and Label9.
    QComboBox *ComboBox_RateMode = nullptr;
    QComboBox *ComboBox_Speed = nullptr;

    // Run-time controls, in creation order.
    TImage *Img_Background = nullptr;
    TDynamicImageButton *TB_Ok = nullptr;
    TDynamicImageButton *TB_Cancel = nullptr;
    TDynamicImageButton *TB_Close = nullptr;

private:
    void CreateDesignControls();
    void FormCreate();
    // The modern editor's parts (profilewindowmodern.cpp).
    void CreateModernControls();
    void PrepareModern(const ProfileCatalogue &catalogue);
    void LoadModern(const QString &text);
    QString ComposeModern(const ProfileCatalogue &catalogue) const;
    void SetValueRange(int low, int high);

    const ProgramContext &m_program;
    QString m_section;
    int m_profileNumber = 0;
    bool m_saved = false;
    bool m_modern = false;
    // The edit's range: the bit rate's, or the quality scale's.
    int m_lowest = 1;
    int m_highest = 2500;
};

// Prepares the editor for the family, loads profile `number` unless it is
// negative, shows the editor modally and tells whether it saved.
bool OpenProfileEditor(TProfileWindow &editor, int family, int number);

} // namespace orvo
