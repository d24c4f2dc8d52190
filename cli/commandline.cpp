/*
 * Shared argument handling for punchctl commands: options are parsed with the command name put
 * first, and misuse or failure messages carry a prefix of the command and optional action and
 * return the Misused or Failed code. It also has helpers that make text printable on a terminal
 * and quote text as one POSIX shell word.
 */
#include "commandline.h"

#include "command.h"

#include <algorithm>

CommandLine::CommandLine(const Command &command, QTextStream &err, const QString &action)
    : m_command(command)
    , m_err(err)
    , m_action(action)
{
}

void CommandLine::addOptions(const QList<QCommandLineOption> &options)
{
    m_parser.addOptions(options);
}

bool CommandLine::parse(const QStringList &arguments)
{
    QStringList positional;
    if (!parse(arguments, &positional))
        return false;
    if (!positional.isEmpty()) {
        misused(QStringLiteral("unexpected arguments: ") + positional.join(QLatin1Char(' ')));
        return false;
    }
    return true;
}

bool CommandLine::parse(const QStringList &arguments, QStringList *positional)
{
    // Parse errors are reported through misused, which adds the usage line.
    if (!m_parser.parse(QStringList{m_command.name()} + arguments)) {
        misused(m_parser.errorText());
        return false;
    }
    *positional = m_parser.positionalArguments();
    return true;
}

QString CommandLine::prefix() const
{
    // For the command backup this gives "punchctl backup: "; with the action "add" it gives
    // "punchctl backup add: ".
    return QStringLiteral("punchctl ") + m_command.name() + (m_action.isEmpty() ? QString() : QLatin1Char(' ') + m_action) + QStringLiteral(": ");
}

int CommandLine::misused(const QString &problem) const
{
    m_err << prefix() << problem << "\nusage: punchctl [--home DIR] " << m_command.synopsis() << Qt::endl;
    return Misused;
}

int CommandLine::failed(const QString &problem) const
{
    m_err << prefix() << problem << Qt::endl;
    return Failed;
}

QString CommandLine::printable(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        // Control characters such as newline or escape become '?', so the text stays on one
        // terminal line.
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return shown;
}

QString CommandLine::shellWord(const QString &text)
{
    static const QString plain = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./+:@%,=");
    // Text made only of these characters is returned bare; empty text is always quoted so it still
    // stays one argument.
    const bool quiet = !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return plain.contains(c); });
    if (quiet)
        return text;
    QString quoted = text;
    // Each single quote becomes '\'' (close the quote, an escaped quote, reopen), so it's becomes
    // 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
