#pragma once
// The settings dialog: shows the four values of "Quelm.cfg", lets the user change them or take
// a preset, and writes them back only on OK.

#include "common/displaysettings.h"

#include <QByteArray>
#include <QDialog>
#include <QRect>
#include <QString>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QFontMetrics;

// Pixel size of the dialog units of one font, as dialog templates measure them.
struct DialogBaseUnits {
    int x = 6;  // px per 4 horizontal dialog units: the average character width
    int y = 13; // px per 8 vertical dialog units: the character height
};

DialogBaseUnits dialogBaseUnits(const QFontMetrics& metrics);
// Each of the four numbers is converted on its own and rounded to the nearest pixel.
QRect dialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int width, int height);

class ConfigDialog : public QDialog {
    Q_OBJECT

  public:
    // The settings file is read here, before the dialog is shown.
    explicit ConfigDialog(const QString& settingsPath = QString::fromLatin1(SETTINGS_FILE_NAME),
                          QWidget* parent = nullptr);

    // Takes the values from the controls, writes the file and closes. When the file cannot be
    // written the old one stays as it was, the user is told, and the dialog stays open to try
    // again or cancel. Cancel, Escape and the close box go through reject(): nothing written.
    void accept() override;

    // Tells the user that the save failed; a warning box over the dialog unless replaced.
    std::function<void(const QString& text)> tellSaveFailure;
    // The writer's calls to the disk; tests put failing ones in place.
    SettingsWriteCalls writeCalls;

  private:
    void buildTemplate(const DialogBaseUnits& units);
    void showValues();
    void takeValues();
    void applyPreset(const DisplaySettings& preset);

    QByteArray settingsPath; // encoded file name; "Quelm.cfg" in the working folder by default
    DisplaySettings values;  // what the controls show; start values 1, 2, 1, 3
    QCheckBox* useSoundBox = nullptr;
    // resolution, depth, refresh; a button's id is its position in the group's tab order
    std::array<QButtonGroup*, 3> radioGroups{};
};
