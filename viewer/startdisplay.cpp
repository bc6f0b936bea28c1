#include "viewer/startdisplay.h"

#include "common/stoprequest.h"

#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <new>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

void onStopSignal(int) {
    requestStop();
}

// Waits for `child` to end, or for a stop request. The stop signals are held back except inside
// ppoll, so that one arriving just before the wait still ends it instead of being missed until
// the child ends.
LaunchResult waitForChild(pid_t child) {
    sigset_t stops, before;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stops, &before);
    const int process = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    LaunchResult result = LaunchResult::WAIT_FAILED;
    for (;;) {
        if (stopRequested()) {
            result = LaunchResult::STOPPED;
            break;
        }
        int status = 0;
        const pid_t ended = waitpid(child, &status, process >= 0 ? WNOHANG : 0);
        if (ended == child) {
            result = LaunchResult::FINISHED;
            break;
        }
        if (ended < 0 && errno != EINTR) break;
        if (process < 0) {
            // Without a process descriptor: a plain wait, which a stop signal interrupts.
            pthread_sigmask(SIG_SETMASK, &before, nullptr);
            const pid_t waited = waitpid(child, &status, 0);
            pthread_sigmask(SIG_BLOCK, &stops, nullptr);
            if (waited == child) {
                result = LaunchResult::FINISHED;
                break;
            }
            if (waited < 0 && errno != EINTR) break;
            continue;
        }
        pollfd readable{process, POLLIN, 0};
        if (ppoll(&readable, 1, nullptr, &before) < 0 && errno != EINTR) break;
    }
    if (process >= 0) close(process);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return result;
}

} // namespace

void watchStopSignals() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking wait returns, so that it can look at the request.
    action.sa_flags = 0;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

LaunchResult runAndWait(const char* path, const char* name) {
    if (stopRequested()) return LaunchResult::STOPPED; // no dialog for a program that is ending
    char* argv[] = {const_cast<char*>(name), nullptr};
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(SIGCHLD, &byDefault, nullptr);
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return LaunchResult::NOT_STARTED;
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, path, nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return LaunchResult::NOT_STARTED;
    return waitForChild(child);
}

bool readStartSettings(const char* settingsPath, const char* configPath, const char* configName,
                       const MessageFn& tell, DisplayMode& mode) {
    DisplaySettings settings; // indexes of the table defaults
    if (!readSettingsFile(settingsPath, settings)) {
        const char* caption = "WAIT FOR CONFIG ERROR";
        switch (runAndWait(configPath, configName)) {
        case LaunchResult::FINISHED:
            break;
        case LaunchResult::NOT_STARTED:
            tell("Error executing config program", caption, MessageIcon::INFORMATION);
            break;
        case LaunchResult::WAIT_FAILED:
            tell("Error waiting for program to start", caption, MessageIcon::INFORMATION);
            return false;
        case LaunchResult::STOPPED:
            return false;
        }
        readSettingsFile(settingsPath, settings); // config is not started a second time
    }
    mode = displayModeFor(settings);
    return true;
}

void startDisplay(DisplayState& display, const char* title, const char* configPath,
                  const std::function<bool()>& setUpScene) {
    DisplayMode mode;
    if (!readStartSettings(SETTINGS_FILE_NAME, configPath, "config", showMessage, mode)) return;
    if (stopRequested()) return;
    bool opened = false;
    try {
        opened = openDisplay(display, title, mode.width, mode.height, mode.colourBits,
                             mode.refreshHz, setUpScene);
    } catch (const std::bad_alloc&) {
        // The scan and the textures allocate by what the files say; memory may run out there.
        closeDisplay(display);
        showMessage("Not enough memory to load the games and the scene.", "Error",
                    MessageIcon::ERROR);
        return;
    }
    if (!opened)
        showMessage("AHH... It blew up creating the window!", "SHUTDOWN ERROR",
                    MessageIcon::INFORMATION);
}
