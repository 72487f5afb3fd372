#pragma once

#include <QHash>
#include <QStringList>

// The options one verb takes besides those every verb knows (-q, --quiet,
// -h, --help): flags, and options followed by a value.
struct CliOptionNames
{
    QStringList flags;
    QStringList valued;
};

// A verb's command line split into options and operands. "--" ends the
// options and "-" alone is an operand (standard input or output); a long
// option also takes its value as "--name=value". Short aliases are kept under
// their long names (-q as --quiet, -h as --help).
class CCliArguments
{
public:
    CCliArguments(const QStringList& args, const CliOptionNames& names);

    bool Has(const QString& strOption) const { return m_given.contains(strOption); }
    QString Value(const QString& strOption) const { return m_values.value(strOption); }
    const QStringList& Operands() const { return m_operands; }

    // The first thing wrong with the line, e.g. "unknown option -j"; empty
    // when nothing is.
    const QString& Fault() const { return m_strFault; }

private:
    void Take(const QStringList& args, const CliOptionNames& names);
    void SetFault(const QString& strFault);

    QStringList m_given;
    QHash<QString, QString> m_values;
    QStringList m_operands;
    QString m_strFault;
};
