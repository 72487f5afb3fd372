/*
 * Turns XML bytes into a DOM tree and back, keeping whitespace inside the root, comments and CDATA
 * sections as nodes. Parsing feeds a stream reader's tokens to CDomBuilder, which hangs each node
 * below the element currently open; serialising walks the tree recursively through WriteNode and
 * escapes values on the way. The depth limit applied while parsing also bounds that recursion for
 * trees read from a file. Two validators let a caller test names and values before they enter a
 * tree, since the writer puts out names unchecked.
 */
#include "XmlDocumentFile.h"

#include <QXmlStreamReader>

namespace {

const char g_szDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// Works in one pass over the input, so the ampersand that starts an inserted reference is not
// escaped again. A carriage return needs a reference because an XML parser turns a literal one
// into a line feed.
QString EscapeText(const QString& strText)
{
    QString strOut;
    strOut.reserve(strText.size());
    for (const QChar ch : strText) {
        switch (ch.unicode()) {
        case '&':
            strOut += QLatin1String("&amp;");
            break;
        case '<':
            strOut += QLatin1String("&lt;");
            break;
        case '>':
            strOut += QLatin1String("&gt;");
            break;
        case '\r':
            strOut += QLatin1String("&#xD;");
            break;
        default:
            strOut += ch;
        }
    }
    return strOut;
}

QString EscapeAttribute(const QString& strValue)
{
    // EscapeText has to run first, or it would escape the ampersands of the references added
    // below. Tab and line feed become references because a parser turns literal ones in an
    // attribute into spaces.
    QString strOut = EscapeText(strValue);
    strOut.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    strOut.replace(QLatin1Char('\t'), QLatin1String("&#x9;"));
    strOut.replace(QLatin1Char('\n'), QLatin1String("&#xA;"));
    return strOut;
}

void WriteNode(const QDomNode& node, QString& strOut)
{
    switch (node.nodeType()) {
    case QDomNode::ElementNode: {
        const QDomElement element = node.toElement();
        strOut += QLatin1Char('<') + element.tagName();
        const QDomNamedNodeMap attributes = element.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomAttr attribute = attributes.item(i).toAttr();
            strOut += QLatin1Char(' ') + attribute.name() + QLatin1String("=\"") +
                      EscapeAttribute(attribute.value()) + QLatin1Char('"');
        }
        // An element with no child nodes gets the short form; even an empty text node leads to a
        // start and an end tag.
        if (!element.hasChildNodes()) {
            strOut += QLatin1String("/>");
            break;
        }
        strOut += QLatin1Char('>');
        for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
            WriteNode(child, strOut);
        strOut += QLatin1String("</") + element.tagName() + QLatin1Char('>');
        break;
    }
    case QDomNode::TextNode:
        strOut += EscapeText(node.nodeValue());
        break;
    case QDomNode::CDATASectionNode:
        // A CDATA section cannot hold its own terminator, so each one is split: the first section
        // ends after the two brackets and a new one starts with the angle bracket. The joined text
        // stays the same.
        strOut += QLatin1String("<![CDATA[") +
                  QString(node.nodeValue())
                      .replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>")) +
                  QLatin1String("]]>");
        break;
    case QDomNode::CommentNode:
        strOut += QLatin1String("<!--") + node.nodeValue() + QLatin1String("-->");
        break;
    case QDomNode::ProcessingInstructionNode: {
        const QDomProcessingInstruction instruction = node.toProcessingInstruction();
        strOut += QLatin1String("<?") + instruction.target();
        if (!instruction.data().isEmpty())
            strOut += QLatin1Char(' ') + instruction.data();
        strOut += QLatin1String("?>");
        break;
    }
    default:
        break;
    }
}

// Builds a DOM tree from a stream reader's tokens, one token at a time.
class CDomBuilder
{
public:
    const QDomDocument& Document() const { return m_document; }

    // False when the element lies deeper than a settings file may nest.
    bool StartElement(const QXmlStreamReader& reader)
    {
        // The root raises the depth to 1, so level 32 is accepted and level 33 refused, before a
        // node is created for it.
        if (++m_nDepth > kMaxXmlDepth)
            return false;
        QDomElement element = m_document.createElement(reader.qualifiedName().toString());
        for (const QXmlStreamAttribute& attribute : reader.attributes())
            element.setAttribute(attribute.qualifiedName().toString(),
                                 attribute.value().toString());
        // Appending comes before m_parent moves on: the element lands below its parent, and what
        // follows lands below the element.
        Append(element);
        m_parent = element;
        return true;
    }

    void EndElement()
    {
        --m_nDepth;
        // Leaving the root leads to the document node. It is swapped for null, so being outside
        // the root has a single representation for Append and Characters to test.
        m_parent = m_parent.parentNode();
        if (m_parent.isDocument())
            m_parent = QDomNode();
    }

    void Characters(const QXmlStreamReader& reader)
    {
        // Outside the root only whitespace can occur, and it carries nothing.
        if (m_parent.isNull())
            return;
        const QString strText = reader.text().toString();
        Append(reader.isCDATA() ? QDomNode(m_document.createCDATASection(strText))
                                : QDomNode(m_document.createTextNode(strText)));
    }

    void Comment(const QXmlStreamReader& reader)
    {
        Append(m_document.createComment(reader.text().toString()));
    }

    void ProcessingInstruction(const QXmlStreamReader& reader)
    {
        Append(
            m_document.createProcessingInstruction(reader.processingInstructionTarget().toString(),
                                                   reader.processingInstructionData().toString()));
    }

private:
    void Append(const QDomNode& node)
    {
        if (m_parent.isNull())
            m_document.appendChild(node);
        else
            m_parent.appendChild(node);
    }

    QDomDocument m_document;
    QDomNode m_parent; // null while outside the root element
    int m_nDepth = 0;
};

} // namespace

// Assigns file only when the result is Parsed; on the other results the caller's tree is left as
// it was.
XmlParse ParseXmlDocumentFile(const QByteArray& bytes, XmlDocumentFile& file)
{
    QXmlStreamReader reader(bytes);
    // With namespace processing on, a prefix without a declaration would be an error.
    reader.setNamespaceProcessing(false);
    CDomBuilder builder;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!builder.StartElement(reader))
                return XmlParse::Refused;
            break;
        case QXmlStreamReader::EndElement:
            builder.EndElement();
            break;
        case QXmlStreamReader::Characters:
            builder.Characters(reader);
            break;
        case QXmlStreamReader::Comment:
            builder.Comment(reader);
            break;
        case QXmlStreamReader::ProcessingInstruction:
            builder.ProcessingInstruction(reader);
            break;
        case QXmlStreamReader::DTD:
            // Without one, any entity reference but the predefined ones is an
            // error, so a parsed tree holds plain text only.
            return XmlParse::Refused;
        // The start-of-document token ends up here, so a declaration in the input never becomes a
        // node and is not written twice.
        default:
            break;
        }
    }
    // A reader error also makes atEnd true, so it ends the loop and is noticed only here, as is
    // empty input.
    if (reader.hasError() || builder.Document().documentElement().isNull())
        return XmlParse::Malformed;
    file.document = builder.Document();
    return XmlParse::Parsed;
}

QByteArray SerializeXmlDocumentFile(const XmlDocumentFile& file)
{
    QString strOut = QLatin1String(g_szDeclaration);
    // Each top-level node starts a new line. The parser drops whitespace outside the root, so
    // these breaks do not pile up over repeated loads and saves.
    for (QDomNode node = file.document.firstChild(); !node.isNull(); node = node.nextSibling()) {
        strOut += QLatin1Char('\n');
        WriteNode(node, strOut);
    }
    // Every line feed in the tree stands for a line break of the file; values
    // with a carriage return were escaped above and keep it.
    strOut.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return strOut.toUtf8();
}

bool IsXmlName(const QString& strName)
{
    // Leaves the naming rules to the parser by reading a document made of this one empty element.
    QXmlStreamReader reader(QLatin1Char('<') + strName + QLatin1String("/>"));
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    // Catches text that parses as more than a name: "a b='1'" gives an element called "a", which
    // differs from the input. Faults further on show up in the read to the end below.
    if (reader.qualifiedName() != strName)
        return false;
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

bool IsXmlText(const QString& strText)
{
    for (qsizetype i = 0; i < strText.size(); ++i) {
        const char16_t ch = strText.at(i).unicode();
        // A valid pair stands for one character above U+FFFF and is stepped over as a whole. A low
        // surrogate without its high half falls between 0xD7FF and 0xE000 and is refused by the
        // range test.
        if (QChar::isHighSurrogate(ch)) {
            if (i + 1 >= strText.size() || !QChar::isLowSurrogate(strText.at(i + 1).unicode()))
                return false;
            ++i;
            continue;
        }
        const bool bAllowed = ch == 0x9 || ch == 0xA || ch == 0xD || (ch >= 0x20 && ch <= 0xD7FF) ||
                              (ch >= 0xE000 && ch <= 0xFFFD);
        if (!bAllowed)
            return false;
    }
    return true;
}
