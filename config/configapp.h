#pragma once
// The config program: one modal settings dialog, and the program ends when it closes.

#include "common/displaysettings.h"

#include <QApplication>
#include <QString>

class ConfigApp : public QApplication {
    Q_OBJECT

  public:
    ConfigApp(int& argc, char** argv);

    // Runs the dialog until OK or Cancel and returns the exit code, 0 either way.
    int start(const QString& settingsPath = QString::fromLatin1(SETTINGS_FILE_NAME));
};
