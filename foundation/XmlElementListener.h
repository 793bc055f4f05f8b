#pragma once

class XmlElement;

// The receiver of the start tags of one block of a document. The XML layer
// owns every listener handed to it: a pushed listener receives the start tags
// inside its element, then one call with a null element when that element
// ends, and is deleted right after.
class XmlElementListener
{
public:
    XmlElementListener();
    virtual ~XmlElementListener();

public:
    // A start tag of this listener's block, or null once the block has ended.
    virtual void parseXML( XmlElement * _element ) = 0;

public:
    // The count is the number of open elements this listener is receiving
    // for; the parser deletes the listener when it drops back to zero.
    void incref();
    // True when the count was 1 and is now 0.
    bool decref();

private:
    int m_refcount;
};
