#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>

// An XML file held as a DOM tree that keeps every text node, whitespace
// included, so that line breaks written earlier survive a reload.
struct XmlDocumentFile
{
    QDomDocument document;
    QString strDoctype; // the document type declaration as read, empty when none
};

// Parses bytes as a well-formed XML document with a root element; false when
// they are not one. Namespace prefixes stay part of the names.
bool ParseXmlDocumentFile(const QByteArray& bytes, XmlDocumentFile& file);

// UTF-8 text starting with a double-quoted declaration, every line break as
// CR LF. A line feed inside a value reads back as a line feed; a carriage
// return is written as a character reference so that it survives too.
QByteArray SerializeXmlDocumentFile(const XmlDocumentFile& file);

// True when strName can be an element name.
bool IsXmlName(const QString& strName);

// True when every character of strText may appear in an XML document.
bool IsXmlText(const QString& strText);
