#include "config/configapp.h"

#include "config/configdialog.h"

ConfigApp::ConfigApp(int& argc, char** argv) : QApplication(argc, argv) {}

int ConfigApp::start(const QString& settingsPath) {
    ConfigDialog dialog(settingsPath);
    dialog.exec(); // whether it was OK or Cancel does not matter to the caller
    return 0;
}
