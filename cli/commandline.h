#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>

class Command;

/**
 * The options of one punchctl command (or of one of its actions, such as "device add"),
 * with the same messages for every command: "punchctl NAME: problem" on the error
 * stream, followed by the command's usage after a mistake in its arguments.
 */
class CommandLine
{
public:
    // Exit statuses of punchctl.
    static constexpr int Done = 0;
    static constexpr int Failed = 1;
    static constexpr int Misused = 2;

    CommandLine(const Command &command, QTextStream &err, const QString &action = QString());

    void addOptions(const QList<QCommandLineOption> &options);
    // Parses the arguments after the command (and action) name. False after writing the
    // parser's complaint and the usage: a bad option, a missing value, a stray argument.
    bool parse(const QStringList &arguments);
    // The same, keeping the arguments that are no options in *positional instead.
    bool parse(const QStringList &arguments, QStringList *positional);

    QString value(const QCommandLineOption &option) const { return m_parser.value(option); }
    QStringList values(const QCommandLineOption &option) const { return m_parser.values(option); }
    bool isSet(const QCommandLineOption &option) const { return m_parser.isSet(option); }

    // Writes the problem and the usage; returns Misused.
    int misused(const QString &problem) const;
    // Writes the problem; returns Failed.
    int failed(const QString &problem) const;

    // Text that came from a terminal, a drive or the database, with every control
    // character shown as '?', so that it cannot steer the operator's terminal.
    static QString printable(const QString &text);
    // `text` as one word of a shell command line, quoted when it holds anything but plain
    // name characters, so that a printed command can be pasted as it stands.
    static QString shellWord(const QString &text);

private:
    QString prefix() const;

    const Command &m_command;
    QTextStream &m_err;
    QString m_action;
    QCommandLineParser m_parser;
};
