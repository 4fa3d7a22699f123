#include "platform/TerminalCommand.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <array>

namespace {

struct Terminal {
    const char* program;
    QStringList runOptions; // placed between the program and the command
};

// Options differ: some take the command as separate arguments after "-e", some after "-x" or "--",
// some take it bare. x-terminal-emulator follows Debian policy ("-e" then the arguments).
const std::array<Terminal, 12>& knownTerminals()
{
    static const std::array<Terminal, 12> terminals {{
        {"x-terminal-emulator", {"-e"}},
        {"gnome-terminal", {"--"}},
        {"kgx", {"--"}},
        {"konsole", {"-e"}},
        {"xfce4-terminal", {"-x"}},
        {"mate-terminal", {"-x"}},
        {"lxterminal", {"-e"}},
        {"alacritty", {"-e"}},
        {"kitty", {}},
        {"foot", {}},
        {"wezterm", {"start", "--"}},
        {"xterm", {"-e"}},
    }};
    return terminals;
}

QStringList runOptionsFor(const QString& program)
{
    const QString name = QFileInfo(program).fileName();
    for (const Terminal& terminal : knownTerminals()) {
        if (name == QLatin1String(terminal.program))
            return terminal.runOptions;
    }
    return {QStringLiteral("-e")}; // the most common convention
}

} // namespace

std::optional<QStringList> terminalCommandLine(const QStringList& command)
{
    QString program;
    if (const QString chosen = qEnvironmentVariable("TERMINAL"); !chosen.isEmpty())
        program = QStandardPaths::findExecutable(chosen);
    for (auto it = knownTerminals().begin(); program.isEmpty() && it != knownTerminals().end(); ++it)
        program = QStandardPaths::findExecutable(QLatin1String(it->program));
    if (program.isEmpty())
        return std::nullopt;
    return QStringList {program} + runOptionsFor(program) + command;
}
