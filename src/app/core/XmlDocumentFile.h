#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>

// An XML file held as a DOM tree that keeps every text node, whitespace
// included, so that line breaks written earlier survive a reload.
struct XmlDocumentFile
{
    QDomDocument document;
};

// Deepest element nesting a document may have; the root is level 1.
constexpr int kMaxXmlDepth = 32;

enum class XmlParse
{
    Parsed,
    Malformed, // not a well-formed document with a root element
    // Well-formed or not, a document type declaration or nesting deeper than
    // kMaxXmlDepth: the tree could not be written back as it was read (a
    // declaration's entities and references would change, a deep tree would
    // exhaust the stack), so such a file is left for whoever made it.
    Refused,
};

// Parses bytes as an XML document with a root element. Namespace prefixes
// stay part of the names. Parsing stops at the first declaration or level
// that is refused, so a huge nested file costs no more than its first levels.
XmlParse ParseXmlDocumentFile(const QByteArray& bytes, XmlDocumentFile& file);

// UTF-8 text starting with a double-quoted declaration, every line break as
// CR LF. A line feed inside a value reads back as a line feed; a carriage
// return is written as a character reference so that it survives too.
QByteArray SerializeXmlDocumentFile(const XmlDocumentFile& file);

// True when strName can be an element name.
bool IsXmlName(const QString& strName);

// True when every character of strText may appear in an XML document.
bool IsXmlText(const QString& strText);
