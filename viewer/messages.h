#pragma once
// Telling the user: a message box with an OK button, and the same text on standard error so that
// a run without a display still says what went wrong.

#include <functional>

enum class MessageIcon { INFORMATION, ERROR };

// Writes "caption: text" to standard error, then shows the box and waits for OK. Without a
// display the box cannot be shown; the standard-error line is all the user gets then.
void showMessage(const char* text, const char* caption, MessageIcon icon);

// How the testable parts tell the user; the program passes showMessage, tests record the calls.
using MessageFn = std::function<void(const char* text, const char* caption, MessageIcon icon)>;
