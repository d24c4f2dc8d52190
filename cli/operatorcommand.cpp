/*
 * Sets a new password for one operator, read from standard input and stored through Operators. run
 * accepts only the action word "password" and hands the arguments after it to password. password
 * resolves the operator name, reads the password under HiddenTyping, checks it, and reports a
 * missing operator when no row changed. HiddenTyping switches terminal echo off for its lifetime
 * and restores the saved settings when it is destroyed. When standard input is not a terminal, one
 * line is read and used as is.
 */
#include "operatorcommand.h"

#include "commandline.h"
#include "database.h"
#include "dm.h"
#include "operators.h"

#include <cstdio>

#include <termios.h>
#include <unistd.h>

namespace {

// Keeps what is typed on a terminal from being shown while it lives; elsewhere does nothing.
class HiddenTyping
{
public:
    // Active only when standard input is a terminal whose settings could be read. Those saved
    // settings are what the destructor puts back.
    HiddenTyping()
    {
        m_active = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &m_saved) == 0;
        if (!m_active)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH discards input received but not yet read, so keys typed ahead are not taken as
        // the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~HiddenTyping()
    {
        if (m_active)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
    }
    // Copying is deleted so the saved settings are restored exactly once.
    HiddenTyping(const HiddenTyping &) = delete;
    HiddenTyping &operator=(const HiddenTyping &) = delete;
    bool active() const { return m_active; }

private:
    termios m_saved{};
    bool m_active = false;
};

} // namespace

int OperatorCommand::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    const QString action = arguments.value(0);
    if (action != QLatin1String("password"))
        return CommandLine(*this, err).misused(action.isEmpty() ? QStringLiteral("password?") : QStringLiteral("unknown action \"%1\"").arg(action));
    return password(arguments.mid(1), out, err);
}

int OperatorCommand::password(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    CommandLine parser(*this, err, QStringLiteral("password"));
    const QCommandLineOption nameOption(QStringLiteral("name"), QString(), QStringLiteral("NAME"));
    parser.addOptions({nameOption});
    if (!parser.parse(arguments))
        return CommandLine::Misused;
    TDM dm;
    if (!openDatabase(dm, err))
        return CommandLine::Failed;
    Operators operators(dm.con1());
    QString name = parser.value(nameOption).trimmed();
    // Without --name, the operator is inferred only when the database holds exactly one. With none
    // or several, the names are listed and the user must pick one.
    if (name.isEmpty()) {
        QStringList names;
        if (const DbResult listed = operators.names(&names); !listed)
            return parser.failed(QStringLiteral("cannot read the operators: ") + listed.message());
        if (names.size() != 1)
            return parser.misused(QStringLiteral("the database holds %1 operators (%2); name one with --name").arg(names.size()).arg(names.join(QStringLiteral(", "))));
        name = names.first().trimmed();
    }

    QTextStream in(stdin);
    QString typed;
    QString again;
    {
        const HiddenTyping hidden;
        // On a terminal the password is asked twice, with the prompts on standard error. Piped
        // input gives one line that serves as its own confirmation, so the mismatch check below
        // can only fail on a terminal.
        if (hidden.active()) {
            err << "New password for " << name << ": " << Qt::flush;
            typed = in.readLine();
            err << "\nOnce more: " << Qt::flush;
            again = in.readLine();
            err << Qt::endl;
        } else {
            typed = in.readLine();
            again = typed;
        }
    }
    // A blank or whitespace-only line is refused, but a non-blank password is stored untrimmed.
    if (typed.trimmed().isEmpty())
        return parser.failed(QStringLiteral("no password given on standard input; nothing changed"));
    if (typed != again)
        return parser.failed(QStringLiteral("the two passwords differ; nothing changed"));
    int changed = 0;
    if (const DbResult set = operators.setPassword(name, typed, &changed); !set)
        return parser.failed(QStringLiteral("cannot store the password: ") + set.message());
    // A successful update that changed no row means no operator has that name.
    if (changed == 0)
        return parser.failed(QStringLiteral("there is no operator \"%1\"; nothing changed").arg(name));
    out << "The password of operator " << name << " is changed." << Qt::endl;
    return CommandLine::Done;
}
