/*
 * Drives the settings dialog with simulated key presses and mouse clicks and checks the 13-byte
 * settings file it reads and writes. A typical test writes a file, constructs the dialog on its
 * path, shows it, acts on controls found by type and text, then compares buttons and bytes. The
 * file must be written before the dialog is constructed, because the constructor loads it. The
 * controls are direct children of the dialog in tab order, and the helpers rebuild the radio
 * groups from that order. Other tests measure the layout in dialog units and run the whole
 * application once per key.
 */
#include "config/configapp.h"
#include "config/configdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

// 13 bytes as the viewer reads them, built here rather than by the code under test.
QByteArray settingsBytes(int useSound, qint32 resolution, qint32 depth, qint32 refresh) {
    // One sound byte, then three 32-bit numbers with the low byte first. Sound 1 with indexes 2,
    // 1, 3 gives 01, 02 00 00 00, 01 00 00 00, 03 00 00 00; an index of -1 becomes ff ff ff ff.
    QByteArray bytes(1, static_cast<char>(useSound));
    for (qint32 value : {resolution, depth, refresh}) {
        // Shifting the unsigned value keeps the sign bit of a negative index out of the shift.
        auto u = static_cast<quint32>(value);
        for (int i = 0; i < 4; ++i) bytes.append(static_cast<char>((u >> (8 * i)) & 0xFF));
    }
    return bytes;
}

// Qt lists children in the order they were added, and the helpers and the template test take that
// for the tab order. Searching direct children only leaves out widgets that a control may hold
// inside itself.
QList<QWidget*> templateControls(const QDialog& dialog) {
    return dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

// Groups as dialog templates form them: runs of radio buttons that follow one another in tab
// order.
QList<QList<QRadioButton*>> radioGroupsOf(const QDialog& dialog) {
    QList<QList<QRadioButton*>> groups;
    bool inGroup = false;
    for (QWidget* widget : templateControls(dialog)) {
        auto* radio = qobject_cast<QRadioButton*>(widget);
        // Any other control ends the run. The group box in front of each run is what separates the
        // three groups, so moving one in the creation order would merge or split them here.
        if (!radio) {
            inGroup = false;
            continue;
        }
        // The first radio button of a run opens a new list, so last() below always has a list to
        // append to.
        if (!inGroup) groups.append(QList<QRadioButton*>());
        groups.last().append(radio);
        inGroup = true;
    }
    return groups;
}

// Gives one position per group in the order resolution, depth, refresh, the same indexes the file
// holds. A group with nothing checked gives -1. Two checked buttons in a group give an empty list,
// which cannot equal a three-element expectation.
QList<int> checkedPositions(const QDialog& dialog) {
    QList<int> positions;
    for (const QList<QRadioButton*>& group : radioGroupsOf(dialog)) {
        int checked = -1;
        for (int i = 0; i < group.size(); ++i) {
            if (group[i]->isChecked()) {
                if (checked != -1) return {}; // two checked in one group
                checked = i;
            }
        }
        positions.append(checked);
    }
    return positions;
}

// The type is part of the search because texts repeat: "Default" is both a refresh radio button
// and a preset push button. Returns null when nothing matches. Group boxes have a title instead of
// a text, so they cannot be looked up this way.
template <typename Control> Control* control(const QDialog& dialog, const QString& text) {
    for (Control* widget : dialog.findChildren<Control*>(Qt::FindDirectChildrenOnly))
        if (widget->text() == text) return widget;
    return nullptr;
}

QString widgetText(const QWidget* widget) {
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    if (auto* box = qobject_cast<const QGroupBox*>(widget)) return box->title();
    if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    return {};
}

// Pixels per dialog unit, measured the way dialog templates do it.
QPointF pixelsPerDialogUnit(const QFontMetrics& metrics) {
    // The average letter width is the 52-letter alphabet divided by 52 and rounded; a dialog unit
    // is a quarter of it across and an eighth of the font height down. An alphabet of 312 pixels
    // gives 312 / 26 = 12, then 13 / 2 = 6, so 1.5 pixels per unit.
    const int alphabet = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {((alphabet / 26 + 1) / 2) / 4.0, metrics.height() / 8.0};
}

enum class CancelWay { Button, Escape, CloseBox };

} // namespace

// Lets QFETCH and addColumn carry a CancelWay. The macro specializes a Qt template, so it has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(CancelWay)

class ConfigDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    // One temporary folder serves the whole run and goes away with the test object, so the tests
    // share this path and rely on init to clear it.
    QString path() const { return folder.filePath(QStringLiteral("Quelm.cfg")); }

    // Truncating matters when the new contents are shorter than the old. A failed check marks the
    // test as failed but returns only from this helper.
    void writeFile(const QByteArray& bytes) {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    // Gives an empty array both for a missing file and for an empty one, so tests that care about
    // the difference also ask QFile::exists.
    QByteArray readFile() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Waits until the window is active, since keyboard focus and the keys sent afterwards depend
    // on it.
    static void showDialog(QDialog& dialog) {
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }

  private slots:
    // Qt Test calls this before each test function and each data row, so a test starts without a
    // settings file unless it writes one.
    void init() {
        QVERIFY(folder.isValid());
        QFile::remove(path());
    }

    // The valid indexes are 0 to 5 for resolution, 0 to 1 for depth and 0 to 7 for refresh. Any
    // other index checks no button, and a group without a checked button is written as -1, so a
    // bad index does not survive OK. Of the sound bytes listed, 1 alone checks the box.
    void showsTheFileAndOkRewritesIt_data() {
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("soundChecked");
        QTest::addColumn<QList<int>>("checked"); // position in resolution, depth, refresh
        QTest::addColumn<QByteArray>("written");

        QTest::newRow("no file: the Default preset")
            << false << QByteArray() << true << QList<int>{2, 1, 3} << settingsBytes(1, 2, 1, 3);
        QTest::newRow("empty file: the start values")
            << true << QByteArray() << true << QList<int>{2, 1, 3} << settingsBytes(1, 2, 1, 3);
        QTest::newRow("unchanged values are rewritten as they were")
            << true << settingsBytes(0, 5, 0, 6) << false << QList<int>{5, 0, 6}
            << settingsBytes(0, 5, 0, 6);
        QTest::newRow("refresh 7 is the button drawn at the top")
            << true << settingsBytes(1, 0, 1, 7) << true << QList<int>{0, 1, 7}
            << settingsBytes(1, 0, 1, 7);
        QTest::newRow("resolution 9 checks nothing and writes -1")
            << true << settingsBytes(1, 9, 1, 3) << true << QList<int>{-1, 1, 3}
            << settingsBytes(1, -1, 1, 3);
        // Depth has two buttons and refresh eight, so 2 and 8 are the first indexes past the end.
        QTest::newRow("-1 and one past the end check nothing")
            << true << settingsBytes(1, -1, 2, 8) << true << QList<int>{-1, -1, -1}
            << settingsBytes(1, -1, -1, -1);
        // 0x10003 cut to 16 bits would be 3, a valid refresh index, so this row also proves that
        // the full number is compared.
        QTest::newRow("huge indexes check nothing")
            << true << settingsBytes(1, 0x7fffffff, INT32_MIN, 0x10003) << true
            << QList<int>{-1, -1, -1} << settingsBytes(1, -1, -1, -1);
        QTest::newRow("sound byte 2 shows unchecked and writes 0")
            << true << settingsBytes(2, 2, 1, 3) << false << QList<int>{2, 1, 3}
            << settingsBytes(0, 2, 1, 3);
        QTest::newRow("sound byte 255 shows unchecked and writes 0")
            << true << settingsBytes(255, 1, 0, 0) << false << QList<int>{1, 0, 0}
            << settingsBytes(0, 1, 0, 0);
        QTest::newRow("bytes after the 13th are ignored and dropped")
            << true << settingsBytes(1, 3, 0, 4) + "trailing" << true << QList<int>{3, 0, 4}
            << settingsBytes(1, 3, 0, 4);
        // Five bytes cover the sound and the whole resolution, 0 and 4. Depth and refresh keep the
        // start values 1 and 3, and OK writes a full 13 bytes again.
        QTest::newRow("a short file keeps the start values it does not cover")
            << true << settingsBytes(0, 4, 0, 0).left(5) << false << QList<int>{4, 1, 3}
            << settingsBytes(0, 4, 1, 3);
    }
    void showsTheFileAndOkRewritesIt() {
        QFETCH(bool, hasFile);
        QFETCH(QByteArray, file);
        QFETCH(bool, soundChecked);
        QFETCH(QList<int>, checked);
        QFETCH(QByteArray, written);
        if (hasFile) writeFile(file);

        ConfigDialog dialog(path());
        showDialog(dialog);
        QCOMPARE(control<QCheckBox>(dialog, "Use Sound")->isChecked(), soundChecked);
        QCOMPARE(checkedPositions(dialog), checked);

        QTest::keyClick(&dialog, Qt::Key_Return); // Enter presses the default button, OK
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        // Compared as spaced hex so that a failure shows the bytes in readable form.
        QCOMPARE(readFile().toHex(' '), written.toHex(' '));
    }

    void refreshSevenIsTheDefaultButtonAtTheTop() {
        writeFile(settingsBytes(1, 2, 1, 7));
        ConfigDialog dialog(path());
        // The dialog is never shown here: the buttons are already set when the constructor
        // returns. value(2) gives an empty list if there are fewer than three groups, which the
        // size check then reports.
        const QList<QRadioButton*> refresh = radioGroupsOf(dialog).value(2);
        QCOMPARE(refresh.size(), 8);
        QRadioButton* checked = nullptr;
        for (QRadioButton* button : refresh)
            if (button->isChecked()) checked = button;
        QVERIFY(checked);
        QCOMPARE(checked->text(), QStringLiteral("Default"));
        // Index 7 comes last in tab order but is drawn first, so position on screen and stored
        // index must not be taken for the same thing.
        for (QRadioButton* button : refresh)
            if (button != checked) QVERIFY(checked->y() < button->y());
    }

    void presetShowsItsValuesAndOkWritesThem_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("Compatability")
            << "Compatability" << QList<int>{0, 0, 7} << settingsBytes(1, 0, 0, 7);
        QTest::newRow("Default") << "Default" << QList<int>{2, 1, 3} << settingsBytes(1, 2, 1, 3);
        QTest::newRow("Perferred")
            << "Perferred" << QList<int>{2, 1, 5} << settingsBytes(1, 2, 1, 5);
    }
    void presetShowsItsValuesAndOkWritesThem() {
        QFETCH(QString, preset);
        QFETCH(QList<int>, checked);
        QFETCH(QByteArray, written);
        // Starts from a state that differs from the presets in sound and resolution, and has no
        // resolution button checked. The preset therefore has to set these itself and cannot pass
        // by leaving them alone.
        const QByteArray before = settingsBytes(0, 9, 1, 6); // sound off, no resolution
        writeFile(before);

        ConfigDialog dialog(path());
        showDialog(dialog);
        // Asking for a push button keeps "Default" from finding the refresh radio button.
        QPushButton* button = control<QPushButton>(dialog, preset);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(control<QCheckBox>(dialog, "Use Sound")->isChecked());
        QCOMPARE(checkedPositions(dialog), checked);
        QCOMPARE(readFile(), before); // nothing is written before OK

        QTest::mouseClick(control<QPushButton>(dialog, "OK"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(readFile().toHex(' '), written.toHex(' '));
    }

    void cancelWritesNothing_data() {
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<CancelWay>("way");
        const std::pair<const char*, CancelWay> ways[] = {{"Cancel button", CancelWay::Button},
                                                          {"Escape", CancelWay::Escape},
                                                          {"close box", CancelWay::CloseBox}};
        // Three presets times three ways of leaving make nine rows, all with a file. The two rows
        // below start without one.
        for (const char* preset : {"Compatability", "Default", "Perferred"})
            for (auto [name, way] : ways)
                QTest::addRow("%s then %s", preset, name) << true << QString(preset) << way;
        QTest::newRow("no file, Cancel button") << false << "Compatability" << CancelWay::Button;
        QTest::newRow("no file, Escape") << false << "Perferred" << CancelWay::Escape;
    }
    void cancelWritesNothing() {
        QFETCH(bool, hasFile);
        QFETCH(QString, preset);
        QFETCH(CancelWay, way);
        const QByteArray before = settingsBytes(0, 4, 0, 1);
        if (hasFile) writeFile(before);

        ConfigDialog dialog(path());
        showDialog(dialog);
        QTest::mouseClick(control<QPushButton>(dialog, preset), Qt::LeftButton);
        // Adds an edit by hand on top of the preset, so both kinds of change are waiting when the
        // dialog is left.
        QTest::mouseClick(control<QRadioButton>(dialog, "1600x1200"), Qt::LeftButton);
        switch (way) {
        case CancelWay::Button:
            QTest::mouseClick(control<QPushButton>(dialog, "Cancel"), Qt::LeftButton);
            break;
        case CancelWay::Escape:
            QTest::keyClick(&dialog, Qt::Key_Escape);
            break;
        case CancelWay::CloseBox:
            QVERIFY(dialog.close());
            break;
        }
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Cancelling must neither create a file nor remove one.
        QCOMPARE(QFile::exists(path()), hasFile);
        if (hasFile) QCOMPARE(readFile(), before);
    }

    // No file is written first, so each row starts from sound 1 and indexes 2, 1, 3 and differs
    // from them in the one value clicked.
    void editsAreWrittenOnOk_data() {
        QTest::addColumn<QString>("clicked"); // check box or radio button text
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("Use Sound unchecked") << "Use Sound" << settingsBytes(0, 2, 1, 3);
        QTest::newRow("640x480") << "640x480" << settingsBytes(1, 0, 1, 3);
        QTest::newRow("1600x1200") << "1600x1200" << settingsBytes(1, 5, 1, 3);
        QTest::newRow("16") << "16" << settingsBytes(1, 2, 0, 3);
        QTest::newRow("60") << "60" << settingsBytes(1, 2, 1, 0);
        QTest::newRow("120") << "120" << settingsBytes(1, 2, 1, 6);
        QTest::newRow("refresh Default") << "Default" << settingsBytes(1, 2, 1, 7);
    }
    void editsAreWrittenOnOk() {
        QFETCH(QString, clicked);
        QFETCH(QByteArray, written);
        ConfigDialog dialog(path());
        showDialog(dialog);
        // Radio buttons are tried first, so "Default" means refresh index 7 here and not the
        // preset. The check box is the fallback for "Use Sound".
        QAbstractButton* button = control<QRadioButton>(dialog, clicked);
        if (!button) button = control<QCheckBox>(dialog, clicked);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // The click alone must not write; the file appears with OK.
        QVERIFY(!QFile::exists(path()));
        QTest::mouseClick(control<QPushButton>(dialog, "OK"), Qt::LeftButton);
        QCOMPARE(readFile().toHex(' '), written.toHex(' '));
    }

    void enterOnTheCheckBoxPressesOk() {
        ConfigDialog dialog(path());
        showDialog(dialog);
        QCheckBox* sound = control<QCheckBox>(dialog, "Use Sound");
        sound->setFocus();
        QTest::keyClick(sound, Qt::Key_Space); // toggles it off
        // The check box has no use for Enter, so the key passes up to the dialog, which presses
        // its default button.
        QTest::keyClick(sound, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(readFile().toHex(' '), settingsBytes(0, 2, 1, 3).toHex(' '));
    }

    // A save that fails keeps the old file whole, says so, and leaves the dialog open to try
    // again or cancel: a full disk (the write or the flush), a folder that is not there.
    void failedSaveKeepsTheFileAndTheDialog_data() {
        QTest::addColumn<int>("failure");
        QTest::newRow("disk full on write") << 0;
        QTest::newRow("disk full on flush") << 1;
        QTest::newRow("no folder") << 2;
    }
    // The old file is written at path() in all three cases, even when the dialog saves to a folder
    // that does not exist, so the later comparison with it holds for each.
    void failedSaveKeepsTheFileAndTheDialog() {
        QFETCH(int, failure);
        const QByteArray old = settingsBytes(1, 4, 0, 2);
        writeFile(old);
        const QString target =
            failure == 2 ? folder.filePath(QStringLiteral("no-such-folder/Quelm.cfg")) : path();
        ConfigDialog dialog(target);
        QStringList told;
        // Records the message in place of the modal box, which would otherwise block the test
        // until someone answered it.
        dialog.tellSaveFailure = [&told](const QString& text) { told.append(text); };
        if (failure == 0) {
            // Stands in for the system call and fails as a full disk does: -1 with errno set. The
            // message must contain the text for that errno, so the saving code has to keep the
            // value until it reports it.
            dialog.writeCalls.write = [](int, const void*, std::size_t) -> ssize_t {
                errno = ENOSPC;
                return -1;
            };
        } else if (failure == 1) {
            // Here the bytes are written without error and the flush fails, which must count as a
            // failed save just the same.
            dialog.writeCalls.fsync = [](int) {
                errno = ENOSPC;
                return -1;
            };
        }
        showDialog(dialog);
        QTest::mouseClick(control<QPushButton>(dialog, "Compatability"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(dialog, "OK"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].contains(QStringLiteral("could not be saved")), qPrintable(told[0]));
        if (failure != 2)
            QVERIFY2(told[0].contains(QString::fromLocal8Bit(std::strerror(ENOSPC))),
                     qPrintable(told[0]));
        QCOMPARE(readFile().toHex(' '), old.toHex(' '));
        // Nothing but the settings file is left in the folder.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Quelm.cfg")});
        // Once the disk has room again, OK saves and closes.
        dialog.writeCalls = SettingsWriteCalls{};
        // With the missing folder a second try would fail again, so the retry covers the two disk
        // cases. The dialog still holds the preset clicked before the failure, hence 1, 0, 0, 7
        // without another click.
        if (failure != 2) {
            QTest::mouseClick(control<QPushButton>(dialog, "OK"), Qt::LeftButton);
            QVERIFY(!dialog.isVisible());
            QCOMPARE(readFile().toHex(' '), settingsBytes(1, 0, 0, 7).toHex(' '));
        }
    }

    // The real message box: shown over the dialog, which is still there when it is answered.
    void failedSaveShowsAMessageBox() {
        ConfigDialog dialog(folder.filePath(QStringLiteral("no-such-folder/Quelm.cfg")));
        showDialog(dialog);
        QString boxText;
        // Has to be queued before the click, because OK does not return until the box is answered;
        // the timer fires inside the box's own event loop. If no box appears, boxText stays empty
        // and the check below fails.
        QTimer::singleShot(0, [&boxText] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxText = box->text();
                box->accept();
            }
        });
        QTest::mouseClick(control<QPushButton>(dialog, "OK"), Qt::LeftButton);
        QVERIFY2(boxText.contains(QStringLiteral("could not be saved")), qPrintable(boxText));
        QVERIFY(dialog.isVisible());
    }

    // The radio buttons are left out of the tab order, so six controls remain. Starting on OK, six
    // Tab presses visit the other five and come back to OK, and one Backtab then lands on
    // "Perferred".
    void tabMovesAmongTheSixTabStops() {
        ConfigDialog dialog(path());
        showDialog(dialog);
        QCOMPARE(dialog.focusWidget(), control<QPushButton>(dialog, "OK"));
        QVERIFY(control<QPushButton>(dialog, "OK")->isDefault());

        const QStringList expected{"Cancel",  "Use Sound", "Compatability",
                                   "Default", "Perferred", "OK"};
        QStringList visited;
        for (int i = 0; i < expected.size(); ++i) {
            // The key goes to whichever control has the focus at that moment, so each press
            // continues from the last.
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
            visited.append(widgetText(dialog.focusWidget()));
        }
        QCOMPARE(visited, expected);
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Backtab);
        QCOMPARE(widgetText(dialog.focusWidget()), QStringLiteral("Perferred"));

        // The same six, walking the focus chain once round from OK.
        QStringList tabStops;
        QWidget* ok = control<QPushButton>(dialog, "OK");
        // The focus chain is a ring, so following it from OK ends at OK again; OK itself is added
        // after the loop.
        for (QWidget* w = ok->nextInFocusChain(); w != ok; w = w->nextInFocusChain())
            if (w->focusPolicy() & Qt::TabFocus) tabStops.append(widgetText(w));
        tabStops.append("OK");
        QCOMPARE(tabStops, expected);
        // The names above do not tell the two "Default" controls apart. This check does, by
        // showing that no radio button accepts Tab.
        for (QRadioButton* radio : dialog.findChildren<QRadioButton*>())
            QVERIFY2(!(radio->focusPolicy() & Qt::TabFocus), qPrintable(radio->text()));
    }

    void arrowKeysMoveWithinARadioGroup() {
        ConfigDialog dialog(path());
        showDialog(dialog);
        QRadioButton* r75 = control<QRadioButton>(dialog, "75");
        QTest::mouseClick(r75, Qt::LeftButton);
        QCOMPARE(dialog.focusWidget(), r75); // a click gives focus, Tab never does
        // 75 is refresh index 3, and Down moves the check to the next button of its group, 85 at
        // index 4. Resolution and depth keep 2 and 1, so the arrow stayed within one group.
        QTest::keyClick(r75, Qt::Key_Down);
        QVERIFY(control<QRadioButton>(dialog, "85")->isChecked());
        QCOMPARE(checkedPositions(dialog), (QList<int>{2, 1, 4}));
    }

    // Horizontal values are units times baseX / 4, vertical ones units times baseY / 8, rounded to
    // the nearest pixel.
    void dialogUnitsRoundToTheNearestPixel_data() {
        QTest::addColumn<int>("baseX");
        QTest::addColumn<int>("baseY");
        QTest::addColumn<QRect>("units");
        QTest::addColumn<QRect>("pixels");
        // MS Sans Serif 8 at 96 dpi: base units 6 x 13, so the dialog is 302 x 327 pixels.
        QTest::newRow("dialog, 6x13") << 6 << 13 << QRect(0, 0, 201, 201) << QRect(0, 0, 302, 327);
        // x is 50 * 6 / 4 = 75 and y is 180 * 13 / 8 = 292.5, which rounds to 293; the height 14 *
        // 13 / 8 = 22.75 gives 23.
        QTest::newRow("OK, 6x13") << 6 << 13 << QRect(50, 180, 50, 14) << QRect(75, 293, 75, 23);
        QTest::newRow("Default radio, 7x13")
            << 7 << 13 << QRect(146, 18, 41, 9) << QRect(256, 29, 72, 15);
        // 2 * 5 / 4 = 2.5 becomes 3 and 3 * 12 / 8 = 4.5 becomes 5, so exact halves do not go to
        // the even neighbour.
        QTest::newRow("halves round up, 5x12") << 5 << 12 << QRect(1, 1, 2, 3) << QRect(1, 2, 3, 5);
    }
    void dialogUnitsRoundToTheNearestPixel() {
        QFETCH(int, baseX);
        QFETCH(int, baseY);
        QFETCH(QRect, units);
        QFETCH(QRect, pixels);
        const DialogBaseUnits base{baseX, baseY};
        QCOMPARE(dialogUnitsToPixels(base, units.x(), units.y(), units.width(), units.height()),
                 pixels);
    }

    void controlsFollowTheTemplate() {
        struct Expected {
            const char* className;
            const char* text;
            int x, y, width, height; // dialog units
        };
        // The rows stand in tab order and not in order of position, and are matched to the
        // controls by index. The refresh button "Default" is therefore last of its group although
        // its y of 18 is the smallest. A control added to the dialog needs its row at the same
        // place.
        static const Expected TEMPLATE[] = {
            {"QPushButton", "OK", 50, 180, 50, 14},
            {"QPushButton", "Cancel", 104, 180, 50, 14},
            {"QGroupBox", "Resolution", 7, 7, 74, 100},
            {"QRadioButton", "640x480", 15, 18, 62, 15},
            {"QRadioButton", "800x600", 15, 32, 62, 15},
            {"QRadioButton", "1024x768", 15, 46, 62, 15},
            {"QRadioButton", "1152x864", 15, 60, 62, 15},
            {"QRadioButton", "1280x1024", 15, 74, 62, 15},
            {"QRadioButton", "1600x1200", 15, 88, 62, 15},
            {"QCheckBox", "Use Sound", 7, 115, 54, 13},
            {"QGroupBox", "Bit Depth", 87, 7, 44, 40},
            {"QRadioButton", "16", 93, 18, 26, 13},
            {"QRadioButton", "32", 93, 31, 26, 13},
            {"QGroupBox", "Refresh Rate", 137, 7, 57, 118},
            {"QRadioButton", "60", 146, 31, 36, 13},
            {"QRadioButton", "70", 146, 44, 36, 13},
            {"QRadioButton", "72", 146, 57, 36, 13},
            {"QRadioButton", "75", 146, 70, 36, 13},
            {"QRadioButton", "85", 146, 83, 36, 13},
            {"QRadioButton", "100", 146, 96, 36, 13},
            {"QRadioButton", "120", 146, 109, 36, 13},
            {"QRadioButton", "Default", 146, 18, 41, 9},
            {"QPushButton", "Compatability", 7, 148, 55, 16},
            {"QPushButton", "Default", 73, 148, 55, 16},
            {"QPushButton", "Perferred", 139, 148, 55, 16},
            {"QLabel", "preconfigured option settings", 44, 133, 112, 11},
        };
        ConfigDialog dialog(path());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("QuelmConfig"));
        const QFont font = dialog.font();
        QCOMPARE(font.pointSize(), 8);
        QCOMPARE(font.styleHint(), QFont::SansSerif);

        const QPointF unit = pixelsPerDialogUnit(dialog.fontMetrics());
        // Rounding to whole pixels shifts a value by at most half a pixel. With at least one pixel
        // per unit that is at most half a dialog unit, which is what the tolerance of 0.5 below
        // relies on.
        QVERIFY(unit.x() >= 1 && unit.y() >= 1);
        auto inDialogUnits = [&unit](int pixels, double perUnit) { return pixels / perUnit; };
        QVERIFY(std::abs(inDialogUnits(dialog.width(), unit.x()) - 201) < 0.5);
        QVERIFY(std::abs(inDialogUnits(dialog.height(), unit.y()) - 201) < 0.5);
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize()); // fixed size

        const QList<QWidget*> controls = templateControls(dialog);
        // Checked before the loop, which uses the position of a control as an index into TEMPLATE.
        QCOMPARE(controls.size(), int(std::size(TEMPLATE)));
        for (int i = 0; i < controls.size(); ++i) {
            const Expected& e = TEMPLATE[i];
            const QWidget* w = controls[i];
            // Names the control by its place, counted from 1, and its text, so a failed
            // measurement can be traced to a row.
            const QByteArray where = QByteArray::number(i + 1) + " " + e.text;
            QCOMPARE(w->metaObject()->className(), e.className);
            QCOMPARE(widgetText(w), QString::fromLatin1(e.text));
            const QRect g = w->geometry();
            QVERIFY2(std::abs(inDialogUnits(g.x(), unit.x()) - e.x) < 0.5, where);
            QVERIFY2(std::abs(inDialogUnits(g.y(), unit.y()) - e.y) < 0.5, where);
            QVERIFY2(std::abs(inDialogUnits(g.width(), unit.x()) - e.width) < 0.5, where);
            QVERIFY2(std::abs(inDialogUnits(g.height(), unit.y()) - e.height) < 0.5, where);
            // A control that sticks out of the fixed-size dialog would be cut off, with no way to
            // enlarge the window.
            QVERIFY2(dialog.rect().contains(g), where);
        }

        // Each group's buttons lie inside the group box before them in tab order.
        const QList<QList<QRadioButton*>> groups = radioGroupsOf(dialog);
        QCOMPARE(groups.size(), 3);
        const QStringList boxes{"Resolution", "Bit Depth", "Refresh Rate"};
        for (int g = 0; g < 3; ++g) {
            QGroupBox* box = nullptr;
            for (QGroupBox* b : dialog.findChildren<QGroupBox*>())
                if (b->title() == boxes[g]) box = b;
            QVERIFY(box);
            for (QRadioButton* radio : groups[g])
                QVERIFY2(box->geometry().contains(radio->geometry()), qPrintable(radio->text()));
        }
        auto* caption = control<QLabel>(dialog, "preconfigured option settings");
        QVERIFY(caption->alignment() & Qt::AlignHCenter);
        // bottom() is the last row of pixels inside the caption, so being less than the button's y
        // means that the two do not overlap.
        QVERIFY(caption->geometry().bottom() < control<QPushButton>(dialog, "Default")->y());
    }

    // Uses the fonts and style in effect at run time, so a text that fits under one style may fail
    // under another.
    void textsFitTheirControls() {
        ConfigDialog dialog(path());
        showDialog(dialog);
        for (QWidget* w : templateControls(dialog)) {
            const QString text = widgetText(w);
            const QFontMetrics metrics = w->fontMetrics();
            const int textWidth = metrics.horizontalAdvance(text);
            // Labels and group boxes are measured against their full width. Buttons have less
            // room, because the style takes some for the frame or the indicator, so theirs is
            // replaced below.
            QRect room = w->rect();
            if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                QStyleOptionButton option;
                option.initFrom(button);
                option.text = text;
                const QStyle::SubElement contents =
                    qobject_cast<QRadioButton*>(w) ? QStyle::SE_RadioButtonContents
                    : qobject_cast<QCheckBox*>(w)  ? QStyle::SE_CheckBoxContents
                                                   : QStyle::SE_PushButtonContents;
                room = w->style()->subElementRect(contents, &option, w);
            }
            QVERIFY2(textWidth <= room.width(), qPrintable(text));
            QVERIFY2(metrics.height() <= w->height(), qPrintable(text));
        }

        // The buttons of a group sit inside its frame, clear of its title.
        const QList<QList<QRadioButton*>> groups = radioGroupsOf(dialog);
        const QList<QGroupBox*> boxes = dialog.findChildren<QGroupBox*>();
        // Boxes and groups are paired by index, which works because both lists follow the child
        // order and each box stands before its buttons.
        QCOMPARE(boxes.size(), groups.size());
        for (int g = 0; g < boxes.size(); ++g) {
            QGroupBox* box = boxes[g];
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            option.textAlignment = box->alignment();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            option.lineWidth = 1;
            // The style answers in coordinates of the box. The radio buttons are its siblings, not
            // its children, so the result is moved by the box's position into the dialog's
            // coordinates before the two are compared.
            auto rectOf = [&](QStyle::SubControl part) {
                return box->style()
                    ->subControlRect(QStyle::CC_GroupBox, &option, part, box)
                    .translated(box->pos());
            };
            const QRect label = rectOf(QStyle::SC_GroupBoxLabel);
            const QRect contents = rectOf(QStyle::SC_GroupBoxContents);
            // A narrower label would cut the title off.
            QVERIFY2(label.width() >= box->fontMetrics().horizontalAdvance(box->title()),
                     qPrintable(box->title()));
            for (QRadioButton* radio : groups[g]) {
                QVERIFY2(!radio->geometry().intersects(label), qPrintable(radio->text()));
                QVERIFY2(contents.contains(radio->geometry()), qPrintable(radio->text()));
            }
        }
    }

    void iconHasSmallAndBigSizes() {
        ConfigDialog dialog(path());
        const QIcon icon = dialog.windowIcon();
        QVERIFY(!icon.isNull());
        for (int size : {16, 32}) {
            QVERIFY(icon.availableSizes().contains(QSize(size, size)));
            const QImage image = icon.pixmap(size).toImage();
            // Counts pixels that are nearly or fully opaque. At size 16 the count must lie above
            // 85 and below 256, at size 32 above 341 and below 1024.
            int opaque = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 200;
            QVERIFY(opaque > size * size / 3); // painted, not blank
            QVERIFY(opaque < size * size);     // a shape, not a square
        }
    }

    void renderedDialogIsWritten() {
        writeFile(settingsBytes(1, 2, 1, 7));
        ConfigDialog dialog(path());
        showDialog(dialog);
        const QPixmap picture = dialog.grab();
        QCOMPARE(picture.size(), dialog.size());
        // CONFIG_DIALOG_PNG has to be a string literal, as QStringLiteral accepts nothing else. Qt
        // picks the image format from the file's suffix, and the picture stays on disk after the
        // test.
        QVERIFY(picture.save(QStringLiteral(CONFIG_DIALOG_PNG)));
        const QImage image = picture.toImage();
        // Each comparison adds 1 for a pixel with a gray value below 80, so a dialog drawn without
        // its texts would fall short.
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 80;
        QVERIFY(dark > 500); // texts and frames were drawn
    }

    void appRunsOneDialogAndEnds_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("written"); // empty: no file
        QTest::newRow("Enter") << int(Qt::Key_Return) << settingsBytes(1, 2, 1, 3);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << QByteArray();
    }
    void appRunsOneDialogAndEnds() {
        QFETCH(int, key);
        QFETCH(QByteArray, written);
        // The cast works because main creates a ConfigApp as the application object. Under a plain
        // QApplication it would give null and the test would stop here.
        auto* app = qobject_cast<ConfigApp*>(QCoreApplication::instance());
        QVERIFY(app);
        QString caption;
        // start() blocks while its dialog is open, so the key is queued beforehand and sent from
        // the dialog's event loop. If no modal dialog is up, caption stays empty and the
        // comparison below fails.
        QTimer::singleShot(0, [&caption, key] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) return;
            caption = dialog->windowTitle();
            QTest::keyClick(dialog, Qt::Key(key));
        });
        // Leaving with Escape counts as a normal end too, so both rows expect 0.
        QCOMPARE(app->start(path()), 0);
        QCOMPARE(caption, QStringLiteral("QuelmConfig"));
        QCOMPARE(readFile().toHex(' '), written.toHex(' '));
        // Needed besides the byte comparison, as readFile gives the same empty array for an empty
        // file and for none.
        QCOMPARE(QFile::exists(path()), !written.isEmpty());
        for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!w->isVisible());
    }
};

// Written out in place of a QTEST_MAIN macro because the application object has to be a ConfigApp.
// It is created before the test object, as Qt widgets need an application, and is destroyed after
// it.
int main(int argc, char** argv) {
    ConfigApp app(argc, argv);
    ConfigDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "configdialog_test.moc"
