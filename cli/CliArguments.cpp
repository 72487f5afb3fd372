/*
 * Splits a command line in one pass from left to right into given options, their values and
 * operands. A fault does not stop the pass or throw; the first is kept for the caller to ask for,
 * and the other results may then be incomplete.
 */
#include "CliArguments.h"

namespace {

const QStringList kCommonFlags{QStringLiteral("--quiet"), QStringLiteral("--help")};

QString LongName(const QString& strOption)
{
    if (strOption == QLatin1String("-q"))
        return QStringLiteral("--quiet");
    if (strOption == QLatin1String("-h"))
        return QStringLiteral("--help");
    return strOption;
}

// A lone "-" is too short to count and so becomes an operand.
bool IsOption(const QString& strArg)
{
    return strArg.size() > 1 && strArg.startsWith(QLatin1Char('-'));
}

} // namespace

CCliArguments::CCliArguments(const QStringList& args, const CliOptionNames& names)
{
    Take(args, names);
}

// Later faults are dropped, so the message is about the leftmost mistake.
void CCliArguments::SetFault(const QString& strFault)
{
    if (m_strFault.isEmpty())
        m_strFault = strFault;
}

void CCliArguments::Take(const QStringList& args, const CliOptionNames& names)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& strArg = args[i];
        if (strArg == QLatin1String("--")) {
            m_operands += args.mid(i + 1);
            return;
        }
        if (!IsOption(strArg)) {
            m_operands.append(strArg);
            continue;
        }
        QString strName = LongName(strArg);
        QString strValue;
        const qsizetype nEquals = strArg.indexOf(QLatin1Char('='));
        // Only long options split at "=": "--name=a=b" gives the value "a=b", while "-q=1" stays
        // whole and ends as an unknown option.
        const bool bInlineValue = strArg.startsWith(QLatin1String("--")) && nEquals > 0;
        if (bInlineValue) {
            strName = strArg.left(nEquals);
            strValue = strArg.mid(nEquals + 1);
        }
        if (names.flags.contains(strName) || kCommonFlags.contains(strName)) {
            if (bInlineValue)
                SetFault(strName + QLatin1String(" takes no value"));
            // Flags may be repeated without a fault, unlike options with a value.
            m_given.append(strName);
        } else if (names.valued.contains(strName)) {
            if (m_given.contains(strName))
                SetFault(strName + QLatin1String(" is given twice"));
            if (!bInlineValue) {
                if (i + 1 >= args.size()) {
                    SetFault(strName + QLatin1String(" needs a value"));
                    continue;
                }
                // The next argument is taken whatever it looks like, so "--top-threshold -5"
                // stores "-5". Stepping i keeps it from being read again as an option or operand.
                strValue = args[++i];
            }
            m_given.append(strName);
            m_values.insert(strName, strValue);
        } else {
            SetFault(QLatin1String("unknown option ") + strArg);
        }
    }
}
