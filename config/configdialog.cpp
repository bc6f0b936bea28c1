#include "config/configdialog.h"

#include "config/configicon.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <cerrno>
#include <cstring>

namespace {

enum class ControlKind {
    DefaultPushButton,
    PushButton,
    GroupBox,
    FirstRadioButton, // starts the next radio group
    RadioButton,
    CheckBox,
    CentredText,
};

struct TemplateControl {
    ControlKind kind;
    int id;           // control id; 0 for the group boxes and the text
    const char* text; // shown as written
    int x, y;         // dialog units from the top left of the client area
    int width, height;
};

constexpr int ID_OK = 1;
constexpr int ID_CANCEL = 2;
constexpr int ID_USE_SOUND = 1006;
constexpr int ID_COMPATIBILITY = 1017;
constexpr int ID_DEFAULT = 1018;
constexpr int ID_PREFERRED = 1019;

// In tab order. The refresh group's "Default" comes last in the order but is drawn at the top.
constexpr TemplateControl DIALOG_TEMPLATE[] = {
    {ControlKind::DefaultPushButton, ID_OK, "OK", 50, 180, 50, 14},
    {ControlKind::PushButton, ID_CANCEL, "Cancel", 104, 180, 50, 14},
    {ControlKind::GroupBox, 0, "Resolution", 7, 7, 74, 100},
    {ControlKind::FirstRadioButton, 1000, "640x480", 15, 18, 62, 15},
    {ControlKind::RadioButton, 1001, "800x600", 15, 32, 62, 15},
    {ControlKind::RadioButton, 1002, "1024x768", 15, 46, 62, 15},
    {ControlKind::RadioButton, 1003, "1152x864", 15, 60, 62, 15},
    {ControlKind::RadioButton, 1004, "1280x1024", 15, 74, 62, 15},
    {ControlKind::RadioButton, 1005, "1600x1200", 15, 88, 62, 15},
    {ControlKind::CheckBox, ID_USE_SOUND, "Use Sound", 7, 115, 54, 13},
    {ControlKind::GroupBox, 0, "Bit Depth", 87, 7, 44, 40},
    {ControlKind::FirstRadioButton, 1007, "16", 93, 18, 26, 13},
    {ControlKind::RadioButton, 1008, "32", 93, 31, 26, 13},
    {ControlKind::GroupBox, 0, "Refresh Rate", 137, 7, 57, 118},
    {ControlKind::FirstRadioButton, 1009, "60", 146, 31, 36, 13},
    {ControlKind::RadioButton, 1010, "70", 146, 44, 36, 13},
    {ControlKind::RadioButton, 1011, "72", 146, 57, 36, 13},
    {ControlKind::RadioButton, 1012, "75", 146, 70, 36, 13},
    {ControlKind::RadioButton, 1013, "85", 146, 83, 36, 13},
    {ControlKind::RadioButton, 1014, "100", 146, 96, 36, 13},
    {ControlKind::RadioButton, 1015, "120", 146, 109, 36, 13},
    {ControlKind::RadioButton, 1016, "Default", 146, 18, 41, 9},
    {ControlKind::PushButton, ID_COMPATIBILITY, "Compatability", 7, 148, 55, 16},
    {ControlKind::PushButton, ID_DEFAULT, "Default", 73, 148, 55, 16},
    {ControlKind::PushButton, ID_PREFERRED, "Perferred", 139, 148, 55, 16},
    {ControlKind::CentredText, 0, "preconfigured option settings", 44, 133, 112, 11},
};

constexpr int DIALOG_WIDTH = 201;  // dialog units
constexpr int DIALOG_HEIGHT = 201; // dialog units

// useSound, resolutionIndex, depthIndex, refreshIndex
constexpr DisplaySettings COMPATIBILITY_PRESET{1, 0, 0, 7}; // 640 x 480, 16 bits, system's rate
constexpr DisplaySettings DEFAULT_PRESET{1, 2, 1, 3};       // 1024 x 768, 32 bits, 75 Hz
constexpr DisplaySettings PREFERRED_PRESET{1, 2, 1, 5};     // 1024 x 768, 32 bits, 100 Hz

// Rounds half away from zero, like the conversion of dialog templates.
int mulDiv(int value, int numerator, int denominator) {
    long long product = static_cast<long long>(value) * numerator;
    long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

// A position outside the group selects nothing.
void showGroupValue(QButtonGroup& group, int position) {
    if (QAbstractButton* button = group.button(position)) {
        button->setChecked(true);
        return;
    }
    group.setExclusive(false); // an exclusive group keeps its last checked button otherwise
    for (QAbstractButton* button : group.buttons()) button->setChecked(false);
    group.setExclusive(true);
}

} // namespace

DialogBaseUnits dialogBaseUnits(const QFontMetrics& metrics) {
    const int alphabetWidth = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(alphabetWidth / 26 + 1) / 2, metrics.height()};
}

QRect dialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int width, int height) {
    return QRect(mulDiv(x, units.x, 4), mulDiv(y, units.y, 8), mulDiv(width, units.x, 4),
                 mulDiv(height, units.y, 8));
}

ConfigDialog::ConfigDialog(const QString& path, QWidget* parent)
    : QDialog(parent), settingsPath(QFile::encodeName(path)) {
    tellSaveFailure = [this](const QString& text) {
        QMessageBox::warning(this, QStringLiteral("QuelmConfig"), text);
    };
    setWindowTitle(QStringLiteral("QuelmConfig"));
    // Caption, system menu and close box; no minimise or maximise on a modal frame.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    // Missing fonts fall back to the system's sans serif; the units follow the real metrics.
    QFont dialogFont(QStringLiteral("MS Sans Serif"), 8);
    dialogFont.setStyleHint(QFont::SansSerif);
    setFont(dialogFont);
    const DialogBaseUnits units = dialogBaseUnits(QFontMetrics(font()));
    setFixedSize(dialogUnitsToPixels(units, 0, 0, DIALOG_WIDTH, DIALOG_HEIGHT).size());

    buildTemplate(units);
    setWindowIcon(makeConfigIcon()); // one icon with its small and big sizes

    readSettingsFile(settingsPath.constData(), values); // keeps the start values without a file
    showValues();
}

void ConfigDialog::buildTemplate(const DialogBaseUnits& units) {
    for (QButtonGroup*& radioGroup : radioGroups) radioGroup = new QButtonGroup(this);

    int group = -1;
    int position = 0;
    for (const TemplateControl& control : DIALOG_TEMPLATE) {
        const QString text = QString::fromLatin1(control.text);
        QWidget* widget = nullptr;
        switch (control.kind) {
        case ControlKind::DefaultPushButton:
        case ControlKind::PushButton: {
            auto* button = new QPushButton(text, this);
            button->setDefault(control.kind == ControlKind::DefaultPushButton);
            widget = button;
            break;
        }
        case ControlKind::GroupBox: {
            auto* box = new QGroupBox(text, this);
            // Frame through the middle of the title, as in dialog templates, so the first button
            // at 11 units below the box's top sits inside it.
            box->setStyleSheet(QStringLiteral(
                "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: "
                "0.5em; }"
                "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"));
            widget = box;
            break;
        }
        case ControlKind::FirstRadioButton:
            ++group;
            position = 0;
            [[fallthrough]];
        case ControlKind::RadioButton: {
            auto* button = new QRadioButton(text, this);
            button->setFocusPolicy(Qt::ClickFocus); // not a tab stop; arrows still move in a group
            radioGroups[group]->addButton(button, position++);
            widget = button;
            break;
        }
        case ControlKind::CheckBox:
            useSoundBox = new QCheckBox(text, this);
            widget = useSoundBox;
            break;
        case ControlKind::CentredText: {
            auto* label = new QLabel(text, this);
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            widget = label;
            break;
        }
        }
        widget->setGeometry(
            dialogUnitsToPixels(units, control.x, control.y, control.width, control.height));

        auto* button = qobject_cast<QPushButton*>(widget);
        switch (control.id) {
        case ID_OK:
            connect(button, &QPushButton::clicked, this, &ConfigDialog::accept);
            button->setFocus(); // the first tab stop
            break;
        case ID_CANCEL:
            connect(button, &QPushButton::clicked, this, &ConfigDialog::reject);
            break;
        case ID_COMPATIBILITY:
            connect(button, &QPushButton::clicked, this,
                    [this] { applyPreset(COMPATIBILITY_PRESET); });
            break;
        case ID_DEFAULT:
            connect(button, &QPushButton::clicked, this, [this] { applyPreset(DEFAULT_PRESET); });
            break;
        case ID_PREFERRED:
            connect(button, &QPushButton::clicked, this, [this] { applyPreset(PREFERRED_PRESET); });
            break;
        default:
            break;
        }
    }
}

// Only a byte of exactly 1 is checked; any other (0, 2..255) shows unchecked and OK writes 0.
void ConfigDialog::showValues() {
    useSoundBox->setChecked(values.useSound == 1);
    showGroupValue(*radioGroups[0], values.resolutionIndex);
    showGroupValue(*radioGroups[1], values.depthIndex);
    showGroupValue(*radioGroups[2], values.refreshIndex);
}

void ConfigDialog::takeValues() {
    values.useSound = useSoundBox->isChecked() ? 1 : 0;
    values.resolutionIndex = radioGroups[0]->checkedId(); // -1 when none is checked
    values.depthIndex = radioGroups[1]->checkedId();
    values.refreshIndex = radioGroups[2]->checkedId();
}

void ConfigDialog::applyPreset(const DisplaySettings& preset) {
    values = preset; // shown only; the file changes on OK
    showValues();
}

void ConfigDialog::accept() {
    takeValues();
    if (!writeSettingsFile(settingsPath.constData(), values, writeCalls)) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        tellSaveFailure(QStringLiteral("The settings could not be saved to %1: %2.\n"
                                       "The file keeps the settings it had.")
                            .arg(QFile::decodeName(settingsPath), reason));
        return;
    }
    QDialog::accept();
}
