#include "platform/qt/Logging.h"

#include <cstdio>
#include <set>

namespace platform::qt {

Q_LOGGING_CATEGORY(lcClipboard, "vadoduvo.clipboard", QtWarningMsg)
Q_LOGGING_CATEGORY(lcTray, "vadoduvo.tray", QtWarningMsg)
Q_LOGGING_CATEGORY(lcOnTop, "vadoduvo.ontop", QtWarningMsg)
Q_LOGGING_CATEGORY(lcKeys, "vadoduvo.keys", QtWarningMsg)

void SetUpLogging() {
    // Qt's own line format already starts with the category ("vadoduvo.tray: ..."); setting
    // it again cost a millisecond at start.
    if (DebugRequested())
        QLoggingCategory::setFilterRules(QStringLiteral("vadoduvo.*.debug=true"));
}

void TellUnavailable(const char* text) {
    static std::set<const char*> told;
    if (told.insert(text).second)
        std::fprintf(stderr, "vadoduvo: %s\n", text);
}

} // namespace platform::qt
